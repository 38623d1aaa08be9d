// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqliteTable.h"

#include "Exception.h"
#include "FilterExpression.h"
#include "QuestionFields.h"
#include "SqliteKeySearch.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <limits>

namespace maaref {
namespace {

// A declared size such as TEXT(255) or VARCHAR(80) gives the grid its default width.
int displayWidthOf(const QString& declaredType) {
    // The pattern takes the first number in parentheses, so VARCHAR(80) gives 80. The width is
    // held to 1..255, so TEXT(0) gives 1 and TEXT(9999) gives 255.
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const auto match = size.match(declaredType);
    if (match.hasMatch())
        return qBound(1, match.captured(1).toInt(), 255);
    // With no size, any declared type whose name contains INT (INTEGER, BIGINT) gives 10. Every
    // other type, including an empty one, gives 255.
    return declaredType.contains(QLatin1String("INT"), Qt::CaseInsensitive) ? 10 : 255;
}

// maaref_as_read(value): a text as this program read it (bytes that are not UTF-8 become U+FFFD),
// any other value as it is. A record is matched against the values it was read with through it, so
// that another program's malformed text does not look like a change made since.
void asReadFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    // Integers, reals, blobs and NULL come back unchanged, so only text can differ from what is
    // stored.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // The bytes are decoded the way records are read and then encoded again as UTF-8. IS then
    // compares the stored value in the same form as the value the grid holds.
    const QByteArray asRead = decodeStoredText(text, sqlite3_value_bytes(argv[0])).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because asRead is freed when this function
    // returns.
    sqlite3_result_text(context, asRead.constData(), int(asRead.size()), SQLITE_TRANSIENT);
}

}  // namespace

