// SPDX-License-Identifier: GPL-3.0-or-later
#include "TGroupBox.h"

#include <QFontMetrics>
#include <QPainter>

namespace maaref {

namespace {

// Where the caption starts from the left side, and how far before the right side it ends in
// right-to-left layout.
constexpr int kCaptionIndentLeft = 8;
constexpr int kCaptionIndentRight = 9;

}  // namespace

// Group boxes are never a tab stop or focus target.
TGroupBox::TGroupBox(QWidget* parent) : QGroupBox(parent) {
    setFocusPolicy(Qt::NoFocus);
}

// An empty title gives a null rectangle, which paintEvent takes as no caption. Right to left, a
// box 200 wide with a caption 50 wide puts it at 200 − 9 − 50 = 141.
QRect TGroupBox::captionRect() const {
    if (title().isEmpty())
        return {};
    const QFontMetrics metrics(font());
    const QSize size(metrics.horizontalAdvance(title()), metrics.height());
    const int left = layoutDirection() == Qt::RightToLeft ? width() - kCaptionIndentRight - size.width()
                                                          : kCaptionIndentLeft;
    return {QPoint(left, 0), size};
}

void TGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window));

    // The frame's top line runs through the middle of the caption's line height: a font 13 pixels
    // high puts it at 6.
    const int frameTop = QFontMetrics(font()).height() / 2;
    const QRect frame(0, frameTop, width() - 1, height() - frameTop - 1);
    painter.setPen(colours.color(QPalette::Light));
    // Both outlines are shrunk by a pixel so the light one, shifted one right and down, still ends
    // on the box's last column and row.
    painter.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));

    const QRect caption = captionRect();
    if (caption.isEmpty())
        return;
    // Filling the caption band erases the frame's top line beneath the text.
    painter.fillRect(caption, colours.color(QPalette::Window));
    painter.setPen(colours.color(foregroundRole()));
    // The painter reads the caption in the box's layout direction.
    painter.drawText(caption, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}

}  // namespace maaref
