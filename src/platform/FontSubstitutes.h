// SPDX-License-Identifier: GPL-3.0-or-later
// Maps the Windows face names of the window description to installed faces that draw Persian well.
#pragma once

#include <QString>
#include <QStringList>

namespace maaref {

struct FontSubstitute {
    QString face;              // the face the description names
    QStringList replacements;  // tried in order, for the face and for each letter it lacks
};

// Tahoma, Arial, Times New Roman and MS Sans Serif are not on Linux. Each maps first to the face
// whose letters its controls mostly show, so that the line metrics Qt measures (taken from the
// first face) are those of the letters drawn; the second face gives the other script's letters.
// The Latin replacements of Arial and Times New Roman are metric-compatible with them.
const QList<FontSubstitute>& fontSubstitutes();

// Registers fontSubstitutes() with Qt; call once, before the first window is created.
void installFontSubstitutes();

}  // namespace maaref
