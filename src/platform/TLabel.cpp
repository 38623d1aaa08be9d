// SPDX-License-Identifier: GPL-3.0-or-later
#include "TLabel.h"
#include "TApplication.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace maaref {

TLabel::TLabel(QWidget* parent) : QWidget(parent) {}

void TLabel::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    adjustBounds();
    update();
}

void TLabel::setAutoSize(bool autoSize) {
    if (autoSize == autoSize_)
        return;
    autoSize_ = autoSize;
    adjustBounds();
}

QSize TLabel::sizeHint() const {
    return textSize();
}

QSize TLabel::textSize() const {
    const QFontMetrics metrics(font());
    // An empty label keeps the height of one line of text.
    const QString measured = text_.isEmpty() ? QStringLiteral(" ") : text_;
    return {metrics.horizontalAdvance(measured), metrics.height()};
}

void TLabel::adjustBounds() {
    if (!autoSize_)
        return;
    // Placed anew by the owner since the last adjustment: that placement is the one to keep.
    if (geometry() != adjusted_)
        placed_ = geometry();
    const QSize size = textSize();
    const int left =
        layoutDirection() == Qt::RightToLeft ? placed_.x() + placed_.width() - size.width() : placed_.x();
    adjusted_ = QRect(QPoint(left, placed_.y()), size);
    setGeometry(adjusted_);
}

bool TLabel::event(QEvent* event) {
    // The first polish comes before the label is first shown: by then the window has been loaded.
    if (event->type() == QEvent::Polish)
        adjustBounds();
    return QWidget::event(event);
}

void TLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        adjustBounds();
    QWidget::changeEvent(event);
}

void TLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // The painter reads the text in the widget's layout direction.
    const Qt::Alignment horizontal = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    painter.drawText(rect(), Qt::AlignAbsolute | horizontal | Qt::AlignTop | Qt::TextSingleLine, text_);
}

void TLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    leftPressed_ = true;
    event->accept();
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !leftPressed_) {
        event->ignore();
        return;
    }
    leftPressed_ = false;
    event->accept();
    if (rect().contains(event->position().toPoint()))
        guarded([this] { emit clicked(); });
}

}  // namespace maaref
