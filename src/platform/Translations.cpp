// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace maaref {

void installTranslations(QCoreApplication& application) {
    // QLocale() is the default locale, the system's unless the program set another.
    const QLocale locale;
    // Parented to the application, which deletes it; one that fails to load is deleted at once.
    auto* qt = new QTranslator(&application);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    // Installed after Qt's, so its texts are searched first.
    auto* own = new QTranslator(&application);
    if (own->load(locale, QStringLiteral("maaref"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        QCoreApplication::installTranslator(own);
    else
        delete own;
}

}  // namespace maaref
