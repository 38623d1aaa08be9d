/*
 * Serves one table of a read-only file through the TableProvider interface. A key is an index into
 * rows_, the row locations listed at construction; a location of kGone is skipped when keys are
 * listed. Values are read on demand through reader_, after refresh lets the shared file drop pages
 * cached before it changed. The three changing methods only throw.
 */
#include "JetTable.h"

#include "Exception.h"
#include "FilterExpression.h"
#include "JetFile.h"

namespace maaref {

JetTable::JetTable(std::shared_ptr<JetFile> file, const JetTableDefinition& definition, QString tableName)
    : file_(std::move(file)),
      reader_(*file_, definition, std::move(tableName)),
      fileName_(file_->path()),
      columns_(reader_.columns()),
      rows_(reader_.listRows()) {}

JetTable::~JetTable() = default;

std::vector<RowKey> JetTable::selectKeys(const FilterExpression* filter) {
    // A column index outside 0 to columns − 1 is refused before any row is read.
    if (filter && (filter->column() < 0 || filter->column() >= columns_.size()))
        throw EOleException(
            QStringLiteral("%1: the filter names a field the table does not have").arg(fileName_));
    // Drops cached pages if the file changed, so matches reads current bytes.
    file_->refresh();
    std::vector<RowKey> keys;
    // Without a filter every row may be listed; with one, a small start avoids reserving for the
    // whole table.
    keys.reserve(filter ? 64 : rows_.size());
    for (size_t key = 0; key < rows_.size(); ++key) {
        if (rows_[key] == kGone)
            continue;
        if (!filter || reader_.matches(rows_[key], filter->column(), filter->matcher()))
            keys.push_back(RowKey(key));
    }
    return keys;
}

std::vector<RowKey> JetTable::keysAfter(std::optional<RowKey> after, size_t limit) {
    std::vector<RowKey> keys;
    // Starts one past `after`, clamped at 0: after 3 gives 4, after −5 gives 0; no `after` starts
    // at key 0.
    size_t key = after ? size_t(std::max<RowKey>(*after + 1, 0)) : 0;
    for (; key < rows_.size() && keys.size() < limit; ++key)
        if (rows_[key] != kGone)
            keys.push_back(RowKey(key));
    return keys;
}

std::optional<RowKey> JetTable::lastKey() {
    // Walks back past gone rows; an empty table, or one with only gone rows, gives nothing.
    for (size_t key = rows_.size(); key > 0; --key)
        if (rows_[key - 1] != kGone)
            return RowKey(key - 1);
    return std::nullopt;
}

RecordValues JetTable::fetch(RowKey key) {
    // Checked against the list made at open, before any refresh.
    if (key < 0 || size_t(key) >= rows_.size())
        throw EOleException(QStringLiteral("%1: there is no record %2").arg(fileName_).arg(key));
    file_->refresh();
    // A gone location, or a row the reader does not return, falls through to the empty values
    // below.
    if (rows_[size_t(key)] != kGone)
        if (std::optional<RecordValues> values = reader_.readRow(rows_[size_t(key)]))
            return *values;
    return RecordValues(columns_.size());  // a row deleted by another program reads as empty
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
