// SPDX-License-Identifier: GPL-3.0-or-later
// A group box in the plain look: filled with its colour, a grooved frame, the caption over it.
#pragma once

#include <QGroupBox>

namespace maaref {

// Fills its whole rectangle with the palette's window colour and draws a grooved frame: a dark
// outline with a light one a pixel to the right and below, its top line at half the caption's
// height. The caption stands at the top, 8 pixels from the left side, or right to left ending 9
// pixels before the right side, over a band of the box's colour that interrupts the frame's top
// line; spaces in the caption widen that gap. It takes no focus; its children are laid out by
// their own geometry.
class TGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TGroupBox(QWidget* parent = nullptr);

    // Where the caption band lies, in the box's coordinates.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace maaref
