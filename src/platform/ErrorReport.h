// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the two error reports: the default one and the top-level one.
#pragma once

#include <QString>

namespace maaref {

class Exception;

// The default report's text: the message, with "." appended when its last character sorts
// after "." (a letter, a digit, "/", ":" or "?" get one; ".", "!", ",", ")", "-", a blank don't).
QString errorReportText(const QString& message);

// "Exception %s in module %s at %p.\r\n%s%s\r\n" for an error that escaped start-up.
QString topLevelReportText(const QString& className, const QString& module, quintptr offset,
                           const QString& message);

// Fills the top-level text for `error`, locating the module that raised it.
QString topLevelReportText(const Exception& error);

// The application title from the program file's path: the name without its folder, cut before
// its first ".", every character after the first in lower case.
QString applicationTitleFromPath(const QString& programPath);

}  // namespace maaref
