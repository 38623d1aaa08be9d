// SPDX-License-Identifier: GPL-3.0-or-later
// The indicator column of the title list: marks the current record's row with the store's state.
#pragma once

#include <QHeaderView>

namespace maaref {

// A vertical header drawn in the button-face colour. The row the model reports an indicator for
// (TitleListModel::IndicatorRole) shows a solid triangle pointing towards the title column while
// browsing, an I-beam while editing, an asterisk while inserting; the other rows stay empty.
class IndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit IndicatorHeader(QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

}  // namespace maaref
