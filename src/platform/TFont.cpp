// SPDX-License-Identifier: GPL-3.0-or-later
#include "TFont.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

namespace maaref {

// The product is taken in 64 bits so it cannot overflow, and a zero denominator gives 0 instead of
// dividing. Division truncates toward zero; when twice the remainder reaches the divisor the
// quotient steps one further from zero in the sign of the true result: 2 × 72 ÷ 96 = 144 ÷ 96 is 1
// remainder 48, and 96 ≥ 96 makes it 2.
int mulDivRounded(int number, int numerator, int denominator) {
    if (denominator == 0)
        return 0;
    const qint64 product = qint64(number) * numerator;
    qint64 quotient = product / denominator;
    const qint64 remainder = product % denominator;
    if (2 * std::llabs(remainder) >= std::llabs(qint64(denominator)))
        quotient += (product < 0) == (denominator < 0) ? 1 : -1;
    return int(quotient);
}

// Height −11 at 96 ppi: −11 × 72 = −792, ÷ 96 is −8 remainder −24, too small to round, so the size
// is 8 points.
int fontSizeFromHeight(int height, int pixelsPerInch) {
    return -mulDivRounded(height, 72, pixelsPerInch);
}

int fontHeightFromSize(int size, int pixelsPerInch) {
    return -mulDivRounded(size, pixelsPerInch, 72);
}

// Qt needs a pixel size of at least 1, so a height of 0 becomes 1.
int fontPixelSize(int height) {
    return std::max(1, std::abs(height));
}

int screenPixelsPerInch() {
    // Computed on the first call only; no primary screen or a non-positive density falls back to
    // 96, and later screen changes are not seen.
    static const int ppi = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 0;
        return dpi > 0 ? dpi : 96;
    }();
    return ppi;
}

// Only face, pixel size and style reach the QFont; colour and character set stay in the
// description.
QFont TFont::toQFont() const {
    QFont font(name_);
    font.setPixelSize(fontPixelSize(height_));
    font.setBold(style_.testFlag(FontStyle::Bold));
    font.setItalic(style_.testFlag(FontStyle::Italic));
    font.setUnderline(style_.testFlag(FontStyle::Underline));
    font.setStrikeOut(style_.testFlag(FontStyle::StrikeOut));
    return font;
}

}  // namespace maaref
