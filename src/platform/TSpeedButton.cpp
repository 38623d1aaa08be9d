// SPDX-License-Identifier: GPL-3.0-or-later
#include "TSpeedButton.h"
#include "TApplication.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace maaref {

namespace {

constexpr int kSpacing = 4;  // between glyph and caption

// The glyph with every pixel of its bottom-left pixel's colour made fully transparent.
QPixmap withoutTransparentColour(const QPixmap& glyph) {
    // A null glyph stays null. The bottom-left pixel picks the colour, so every pixel of exactly
    // that ARGB value, anywhere in the glyph, is cleared.
    if (glyph.isNull())
        return {};
    // In ARGB32 each scanline is an array of QRgb, which the loop rewrites in place.
    QImage image = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == transparent)
                line[x] = 0;
        }
    }
    return QPixmap::fromImage(image);
}

}  // namespace

TSpeedButton::TSpeedButton(QWidget* parent) : QWidget(parent) {}

// The caption changes sizeHint(), so the layout is told to ask again.
void TSpeedButton::setCaption(const QString& caption) {
    caption_ = caption;
    updateGeometry();
    update();
}

// The transparent copy is made once per glyph here, and painting and sizing use only that copy.
void TSpeedButton::setGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    drawnGlyph_ = withoutTransparentColour(glyph);
    updateGeometry();
    update();
}

void TSpeedButton::setGlyph(const QImage& glyph) {
    setGlyph(QPixmap::fromImage(glyph));
}

// One pixel of border on each side: a 16×16 glyph, a caption 40 wide and a font 13 high give 16 +
// 4 + 40 + 2 = 62 by max(16, 13) + 2 = 18.
QSize TSpeedButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const QSize glyph = drawnGlyph_.deviceIndependentSize().toSize();
    const int gap = glyph.isEmpty() || caption_.isEmpty() ? 0 : kSpacing;
    return {glyph.width() + gap + metrics.horizontalAdvance(caption_) + 2,
            std::max(glyph.height(), metrics.height()) + 2};
}

// Held and over: sunken; held and outside, or not held and over: raised; otherwise flat.
TSpeedButton::Edge TSpeedButton::edge() const {
    if (leftHeld_)
        return pointerOver_ ? Edge::Sunken : Edge::Raised;
    return pointerOver_ ? Edge::Raised : Edge::None;
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Edge edge = this->edge();
    const int w = width();
    const int h = height();
    // The top and left lines stop a pixel short so the bottom and right lines own the corners.
    if (edge != Edge::None && w > 0 && h > 0) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        const QColor& topLeft = edge == Edge::Raised ? light : dark;
        const QColor& bottomRight = edge == Edge::Raised ? dark : light;
        painter.fillRect(0, 0, w - 1, 1, topLeft);
        painter.fillRect(0, 0, 1, h - 1, topLeft);
        painter.fillRect(0, h - 1, w, 1, bottomRight);
        painter.fillRect(w - 1, 0, 1, h, bottomRight);
    }

    // Glyph, gap and caption share the rectangle less one pixel on each side.
    const QRect area = rect().adjusted(1, 1, -1, -1);
    const QFontMetrics metrics(font());
    const QSize glyph = drawnGlyph_.deviceIndependentSize().toSize();
    const QSize text(caption_.isEmpty() ? 0 : metrics.horizontalAdvance(caption_), metrics.height());
    const int gap = glyph.isEmpty() || caption_.isEmpty() ? 0 : kSpacing;
    // The group is centred in the area; an odd leftover pixel goes to the right, since the halving
    // truncates.
    const int groupLeft = area.left() + (area.width() - (glyph.width() + gap + text.width())) / 2;
    // Right to left the caption comes first and the glyph after it.
    const bool glyphFirst = layoutDirection() != Qt::RightToLeft;
    QPoint glyphPos(glyphFirst ? groupLeft : groupLeft + text.width() + gap,
                    area.top() + (area.height() - glyph.height()) / 2);
    QPoint textPos(glyphFirst ? groupLeft + glyph.width() + gap : groupLeft,
                   area.top() + (area.height() - text.height()) / 2);
    // A sunken button shifts its content one pixel right and down, like a pressed key.
    if (edge == Edge::Sunken) {
        glyphPos += QPoint(1, 1);
        textPos += QPoint(1, 1);
    }
    if (!drawnGlyph_.isNull())
        painter.drawPixmap(glyphPos, drawnGlyph_);
    if (!caption_.isEmpty()) {
        painter.setPen(palette().color(foregroundRole()));
        // The painter reads the caption in the widget's layout direction.
        painter.drawText(QRect(textPos, text),
                         Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
    }
}

// Repaints only when the state really changes.
void TSpeedButton::setPointerOver(bool over) {
    if (over == pointerOver_)
        return;
    pointerOver_ = over;
    update();
}

void TSpeedButton::enterEvent(QEnterEvent*) {
    setPointerOver(true);
}

void TSpeedButton::leaveEvent(QEvent*) {
    // While the left button is held, the moves tell where the pointer is.
    if (!leftHeld_)
        setPointerOver(false);
}

// Showing the button again starts from the flat state; nothing is painted while hidden, so no
// update is needed.
void TSpeedButton::hideEvent(QHideEvent*) {
    leftHeld_ = false;
    pointerOver_ = false;
}

void TSpeedButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    leftHeld_ = true;
    // The press sets the pointer state from where it landed rather than waiting for an enter
    // event.
    pointerOver_ = rect().contains(event->position().toPoint());
    update();
}

// The second press of a double click is another press, so a double click clicks twice.
void TSpeedButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

// Moves matter only during a left press, to sink or raise the button as the pointer leaves or
// returns.
void TSpeedButton::mouseMoveEvent(QMouseEvent* event) {
    if (!leftHeld_) {
        event->ignore();
        return;
    }
    setPointerOver(rect().contains(event->position().toPoint()));
}

// A release outside the button ends the press without a click; a release without a press of its
// own is ignored.
void TSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !leftHeld_) {
        event->ignore();
        return;
    }
    event->accept();
    const bool over = rect().contains(event->position().toPoint());
    leftHeld_ = false;
    pointerOver_ = over;
    update();
    // Settled before the handler runs: it may raise an error that ends it.
    if (over)
        guarded([this] { emit clicked(); });
}

}  // namespace maaref
