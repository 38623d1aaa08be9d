// SPDX-License-Identifier: GPL-3.0-or-later
// A picture drawn once at its own size in the top-left corner of its rectangle.
#pragma once

#include <QPixmap>
#include <QWidget>

class QImage;

namespace maaref {

// Neither stretched nor centred: a smaller picture leaves the rest of the rectangle to what lies
// beneath, a larger one is cut off. It handles no mouse input, so presses pass on to the window.
class TImage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)

public:
    explicit TImage(QWidget* parent = nullptr);

    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    void setPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

}  // namespace maaref
