// SPDX-License-Identifier: GPL-3.0-or-later
#include "TitleListModel.h"

#include "Exception.h"
#include "LeadingPart.h"
#include "TADOTable.h"

namespace maaref {
namespace {

// More characters than a cell of the list can show, however wide its column is dragged.
constexpr qsizetype kShownTitle = 2048;

}  // namespace

TitleListModel::TitleListModel(QObject* parent) : QAbstractTableModel(parent) {}

void TitleListModel::setTitle(const QString& title, const QFont& font) {
    title_ = title;
    titleFont_ = font;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void TitleListModel::setSource(TADOTable* table, int field) {
    table_ = table;
    field_ = field;
}

void TitleListModel::setWindow(qint64 top, int count) {
    if ((count_ == 0) != (count == 0)) {
        // The empty row stands for no record at all: between it and records nothing is kept.
        beginResetModel();
        top_ = top;
        count_ = count;
        endResetModel();
        return;
    }
    // Rows come and go at the end of the old window; then every row is read anew.
    const int oldRows = rowCount();
    const int newRows = qMax(1, count);
    if (newRows > oldRows) {
        beginInsertRows(QModelIndex(), oldRows, newRows - 1);
        count_ = count;
        endInsertRows();
    } else if (newRows < oldRows) {
        beginRemoveRows(QModelIndex(), newRows, oldRows - 1);
        count_ = count;
        endRemoveRows();
    }
    top_ = top;
    emit dataChanged(index(0, 0), index(newRows - 1, 0));
    emit headerDataChanged(Qt::Vertical, 0, newRows - 1);
}

int TitleListModel::currentRow() const {
    if (!table_ || !table_->active())
        return -1;
    if (count_ == 0)
        return 0;
    const qint64 row = table_->recNo() - top_;
    return row >= 0 && row < count_ ? int(row) : -1;
}

void TitleListModel::currentRecordChanged() {
    const int row = currentRow();
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, 0));
}

void TitleListModel::stateChanged() {
    emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

int TitleListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : qMax(1, count_);
}

int TitleListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant TitleListModel::data(const QModelIndex& index, int role) const {
    if (!isRow(index))
        return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (!table_ || field_ < 0 || index.row() >= count_)
                return QString();
            try {
                const QString text = table_->fieldTextAt(top_ + index.row(), field_);
                // A cell shows the start of a long title; the rest would only cost time to lay out.
                return role == Qt::DisplayRole ? leadingPart(text, kShownTitle) : text;
            } catch (const Exception&) {
                // A row the file no longer gives is drawn empty; the next move reports the fault.
                return QString();
            }
        case Qt::TextAlignmentRole:
            // Leading edge: the right edge when the list runs right to left.
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
    }
}

QVariant TitleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section != 0)
            return {};
        switch (role) {
            case Qt::DisplayRole:
                return title_;
            case Qt::FontRole:
                return titleFont_;
            default:
                return {};
        }
    }
    if (role != IndicatorRole || section < 0 || section >= rowCount())
        return {};
    return int(section == currentRow() ? indicator() : Indicator::None);
}

Qt::ItemFlags TitleListModel::flags(const QModelIndex& index) const {
    if (!isRow(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool TitleListModel::isRow(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.column() == 0 && index.row() < rowCount();
}

TitleListModel::Indicator TitleListModel::indicator() const {
    if (!table_)
        return Indicator::None;
    switch (table_->state()) {
        case DataSetState::Browse:
            return Indicator::Browsing;
        case DataSetState::Edit:
            return Indicator::Editing;
        case DataSetState::Insert:
            return Indicator::Inserting;
        case DataSetState::Inactive:
            break;
    }
    return Indicator::None;
}

}  // namespace maaref
