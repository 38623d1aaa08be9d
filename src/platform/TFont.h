// SPDX-License-Identifier: GPL-3.0-or-later
// A font description: face, height, colour, style and character set, with its size in points.
#pragma once

#include "TColor.h"

#include <QFlags>
#include <QFont>
#include <QString>

namespace maaref {

enum class FontStyle : quint8 { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)

// Character sets as font descriptions name them. Qt chooses glyphs by script on its own, so the
// character set only records which script a font was chosen for.
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int ARABIC_CHARSET = 178;

// number × numerator ÷ denominator, rounded to the nearest whole number with halves away from zero.
int mulDivRounded(int number, int numerator, int denominator);
// Size in points of a height in pixels: −(height × 72 ÷ ppi), rounded as above. A negative height
// (the character height without internal leading) gives a positive size.
int fontSizeFromHeight(int height, int pixelsPerInch);
// Height in pixels for a size in points: −(size × ppi ÷ 72), rounded as above.
int fontHeightFromSize(int size, int pixelsPerInch);
// Qt's pixel size for a height: a negative height is the em height itself; a positive one, the cell
// height, is taken as the nearest Qt offers.
int fontPixelSize(int height);
// The screen's logical pixels per inch, read once: the density at which sizes and heights convert.
int screenPixelsPerInch();

class TFont {
public:
    // A new font description: "MS Sans Serif", height −11, window-text colour, no style, the default
    // character set.
    TFont() = default;

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    int height() const { return height_; }
    void setHeight(int height) { height_ = height; }
    int size() const { return fontSizeFromHeight(height_, screenPixelsPerInch()); }
    void setSize(int size) { height_ = fontHeightFromSize(size, screenPixelsPerInch()); }
    const TColor& color() const { return color_; }
    void setColor(const TColor& color) { color_ = color; }
    FontStyles style() const { return style_; }
    void setStyle(FontStyles style) { style_ = style; }
    int charset() const { return charset_; }
    void setCharset(int charset) { charset_ = charset; }

    // Face, pixel size and style as Qt draws them.
    QFont toQFont() const;

    bool operator==(const TFont& other) const = default;

private:
    QString name_ = QStringLiteral("MS Sans Serif");
    int height_ = -11;
    TColor color_ = TColor::windowText();
    FontStyles style_;
    int charset_ = DEFAULT_CHARSET;
};

}  // namespace maaref
