// SPDX-License-Identifier: GPL-3.0-or-later
#include "TShape.h"
#include "TApplication.h"

#include <QMouseEvent>

namespace maaref {

TShape::TShape(QWidget* parent) : QWidget(parent) {}

void TShape::paintEvent(QPaintEvent*) {}

void TShape::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton) {
        event->ignore();
        return;
    }
    event->accept();
    // The handler may close or minimise the window; nothing of this object is used afterwards.
    guarded([&] { emit mouseDown(button, event->modifiers(), event->position().toPoint()); });
}

// Qt turns the second press of a double click into this event; it counts as a press.
void TShape::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

}  // namespace maaref