// The opening flag stays set for the whole constructor. The guard clears it on every exit,
// including each throw below.
SqliteTable::SqliteTable(std::shared_ptr<SqliteDatabase> db, const QString& tableName) : db_(std::move(db)) {
    const QString& file = db_->path();
    db_->setOpening(true);
    const auto opened = qScopeGuard([this] { db_->setOpening(false); });
    {
        // The match ignores case. ORDER BY name = ?1 DESC puts a name spelled exactly as asked
        // first. If both Questions and questions exist, asking for questions picks the second.
        SqliteStatement find(
            *db_, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 "
                                 "COLLATE NOCASE ORDER BY name = ?1 DESC LIMIT 1"));
        find.bind(1, tableName);
        // No row means no table matches. refuseMissingTable never returns, so the next line always
        // has a row.
        if (!find.step(QCoreApplication::translate("SqliteTable", "cannot read the list of tables")))
            refuseMissingTable(tableName);
        // From here on, the name is spelled as stored in the schema, not as asked.
        tableName_ = find.column(0).toString();
    }
    table_ = quoteIdentifier(tableName_);

    SqliteStatement info(*db_, QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
    info.bind(1, tableName_);
    QStringList columnNames;
    while (info.step(
        QCoreApplication::translate("SqliteTable", "cannot read the columns of %1").arg(tableName_))) {
        columns_.append({info.column(0).toString(), displayWidthOf(info.column(1).toString())});
        columnNames << columns_.last().name;
    }
    requireQuestionFields(columnNames, file, tableName_);

    // The function is registered on this connection only. update and remove call it through
    // originalMatchClause, so it must exist before either can run.
    const int rc = sqlite3_create_function_v2(db_->handle(), "maaref_as_read", 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                              asReadFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        db_->fail(
            rc, QCoreApplication::translate("SqliteTable", "cannot read the records of %1").arg(tableName_));

    // fetch_ is prepared once here and reused by every fetch.
    QStringList names;
    for (const ColumnInfo& c : columns_) names.append(quoteIdentifier(c.name));
    try {
        fetch_ = std::make_unique<SqliteStatement>(
            *db_, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(names.join(u','), table_));
    } catch (const EOleException&) {
        throw EOleException(
            QCoreApplication::translate(
                "SqliteTable",
                "%1: table %2 has no row numbers (a WITHOUT ROWID table), which this program cannot read")
                .arg(file, tableName_));
    }
}

SqliteTable::~SqliteTable() = default;

void SqliteTable::refuseMissingTable(const QString& tableName) const {
    const QString& file = db_->path();
    // Something else may carry the name, most likely a view over the questions.
    SqliteStatement other(
        *db_, QStringLiteral("SELECT type, name FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE "
                             "ORDER BY type = 'view' DESC LIMIT 1"));
    other.bind(1, tableName);
    if (!other.step(QCoreApplication::translate("SqliteTable", "cannot read the list of tables")))
        throw EOleException(
            QCoreApplication::translate("SqliteTable", "%1: the database has no table named %2")
                .arg(file, tableName));
    const QString type = other.column(0).toString();
    const QString name = other.column(1).toString();
    if (type == u"view")
        throw EOleException(
            QCoreApplication::translate(
                "SqliteTable",
                "%1: %2 is a view, not a table; this program reads and saves the questions in a table "
                "named %3: rename the view, or give that name to the table that holds the questions")
                .arg(file, name, tableName));
    if (type == u"index")
        throw EOleException(
            QCoreApplication::translate("SqliteTable",
                                        "%1: the database has no table named %2 (%3 is the name of an index)")
                .arg(file, tableName, name));
    throw EOleException(
        QCoreApplication::translate(
            "SqliteTable", "%1: the database has no table named %2 (%3 is the name of an object of type %4)")
            .arg(file, tableName, name, type));
}

std::vector<RowKey> SqliteTable::selectKeys(const FilterExpression* filter) {
    std::vector<RowKey> keys;
    const QString what =
        QCoreApplication::translate("SqliteTable", "cannot read the records of %1").arg(tableName_);
    // With no filter, every rowid is listed in ascending order.
    if (!filter) {
        SqliteStatement all(*db_, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(table_));
        while (all.step(what)) keys.push_back(sqlite3_column_int64(all.handle(), 0));
        return keys;
    }
    // The same search as on another thread, here waited for.
    struct Unstoppable : SearchControl {
        bool stopRequested() const override { return false; }
        void progress(qint64, qint64) override {}
    } control;
    return searchApart(*filter)->run(control);
}

std::unique_ptr<KeySearch> SqliteTable::searchApart(const FilterExpression& filter) {
    // The filter's column index picks which column's quoted name the search is given.
    return std::make_unique<SqliteKeySearch>(db_->path(), table_, tableName_,
                                             quoteIdentifier(columns_.at(filter.column()).name), filter);
}

std::vector<RowKey> SqliteTable::keysAfter(std::optional<RowKey> after, size_t limit) {
    // The statement is prepared on first use and kept for later calls.
    if (!keysAfter_)
        keysAfter_ = std::make_unique<SqliteStatement>(
            *db_,
            QStringLiteral("SELECT rowid FROM %1 WHERE rowid > ?1 ORDER BY rowid LIMIT ?2").arg(table_));
    keysAfter_->reset();
    // With no `after`, the bound is the smallest 64-bit value, so listing starts at the first key.
    keysAfter_->bind(1, after ? *after : std::numeric_limits<qint64>::min());
    keysAfter_->bind(2, qint64(limit));
    std::vector<RowKey> keys;
    keys.reserve(limit);
    while (keysAfter_->step(
        QCoreApplication::translate("SqliteTable", "cannot read the records of %1").arg(tableName_)))
        keys.push_back(sqlite3_column_int64(keysAfter_->handle(), 0));
    // Resetting after the last step ends the statement, so it leaves no read of the file open
    // between calls.
    keysAfter_->reset();
    return keys;
}

std::vector<RowKey> SqliteTable::keysBefore(std::optional<RowKey> before, size_t limit) {
    std::vector<RowKey> keys;
    // No rowid lies below the smallest 64-bit value. Returning here also keeps before - 1 below
    // from overflowing.
    if (before == std::numeric_limits<qint64>::min())
        return keys;
    if (!keysBefore_)
        keysBefore_ = std::make_unique<SqliteStatement>(
            *db_, QStringLiteral("SELECT rowid FROM %1 WHERE rowid <= ?1 ORDER BY rowid DESC LIMIT ?2")
                      .arg(table_));
    keysBefore_->reset();
    // rowid <= before - 1 lists keys below `before`, nearest first. For before = 100, the list
    // reads 99, 98 and so on. With no `before`, it starts from the last key.
    keysBefore_->bind(1, before ? *before - 1 : std::numeric_limits<qint64>::max());
    keysBefore_->bind(2, qint64(limit));
    keys.reserve(limit);
    while (keysBefore_->step(
        QCoreApplication::translate("SqliteTable", "cannot read the records of %1").arg(tableName_)))
        keys.push_back(sqlite3_column_int64(keysBefore_->handle(), 0));
    keysBefore_->reset();
    return keys;
}

std::optional<RowKey> SqliteTable::lastKey() {
    SqliteStatement last(*db_, QStringLiteral("SELECT max(rowid) FROM %1").arg(table_));
    // max() always returns one row, which is NULL on an empty table, so an empty table gives
    // nullopt.
    if (!last.step(
            QCoreApplication::translate("SqliteTable", "cannot read the records of %1").arg(tableName_)))
        return std::nullopt;
    const QVariant value = last.column(0);
    return value.isNull() ? std::nullopt : std::optional<RowKey>(value.toLongLong());
}

RecordValues SqliteTable::fetch(RowKey key) {
    fetch_->reset();
    fetch_->bind(1, key);
    // Values start as empty QVariants and keep that state when no row has the key.
    RecordValues values(columns_.size());
    if (fetch_->step(
            QCoreApplication::translate("SqliteTable", "cannot read a record of %1").arg(tableName_)))
        for (int i = 0; i < columns_.size(); ++i) values[i] = fetch_->column(i);
    fetch_->reset();
    return values;  // a row deleted by another program reads as empty
}

QString SqliteTable::originalMatchClause(int firstParameter) const {
    QString clause;
    // For firstParameter 2 and columns a and b, this gives " AND maaref_as_read("a") IS ?2 AND
    // maaref_as_read("b") IS ?3". IS, unlike =, lets a NULL match a NULL.
    for (int i = 0; i < columns_.size(); ++i)
        clause += QStringLiteral(" AND maaref_as_read(%1) IS ?%2")
                      .arg(quoteIdentifier(columns_.at(i).name))
                      .arg(firstParameter + i);
    return clause;
}

QString SqliteTable::whyReadOnly() const {
    // An empty string means the file can be written.
    return db_->readOnly() ? aboutFile(db_->path(), db_->whyReadOnly()) : QString();
}

void SqliteTable::requireWritable() const {
    // This also refuses a file that is only marked read-only, which updatable() does not check.
    if (db_->readOnly() || db_->markedReadOnly())
        throw EOleException(aboutFile(db_->path(), db_->whyReadOnly()));
}

void SqliteTable::refuseStale(RowKey key, bool deleting) const {
    // The existence check only picks the message, record changed or record deleted. The function
    // always throws.
    SqliteStatement exists(*db_, QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1").arg(table_));
    exists.bind(1, key);
    const bool stillThere =
        exists.step(QCoreApplication::translate("SqliteTable", "cannot read a record of %1").arg(tableName_));
    throw EOleException(staleRecordMessage(db_->path(), deleting, stillThere));
}

void SqliteTable::update(RowKey key, const RecordValues& original, const RecordValues& values,
                         const QVector<bool>& changed) {
    requireWritable();
    QStringList assignments;
    QVector<int> changedColumns;
    // A missing entry in `changed` counts as false, so a short vector leaves the later columns
    // alone.
    for (int i = 0; i < columns_.size(); ++i)
        if (changed.value(i)) {
            changedColumns.append(i);
            assignments.append(QStringLiteral("%1 = ?%2")
                                   .arg(quoteIdentifier(columns_.at(i).name))
                                   .arg(changedColumns.size()));
        }
    // With nothing changed, nothing is written and nothing is checked for staleness.
    if (changedColumns.isEmpty())
        return;
    // Parameters are numbered as follows: new values first, then the key, then every original.
    // With three columns and only the second changed, the new value is ?1, the key is ?2 and the
    // originals are ?3..?5.
    const int keyParameter = int(changedColumns.size()) + 1;
    SqliteStatement statement(*db_, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3%4")
                                        .arg(table_, assignments.join(QStringLiteral(", ")))
                                        .arg(keyParameter)
                                        .arg(originalMatchClause(keyParameter + 1)));
    for (int k = 0; k < changedColumns.size(); ++k) statement.bind(k + 1, values.at(changedColumns.at(k)));
    statement.bind(keyParameter, key);
    // Every column's original is compared, not only the changed ones. A change made elsewhere to
    // any column refuses the save.
    for (int i = 0; i < columns_.size(); ++i) statement.bind(keyParameter + 1 + i, original.value(i));
    statement.step(QCoreApplication::translate("SqliteTable", "cannot save the record"));
    // Zero changes means the WHERE matched nothing: the row is gone, or some column differs from
    // what was read.
    if (db_->changes() == 0)
        refuseStale(key, false);
}

RowKey SqliteTable::insert(const RecordValues& values, const QVector<bool>& changed) {
    requireWritable();
    QStringList names;
    QStringList parameters;
    QVector<int> changedColumns;
    for (int i = 0; i < columns_.size(); ++i)
        if (changed.value(i)) {
            changedColumns.append(i);
            names.append(quoteIdentifier(columns_.at(i).name));
            parameters.append(QStringLiteral("?%1").arg(changedColumns.size()));
        }
    // Only changed columns are named, so the table's defaults fill the others. With none changed,
    // every column takes its default.
    const QString sql = changedColumns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_)
                                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                       .arg(table_, names.join(u','), parameters.join(u','));
    SqliteStatement statement(*db_, sql);
    for (int k = 0; k < changedColumns.size(); ++k) statement.bind(k + 1, values.at(changedColumns.at(k)));
    statement.step(QCoreApplication::translate("SqliteTable", "cannot add the record"));
    // This is the rowid of the connection's latest insert, which is the row just added.
    return db_->lastInsertRowId();
}

void SqliteTable::remove(RowKey key, const RecordValues& original) {
    requireWritable();
    SqliteStatement statement(
        *db_, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1%2").arg(table_, originalMatchClause(2)));
    statement.bind(1, key);
    for (int i = 0; i < columns_.size(); ++i) statement.bind(2 + i, original.value(i));
    statement.step(QCoreApplication::translate("SqliteTable", "cannot delete the record"));
    // As in update, zero changes means the row was deleted or altered since it was read.
    if (db_->changes() == 0)
        refuseStale(key, true);
}

}  // namespace maaref
