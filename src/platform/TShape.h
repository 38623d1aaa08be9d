// SPDX-License-Identifier: GPL-3.0-or-later
// An invisible mouse area that reports every press of the left, right or middle button.
#pragma once

#include <QWidget>

namespace maaref {

// Paints nothing, so the picture beneath shows unchanged over its whole rectangle. A press acts at
// once; the release, and where the pointer is by then, do not matter. The second press of a double
// click is a press of its own. Presses of further buttons (back, forward, ...) pass on to the window.
class TShape : public QWidget {
    Q_OBJECT

public:
    explicit TShape(QWidget* parent = nullptr);

signals:
    // pos is the pointer's position inside the shape.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace maaref
