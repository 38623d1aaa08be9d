// One table of a Jet file: a snapshot read at open, in the file's row order, never written.
#pragma once

#include "Provider.h"

namespace maaref {

class JetTable : public TableProvider {
public:
    // A row's key is its place in `rows`.
    JetTable(QString fileName, QVector<ColumnInfo> columns, QVector<RecordValues> rows);

    const QVector<ColumnInfo>& columns() const override { return columns_; }
    bool updatable() const override { return false; }
    std::vector<RowKey> selectKeys(const FilterExpression* filter) override;
    RecordValues fetch(RowKey key) override;
    // These three always throw: Jet files are opened read-only.
    void update(RowKey key, const RecordValues& original, const RecordValues& values,
                const QVector<bool>& changed) override;
    RowKey insert(const RecordValues& values, const QVector<bool>& changed) override;
    void remove(RowKey key, const RecordValues& original) override;

private:
    [[noreturn]] void refuseChange() const;

    QString fileName_;
    QVector<ColumnInfo> columns_;
    QVector<RecordValues> rows_;
};

}  // namespace maaref
