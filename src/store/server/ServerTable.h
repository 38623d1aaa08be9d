// SPDX-License-Identifier: GPL-3.0-or-later
// The questions table on a PostgreSQL server: rows in the order of its primary key, read a part at
// a time from either end, each change one statement checked against the row version read (xmin).
#pragma once

#include "PgSession.h"
#include "Provider.h"

#include <QHash>
#include <memory>

namespace maaref {

class ServerChangeWatcher;

class ServerTable : public TableProvider {
public:
    // Finds `tableName` among the tables the role sees (an exact name first, then without regard
    // to case) and checks it has the question fields. Throws EOleException naming the server.
    ServerTable(std::shared_ptr<PgSession> session, const QString& tableName);
    ~ServerTable() override;

    const QVector<ColumnInfo>& columns() const override { return columns_; }
    bool updatable() const override { return readOnlyReason_.isEmpty(); }
    QString whyReadOnly() const override;
    std::vector<RowKey> selectKeys(const FilterExpression* filter) override;
    std::unique_ptr<KeySearch> searchApart(const FilterExpression& filter) override;
    bool listsKeysInParts() const override { return !byRowPlace_; }
    std::vector<RowKey> keysAfter(std::optional<RowKey> after, size_t limit) override;
    std::vector<RowKey> keysBefore(std::optional<RowKey> before, size_t limit) override;
    std::optional<RowKey> lastKey() override;
    RecordValues fetch(RowKey key) override;
    void update(RowKey key, const RecordValues& original, const RecordValues& values,
                const QVector<bool>& changed) override;
    RowKey insert(const RecordValues& values, const QVector<bool>& changed) override;
    void remove(RowKey key, const RecordValues& original) override;
    bool watchChanges(RowChangeHandler handler) override;
    QString whyChangesUnseen() const override { return changesUnseen_; }

    // The schema and name as the server spells them, quoted for SQL.
    const QString& quotedSchema() const { return schema_; }
    const QString& quotedTable() const { return table_; }
    const QString& tableName() const { return tableName_; }
    // The schema as the server spells it, and the key column (empty when the rows are read by place).
    const QString& schemaName() const { return schemaName_; }
    const QString& keyName() const { return keyName_; }
    // Columns whose folded text has a trigram index, by column number.
    bool hasFoldIndex(int column) const { return foldIndexed_.value(column); }
    // Columns with a stored folded copy (a generated column the search reads instead of folding).
    bool hasFoldedCopy(int column) const { return foldedColumns_.contains(column); }
    bool hasIndexOnFoldedCopy(int column) const { return copyIndexed_.value(column); }

private:
    struct Version {
        QString xmin;
        RecordValues values;
    };
    void findTable(const QString& tableName);
    void readColumns();
    void findKey();
    void findReadOnlyReason();
    void findSearchSupport();
    QString selectList() const;
    QVariant keyParameter(RowKey key) const;
    void remember(RowKey key, const PgResult& result, int row, int firstColumn, int xminColumn);
    // " AND xmin = $n::xid", or every column compared when the version read is not known; the
    // values are appended to `parameters`. Refuses at once when the row was read again since
    // `original` and then held other values (`deleting`: the refusal of a delete, else of a save).
    QString sameRowClause(RowKey key, const RecordValues& original, QVector<QVariant>& parameters,
                          bool deleting);
    void requireStorable(const RecordValues& values, const QVector<bool>& changed) const;
    [[noreturn]] void refuseStale(RowKey key, bool deleting);
    void requireWritable() const;

    std::shared_ptr<PgSession> session_;
    QString schema_;     // quoted
    QString table_;      // schema-qualified, quoted
    QString tableName_;  // as the server spells it
    qint64 oid_ = 0;
    QVector<ColumnInfo> columns_;
    QStringList quotedColumns_;
    QString key_;              // the key column, quoted; "ctid" when the rows are read by place
    bool byRowPlace_ = false;  // no whole-number primary key: read-only, rows by place
    QString readOnlyReason_;
    QHash<int, bool> foldIndexed_;       // on the folding function or on the folded copy
    QHash<int, bool> copyIndexed_;       // on the folded copy
    QHash<int, QString> foldedColumns_;  // column -> its folded copy, quoted
    bool foldFunction_ = false;
    QHash<RowKey, Version> versions_;
    QString schemaName_;
    QString keyName_;
    QString changesUnseen_;
    std::unique_ptr<ServerChangeWatcher> watcher_;
    bool standby_ = false;
};

// A name quoted for SQL ("Table1", "a""b").
QString quotePgIdentifier(const QString& name);

}  // namespace maaref
