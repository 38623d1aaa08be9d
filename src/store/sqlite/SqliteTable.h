// SPDX-License-Identifier: GPL-3.0-or-later
// One table of an SQLite database file, read through its rowids.
#pragma once

#include "Provider.h"
#include "SqliteDatabase.h"

#include <memory>

namespace maaref {

class SqliteTable : public TableProvider {
public:
    // Finds `tableName` (without regard to case) and checks it has the question fields.
    SqliteTable(std::shared_ptr<SqliteDatabase> db, const QString& tableName);
    ~SqliteTable() override;

    const QVector<ColumnInfo>& columns() const override { return columns_; }
    bool updatable() const override { return !db_->readOnly(); }
    QString whyReadOnly() const override;
    std::vector<RowKey> selectKeys(const FilterExpression* filter) override;
    std::unique_ptr<KeySearch> searchApart(const FilterExpression& filter) override;
    bool listsKeysInParts() const override { return true; }
    std::vector<RowKey> keysAfter(std::optional<RowKey> after, size_t limit) override;
    std::vector<RowKey> keysBefore(std::optional<RowKey> before, size_t limit) override;
    std::optional<RowKey> lastKey() override;
    RecordValues fetch(RowKey key) override;
    void update(RowKey key, const RecordValues& original, const RecordValues& values,
                const QVector<bool>& changed) override;
    RowKey insert(const RecordValues& values, const QVector<bool>& changed) override;
    void remove(RowKey key, const RecordValues& original) override;

private:
    // Appends " AND c1 IS ?n AND c2 IS ?n+1 ..." for every column, binding later from `original`.
    QString originalMatchClause(int firstParameter) const;
    // The record changed since it was read: saving it (or, when `deleting`, deleting it) is refused.
    [[noreturn]] void refuseStale(RowKey key, bool deleting) const;
    void requireWritable() const;
    // Names the table that is missing, and what carries its name instead.
    [[noreturn]] void refuseMissingTable(const QString& tableName) const;

    std::shared_ptr<SqliteDatabase> db_;
    QString table_;  // quoted
    QString tableName_;
    QVector<ColumnInfo> columns_;
    std::unique_ptr<SqliteStatement> fetch_;
    std::unique_ptr<SqliteStatement> keysAfter_;
    std::unique_ptr<SqliteStatement> keysBefore_;
};

}  // namespace maaref
