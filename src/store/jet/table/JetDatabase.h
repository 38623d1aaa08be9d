// SPDX-License-Identifier: GPL-3.0-or-later
// Opens Access/Jet 4 database files.
#pragma once

#include "Provider.h"

namespace maaref {

// Opens a Jet file; its tables are read, and written where the file allows it. Throws EOleException.
std::unique_ptr<DatabaseConnection> openJetDatabase(const QString& absolutePath);

// The same for a working copy this program made of a file, to put in its place once complete: its
// tables, when written, keep no first copy of it as it was (the file it replaces keeps its own).
std::unique_ptr<DatabaseConnection> openJetWorkingCopy(const QString& absolutePath);

}  // namespace maaref
