// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutDirection.h"

#include <QCoreApplication>
#include <QLocale>

namespace maaref {

// Every locale Qt does not report as right to left, "C" included, lays the window out left to
// right.
Qt::LayoutDirection windowLayoutDirection() {
    return QLocale::system().textDirection() == Qt::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::LayoutDirection paragraphDirection(const QString& paragraph, Qt::LayoutDirection control) {
    if (control == Qt::RightToLeft)
        return Qt::RightToLeft;
    // isRightToLeft() goes by the first strong letter; text with none, such as empty text or
    // digits, gives false and so left to right.
    return paragraph.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// Only a translation that reads exactly "RTL" turns the texts; an untranslated string stays "LTR".
Qt::LayoutDirection textsDirection() {
    //: Translate as "RTL" for a language written right to left, "LTR" otherwise.
    return QCoreApplication::translate("LayoutDirection", "LTR") == QLatin1String("RTL") ? Qt::RightToLeft
                                                                                         : Qt::LeftToRight;
}

QString isolated(const QString& run) {
    return QChar(0x2068) + run + QChar(0x2069);
}

}  // namespace maaref
