// SPDX-License-Identifier: GPL-3.0-or-later
#include "TColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace maaref {

// Any colour spec is converted to RGB and forced opaque, so two fixed colours compare by red,
// green and blue alone, whatever alpha or spec they were given in.
TColor TColor::fromRgb(const QColor& rgb) {
    TColor color;
    color.rgb_ = rgb.toRgb();
    color.rgb_.setAlpha(255);
    return color;
}

TColor TColor::windowText() {
    TColor color;
    color.system_ = true;
    return color;
}

// A system colour is looked up in the application palette at each call rather than stored, so it
// follows a change of the desktop's scheme.
QColor TColor::toQColor() const {
    if (system_)
        return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
    return rgb_;
}

// A system colour equals only another system colour; two fixed colours compare by their opaque RGB
// value.
bool TColor::operator==(const TColor& other) const {
    if (system_ || other.system_)
        return system_ == other.system_;
    return rgb_.rgb() == other.rgb_.rgb();
}

}  // namespace maaref
