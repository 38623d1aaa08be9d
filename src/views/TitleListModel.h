// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the title list: a window of consecutive records of the store, read as they are shown.
#pragma once

#include <QAbstractTableModel>
#include <QFont>

namespace maaref {

class TADOTable;

// One column, the field given by setSource(), over the records top .. top + count - 1 of the
// current set. Texts are asked of the store only for the rows a view paints, so the size of the
// set does not matter. With no records (an empty set, a closed store) the model has one empty row.
class TitleListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // What the indicator cell of a row shows.
    enum class Indicator { None, Browsing, Editing, Inserting };
    // Vertical header role: the Indicator of a row, as an int.
    static constexpr int IndicatorRole = Qt::UserRole + 1;

    explicit TitleListModel(QObject* parent = nullptr);

    void setTitle(const QString& title, const QFont& font);
    // The store (null when none is bound or it is closed) and the index of the field shown.
    void setSource(TADOTable* table, int field);
    // Shows `count` records from the record `top` on; the old window's rows are re-read.
    void setWindow(qint64 top, int count);

    qint64 top() const { return top_; }
    int recordsShown() const { return count_; }
    // The row of the current record, -1 when the store is closed.
    int currentRow() const;
    // Tells views that the current record's row, or every indicator, must be drawn again.
    void currentRecordChanged();
    void stateChanged();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Indicator indicator() const;
    bool isRow(const QModelIndex& index) const;

    TADOTable* table_ = nullptr;  // not const: reading a row may read the file
    int field_ = -1;
    qint64 top_ = 0;
    int count_ = 0;
    QString title_;
    QFont titleFont_;
};

}  // namespace maaref
