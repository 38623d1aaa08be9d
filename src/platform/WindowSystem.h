// SPDX-License-Identifier: GPL-3.0-or-later
// Tells, before the application object exists, whether there is a window system to show the
// window on, so that a start without one ends with a message instead of Qt's abort.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace maaref {

// What keeps the window from being shown, or nothing when the window system can be reached (or
// is one this check does not know, which is left to Qt). `arguments` are the program's, with the
// window system's own options (-platform, -display) still in them.
std::optional<QString> windowSystemProblem(const QStringList& arguments);

}  // namespace maaref
