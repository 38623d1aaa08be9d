// SPDX-License-Identifier: GPL-3.0-or-later
// Why a database file cannot be written where it lies, told so that the user can act on it.
#pragma once

#include <QString>

namespace maaref {

// What keeps this user from writing the file at `path` and a journal beside it, as the end of a
// sentence that names the file ("the database file cannot be written (it is read-only)"); empty
// when nothing does.
QString whyNotWritable(const QString& path);

// Whether the file or folder is marked immutable (chattr +i): no program may change it, its owner
// and the administrator included, whatever its permissions say.
bool markedImmutable(const QString& path);

// A failure to write for want of room, told as such; otherwise the system's text for `error`.
QString describeWriteError(int error);

}  // namespace maaref
