// SPDX-License-Identifier: GPL-3.0-or-later
#include "TDBText.h"

#include "LayoutDirection.h"
#include "LeadingPart.h"
#include "TADOTable.h"

#include <QPainter>

namespace maaref {

TDBText::TDBText(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TDBText::setDataField(const QString& field) {
    dataField_ = field;
    reload();
}

void TDBText::recordChanged(int field) {
    const TADOTable* table = dataSet();
    if (field < 0 || (table && field == table->fieldIndex(dataField_)))
        reload();
}

void TDBText::reload() {
    TADOTable* table = dataSet();
    const QString text = active() ? table->fieldText(table->fieldIndex(dataField_)) : QString();
    if (text != text_) {
        text_ = text;
        update();
    }
}

void TDBText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // One line, clipped at the far end; an ampersand is shown as itself. Only the start of a long
    // title can be seen, and only as much is laid out: far more characters than the box's width in
    // pixels would never show.
    // Left to right, a Persian title still reads right to left, from the right edge.
    const QString shown = leadingPart(text_, 4 * qsizetype(width()) + 64);
    const Qt::LayoutDirection direction = paragraphDirection(shown, layoutDirection());
    painter.setLayoutDirection(direction);
    const Qt::Alignment align =
        Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    painter.drawText(rect(), int(align | Qt::TextSingleLine), shown);
}

}  // namespace maaref
