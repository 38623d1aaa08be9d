// SPDX-License-Identifier: GPL-3.0-or-later
// The start of a long text, as much as a one-line view could show of it.
#pragma once

#include <QString>

namespace maaref {

// The first `characters` of `text` (all of it when shorter), never ending inside a surrogate pair.
QString leadingPart(const QString& text, qsizetype characters);

}  // namespace maaref
