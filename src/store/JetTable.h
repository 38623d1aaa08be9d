// One table of a Jet file: the places of its rows are listed at open; a row's values are read
// from the file when they are asked for.
#pragma once

#include "JetTableReader.h"
#include "Provider.h"

#include <memory>

namespace maaref {

class JetFile;

class JetTable : public TableProvider {
public:
    // A row's key is its place in the table's order at open (rows added later follow).
    JetTable(std::shared_ptr<JetFile> file, const JetTableDefinition& definition, QString tableName);
    ~JetTable() override;

    const QVector<ColumnInfo>& columns() const override { return columns_; }
    bool updatable() const override { return false; }
    std::vector<RowKey> selectKeys(const FilterExpression* filter) override;
    bool listsKeysInParts() const override { return true; }
    std::vector<RowKey> keysAfter(std::optional<RowKey> after, size_t limit) override;
    std::optional<RowKey> lastKey() override;
    RecordValues fetch(RowKey key) override;
    // These three always throw: Jet files are opened read-only.
    void update(RowKey key, const RecordValues& original, const RecordValues& values,
                const QVector<bool>& changed) override;
    RowKey insert(const RecordValues& values, const QVector<bool>& changed) override;
    void remove(RowKey key, const RecordValues& original) override;

private:
    [[noreturn]] void refuseChange() const;

    static constexpr JetRowLocation kGone = 0;  // page 0 never holds rows

    std::shared_ptr<JetFile> file_;
    JetTableReader reader_;
    QString fileName_;
    QVector<ColumnInfo> columns_;
    std::vector<JetRowLocation> rows_;  // by key
};

}  // namespace maaref
