// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontSubstitutes.h"

#include <QFont>

namespace maaref {

const QList<FontSubstitute>& fontSubstitutes() {
    // The "UI" cuts keep the Arabic letters within line metrics close to the Windows faces', so
    // captions fit the heights the description gives them. Tahoma's Arabic is a plain sans; Arial's
    // and Times New Roman's are Naskh, whose narrower bold keeps the panel titles clear of the
    // artwork beside them.
    static const QList<FontSubstitute> substitutes = {
        {QStringLiteral("Tahoma"), {QStringLiteral("Noto Sans Arabic UI"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Arial"),
         {QStringLiteral("Noto Naskh Arabic UI"), QStringLiteral("Liberation Sans")}},
        {QStringLiteral("Times New Roman"),
         {QStringLiteral("Liberation Serif"), QStringLiteral("Noto Naskh Arabic UI")}},
        {QStringLiteral("MS Sans Serif"),
         {QStringLiteral("Noto Sans Arabic UI"), QStringLiteral("Liberation Sans")}},
    };
    return substitutes;
}

void installFontSubstitutes() {
    for (const FontSubstitute& substitute : fontSubstitutes())
        QFont::insertSubstitutions(substitute.face, substitute.replacements);
}

}  // namespace maaref
