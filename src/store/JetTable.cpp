#include "JetTable.h"

#include "Exception.h"
#include "FilterExpression.h"

namespace maaref {

JetTable::JetTable(QString fileName, QVector<ColumnInfo> columns, QVector<RecordValues> rows)
    : fileName_(std::move(fileName)), columns_(std::move(columns)), rows_(std::move(rows)) {}

std::vector<RowKey> JetTable::selectKeys(const FilterExpression* filter) {
    std::vector<RowKey> keys;
    keys.reserve(size_t(rows_.size()));
    if (filter && (filter->column() < 0 || filter->column() >= columns_.size()))
        throw EOleException(
            QStringLiteral("%1: the filter names a field the table does not have").arg(fileName_));
    for (qsizetype row = 0; row < rows_.size(); ++row)
        if (!filter || filter->accepts(rows_.at(row).at(filter->column())))
            keys.push_back(row);
    return keys;
}

RecordValues JetTable::fetch(RowKey key) {
    if (key < 0 || key >= rows_.size())
        throw EOleException(QStringLiteral("%1: there is no record %2").arg(fileName_).arg(key));
    return rows_.at(key);
}

void JetTable::refuseChange() const {
    throw EOleException(
        QStringLiteral("%1: the database file cannot be written (Access files are opened read-only)")
            .arg(fileName_));
}

void JetTable::update(RowKey, const RecordValues&, const RecordValues&, const QVector<bool>&) {
    refuseChange();
}

RowKey JetTable::insert(const RecordValues&, const QVector<bool>&) {
    refuseChange();
}

void JetTable::remove(RowKey, const RecordValues&) {
    refuseChange();
}

}  // namespace maaref
