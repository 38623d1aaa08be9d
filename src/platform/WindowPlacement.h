// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window first appears: centred on the whole virtual desktop.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace maaref {

// (desktop width − window width) div 2 and the same for the height, counted from the primary
// screen's origin; a negative result becomes 0.
QPoint desktopCentredPosition(const QRect& virtualDesktop, const QPoint& primaryOrigin, const QSize& window);

// Moves `window` to that position for the screens in use.
void placeAtDesktopCentre(QWidget& window);

}  // namespace maaref
