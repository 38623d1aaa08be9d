// SPDX-License-Identifier: GPL-3.0-or-later
// The program's texts in the language of the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG):
// Qt's own and the program's translations, installed on an application object of any kind, so
// that the command line, read before the display is opened, speaks the same language as the
// window.
#pragma once

class QCoreApplication;

namespace maaref {

// Installs Qt's translation and the program's for the user's locale on `application`, which owns
// them; none under a locale they are not translated for.
void installTranslations(QCoreApplication& application);

}  // namespace maaref
