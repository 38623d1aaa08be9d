// SPDX-License-Identifier: GPL-3.0-or-later
// One table of a Jet file: the places of its rows are listed at open; a row's values are read
// from the file when they are asked for. Rows are changed, added and deleted in the file itself,
// each change all or nothing, where the file and the table's layout allow it.
#pragma once

#include "JetTableReader.h"
#include "JetTableWriter.h"
#include "Provider.h"

#include <functional>
#include <memory>
#include <set>

namespace maaref {

class JetChange;
class JetChangeCheck;
class JetFile;
class JetKeySearch;
class WriteCheckInBackground;

class JetTable : public TableProvider {
public:
    // A row's key is its place in the table's order at open (rows added later follow).
    // `writeRefusal` says why the file cannot be written at all (empty when it can). A working copy
    // (one this program made to replace a file with once complete) keeps no first copy of itself.
    JetTable(std::shared_ptr<JetFile> file, const JetTableDefinition& definition, QString tableName,
             QString writeRefusal, bool workingCopy = false);
    ~JetTable() override;

    const QVector<ColumnInfo>& columns() const override { return columns_; }
    bool updatable() const override { return whyReadOnly().isEmpty(); }
    QString whyReadOnly() const override;
    // Every program that reads an Access file separates lines with CR LF.
    QString lineBreakFor(const QString&) const override { return QStringLiteral("\r\n"); }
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

    // Empty when this program writes values into `column`, else why not (a number the file gives
    // itself, or a kind of field it does not write).
    QString whyNotWritten(int column) const;

    // Where the copy of the file as it was before this program first wrote it is kept.
    static QString backupPath(const QString& database);

    // Called with every prepared change just before it is written (none when empty). The tests
    // spoil a change through it to see the check before a change is kept refuse it.
    static void setChangeHook(std::function<void(JetChange&)> hook);

private:
    // The search of the rows as they are listed now; throws when the filter's column is not one
    // of the table's.
    std::unique_ptr<JetKeySearch> search(const FilterExpression& filter);
    // Checks what every change needs, under the lock; throws EOleException when it cannot be made.
    void prepareChange(RecordChange action);
    // Refuses the change when the file at the path is no longer the one opened, or was changed by
    // another program meanwhile.
    void requireSameFile(RecordChange action);
    // The row `key` as it is now, after checking that it still holds `original`.
    JetRowLocation checkedRow(RowKey key, const RecordValues& original, RecordChange action);
    // The places of the row at `location` and of the pieces of the long values of `columns` (every
    // column when empty): what a change of that row may replace or free.
    std::set<JetRowLocation> replacedPlaces(JetRowLocation location, const QVector<int>& columns);
    // Writes `change` once the first copy of the file is kept; `check` reads it back before it is
    // kept, and a difference undoes it.
    void write(JetChange& change, const JetChangeCheck& check, RecordChange action);
    // The value `value` given for `column` reads back as once written.
    QVariant written(int column, const QVariant& value) const;
    void keepBackup(RecordChange action);
    // Waits for the check at open of what a change rewrites, and refuses changes from then on
    // when it found damage.
    void settleWriteCheck() const;

    static constexpr JetRowLocation kGone = 0;  // page 0 never holds rows

    std::shared_ptr<JetFile> file_;
    JetTableReader reader_;
    JetTableWriter writer_;
    QString fileName_;
    QVector<ColumnInfo> columns_;
    mutable QString refusal_;
    mutable std::unique_ptr<WriteCheckInBackground> writeCheck_;  // until its result is taken
    bool workingCopy_;
    std::vector<JetRowLocation> rows_;  // by key
};

}  // namespace maaref
