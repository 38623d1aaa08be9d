// SPDX-License-Identifier: GPL-3.0-or-later
#include "IndicatorHeader.h"

#include "TitleListModel.h"

#include <QPainter>

namespace maaref {

// The header only draws: sections keep the height they are given, take no clicks and are never
// drawn highlighted, and a minimum of zero lets them be set however small.
IndicatorHeader::IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
    setMinimumSectionSize(0);
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // An empty or inverted rectangle draws nothing, not even the raised frame.
    if (!rect.isValid())
        return;
    // The pen, brush and antialiasing hint change below; restoring them keeps the painter as the
    // caller set it for the next section.
    painter->save();
    painter->fillRect(rect, palette().button());
    // A raised fixed cell: light above and towards the start, shadow below and towards the end.
    painter->setPen(palette().color(QPalette::Light));
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(palette().color(QPalette::Dark));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());

    // Without a model the role is read as 0 and cast to an Indicator.
    const auto indicator = TitleListModel::Indicator(
        model() ? model()->headerData(logicalIndex, Qt::Vertical, TitleListModel::IndicatorRole).toInt() : 0);
    const QPoint c = rect.center();
    const QColor ink = palette().color(QPalette::ButtonText);
    painter->setPen(ink);
    switch (indicator) {
        case TitleListModel::Indicator::Browsing: {
            // Points towards the title column, which lies to the left when the list is mirrored.
            const int towards = isRightToLeft() ? -1 : 1;
            // With the centre at x = 10, left to right gives a vertical side at x = 8 and the tip
            // at 12; mirrored gives the side at 12 and the tip at 8.
            const int base = c.x() - 2 * towards;
            const QPoint points[] = {QPoint(base, c.y() - 4), QPoint(base, c.y() + 4),
                                     QPoint(base + 4 * towards, c.y())};
            painter->setBrush(ink);
            // Without antialiasing the small triangle's edges fall on whole pixels.
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->drawPolygon(points, 3);
            break;
        }
        case TitleListModel::Indicator::Editing:
            // A 9-pixel stem with two-pixel serifs either side of its top and bottom, leaving the
            // stem's column open.
            painter->drawLine(c.x(), c.y() - 4, c.x(), c.y() + 4);
            painter->drawLine(c.x() - 2, c.y() - 5, c.x() - 1, c.y() - 5);
            painter->drawLine(c.x() + 1, c.y() - 5, c.x() + 2, c.y() - 5);
            painter->drawLine(c.x() - 2, c.y() + 5, c.x() - 1, c.y() + 5);
            painter->drawLine(c.x() + 1, c.y() + 5, c.x() + 2, c.y() + 5);
            break;
        case TitleListModel::Indicator::Inserting:
            // One vertical and two slanted strokes crossing at the centre.
            painter->drawLine(c.x(), c.y() - 3, c.x(), c.y() + 3);
            painter->drawLine(c.x() - 3, c.y() - 2, c.x() + 3, c.y() + 2);
            painter->drawLine(c.x() - 3, c.y() + 2, c.x() + 3, c.y() - 2);
            break;
        case TitleListModel::Indicator::None:
            break;
    }
    painter->restore();
}

}  // namespace maaref
