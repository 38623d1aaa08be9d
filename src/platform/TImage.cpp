// SPDX-License-Identifier: GPL-3.0-or-later
#include "TImage.h"

#include <QImage>
#include <QPainter>

namespace maaref {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

// The new picture is drawn at the next repaint, which update() schedules.
void TImage::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

// The image is converted to a pixmap once here, not at each paint.
void TImage::setPicture(const QImage& picture) {
    setPicture(QPixmap::fromImage(picture));
}

// No background is filled, so the parent shows wherever the picture does not reach, and everywhere
// when there is none.
void TImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

}  // namespace maaref
