// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace maaref {

QPoint desktopCentredPosition(const QRect& virtualDesktop, const QPoint& primaryOrigin, const QSize& window) {
    // Integer halves of the spare room: a 3840 × 1080 desktop and an 800 × 600 window give (1520,
    // 240) past the primary screen's corner.
    const int x = (virtualDesktop.width() - window.width()) / 2;
    const int y = (virtualDesktop.height() - window.height()) / 2;
    return primaryOrigin + QPoint(std::max(x, 0), std::max(y, 0));
}

void placeAtDesktopCentre(QWidget& window) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen the window stays where it is.
    if (!primary)
        return;
    window.move(
        desktopCentredPosition(primary->virtualGeometry(), primary->geometry().topLeft(), window.size()));
}

}  // namespace maaref
