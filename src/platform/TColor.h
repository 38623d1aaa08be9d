// SPDX-License-Identifier: GPL-3.0-or-later
// A colour as the components keep it: a fixed RGB value or the desktop's window-text colour.
#pragma once

#include <QColor>

namespace maaref {

class TColor {
public:
    // Black, as a default-made colour.
    TColor() = default;
    static TColor fromRgb(const QColor& rgb);
    // The system colour for text in windows; it follows the desktop's colour scheme.
    static TColor windowText();

    bool isSystemColor() const { return system_; }
    // The colour to paint with now.
    QColor toQColor() const;

    bool operator==(const TColor& other) const;

private:
    QColor rgb_ = Qt::black;
    bool system_ = false;
};

}  // namespace maaref
