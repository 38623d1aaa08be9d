// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerTable.h"

#include "Exception.h"
#include "FilterExpression.h"
#include "QuestionFields.h"
#include "ServerFold.h"
#include "ServerKeySearch.h"
#include "ServerNotices.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <limits>

namespace maaref {

namespace {
// A row version map this size is emptied; a row whose version was dropped is then checked by its
// values instead.
constexpr int kVersionsKept = 20000;

// Picks a display width from a column's type text: the first lone number in parentheses, held to
// 1..255, else 10 for a type whose name holds "int", else 255. For example "character varying(40)"
// gives 40, "character(900)" gives 255, "bigint" gives 10, and "numeric(10,2)" gives 255, because
// the comma keeps the pattern from matching.
int displayWidthOf(const QString& type) {
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const auto match = size.match(type);
    if (match.hasMatch())
        return qBound(1, match.captured(1).toInt(), 255);
    return type.contains(QLatin1String("int"), Qt::CaseInsensitive) ? 10 : 255;
}

// Values compared as the user sees them: a number typed as text equals the number read.
bool sameValues(const RecordValues& a, const RecordValues& b) {
    // Rows of different lengths never match. A null and an empty text differ through isNull even
    // though both read as empty text.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).isNull() != b.at(i).isNull() || a.at(i).toString() != b.at(i).toString())
            return false;
    return true;
}

// A row-place key holds the block number above its low 16 bits and the place within the block in
// them. Key 65539 gives "(1,3)", the ctid text the server compares against.
QString ctidText(RowKey key) {
    return QStringLiteral("(%1,%2)").arg(key >> 16).arg(key & 0xFFFF);
}
}  // namespace

// Quoting keeps the name's case as the server spells it, since an unquoted name would be folded to
// lower case. An inner quote is doubled so that it cannot end the identifier.
QString quotePgIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The order matters. findTable sets oid_ and the quoted names every later query uses,
// findSearchSupport reads columns_ and schema_, and findReadOnlyReason keeps a reason findKey
// already set.
ServerTable::ServerTable(std::shared_ptr<PgSession> session, const QString& tableName)
    : session_(std::move(session)) {
    findTable(tableName);
    readColumns();
    findKey();
    findReadOnlyReason();
    findSearchSupport();
}

ServerTable::~ServerTable() = default;

// The tables and views the role sees are searched without regard to case, and one row is chosen.
// Plain and partitioned tables come before views, materialized views and foreign tables, then a
// name matching exactly comes before one differing only in case, then the lowest name. So a table
// "Questions" wins over a view "questions".
void ServerTable::findTable(const QString& tableName) {
    const QString what = QCoreApplication::translate("ServerTable", "cannot read the list of tables");
    const PgResult found = session_->exec(
        QStringLiteral("SELECT c.oid, n.nspname, c.relname, c.relkind FROM pg_class c "
                       "JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE lower(c.relname) = lower($1) AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                       "AND pg_table_is_visible(c.oid) "
                       "ORDER BY c.relkind IN ('r', 'p') DESC, c.relname = $1 DESC, c.relname LIMIT 1"),
        {tableName}, what);
    const QString& server = session_->name();
    if (found.rows() == 0)
        throw EOleException(
            QCoreApplication::translate("ServerTable", "%1: the database has no table named %2")
                .arg(server, tableName));
    // Only the best match is checked. When it is not a table, the call throws, even if a view was
    // picked.
    const QString kind = found.text(0, 3);
    if (kind != u"r" && kind != u"p")
        throw EOleException(
            QCoreApplication::translate(
                "ServerTable",
                "%1: %2 is a view, not a table; this program reads and saves the questions in a table "
                "named %3: give that name to the table that holds the questions")
                .arg(server, found.text(0, 2), tableName));
    // From here on the table is found by oid, so the later catalogue queries need no quoting.
    // schema_ and table_ are ready to be pasted into SQL text.
    oid_ = found.integer(0, 0);
    schemaName_ = found.text(0, 1);
    schema_ = quotePgIdentifier(schemaName_);
    tableName_ = found.text(0, 2);
    table_ = schema_ + QLatin1Char('.') + quotePgIdentifier(tableName_);
}

// attnum > 0 leaves out the system columns, and dropped columns are skipped. The rows come in the
// table's own column order, which is the order of every RecordValues.
void ServerTable::readColumns() {
    const PgResult info = session_->exec(
        QStringLiteral(
            "SELECT attname, format_type(atttypid, atttypmod), attgenerated <> '' FROM pg_attribute "
            "WHERE attrelid = $1 AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
        {oid_}, QCoreApplication::translate("ServerTable", "cannot read the columns of %1").arg(tableName_));
    QStringList names;
    for (int r = 0; r < info.rows(); ++r) {
        const QString name = info.text(r, 0);
        // The folded copies the search reads are the server's, never shown or written.
        if (info.text(r, 2) == u"t" && name.startsWith(QLatin1String("maaref_fold_")))
            continue;
        // columns_ and quotedColumns_ grow together, so index i names the same column in both and
        // in every value vector.
        columns_.append({name, displayWidthOf(info.text(r, 1))});
        names << name;
        quotedColumns_ << quotePgIdentifier(name);
    }
    requireQuestionFields(names, session_->name(), tableName_);
}

// Lists the columns of the primary key index with their type names. A composite key gives one row
// per column.
void ServerTable::findKey() {
    const PgResult key = session_->exec(
        QStringLiteral("SELECT a.attname, a.atttypid::regtype::text FROM pg_index i "
                       "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
                       "WHERE i.indrelid = $1 AND i.indisprimary"),
        {oid_}, QCoreApplication::translate("ServerTable", "cannot read the key of %1").arg(tableName_));
    // No primary key at all: rows can only be named by their physical place.
    if (key.rows() == 0) {
        byRowPlace_ = true;
        readOnlyReason_ = QCoreApplication::translate(
                              "ServerTable",
                              "table %1 has no primary key, so a changed row could not be told from "
                              "another: it is only read (add a primary key to edit it)")
                              .arg(tableName_);
    } else if (key.rows() > 1 ||
               !QStringList{QStringLiteral("smallint"), QStringLiteral("integer"), QStringLiteral("bigint")}
                    .contains(key.text(0, 1))) {
        // A key of several columns, or of one that is not smallint, integer or bigint (a uuid,
        // say), also falls back to reading by place.
        byRowPlace_ = true;
        readOnlyReason_ =
            QCoreApplication::translate(
                "ServerTable",
                "the primary key of table %1 is not one whole-number column, which this program needs "
                "to edit the rows: it is only read")
                .arg(tableName_);
    } else {
        keyName_ = key.text(0, 0);
        key_ = quotePgIdentifier(keyName_);
    }
    // With ctid as the key, keys come from keyOfRowPlace and go back through keyParameter as
    // "(block,offset)" text. Since readOnlyReason_ is set on both of these paths, update, insert
    // and remove refuse such a table in requireWritable.
    if (byRowPlace_)
        key_ = QStringLiteral("ctid");
}

// Reads, in one query, whether the server is a standby, whether transactions are read-only, the
// three write rights and the role's name.
void ServerTable::findReadOnlyReason() {
    const PgResult state = session_->exec(
        QStringLiteral("SELECT pg_is_in_recovery(), current_setting('transaction_read_only') = 'on', "
                       "has_table_privilege($1::oid, 'UPDATE'), has_table_privilege($1::oid, 'INSERT'), "
                       "has_table_privilege($1::oid, 'DELETE'), current_user"),
        {oid_}, QCoreApplication::translate("ServerTable", "cannot read the rights on %1").arg(tableName_));
    // standby_ is recorded before the early return because watchChanges needs it even when the key
    // has already made the table read-only.
    standby_ = state.text(0, 0) == u"t";
    // Only the first reason found is kept: the key's, then standby, then read-only transactions,
    // then missing rights.
    if (!readOnlyReason_.isEmpty())
        return;
    if (state.text(0, 0) == u"t") {
        readOnlyReason_ = QCoreApplication::translate(
            "ServerTable",
            "the server is a read replica (a hot standby), which only reads: changes are made on "
            "its primary server");
        return;
    }
    if (state.text(0, 1) == u"t") {
        readOnlyReason_ = QCoreApplication::translate(
            "ServerTable", "the server only allows reading (default_transaction_read_only)");
        return;
    }
    // Each right the role lacks is named. Lacking INSERT and DELETE gives "the INSERT, DELETE
    // rights", and a single one uses the wording for one right.
    QStringList missing;
    const char* rights[] = {"UPDATE", "INSERT", "DELETE"};
    for (int i = 0; i < 3; ++i)
        if (state.text(0, 2 + i) != u"t")
            missing << QString::fromLatin1(rights[i]);
    if (missing.size() == 1)
        readOnlyReason_ =
            QCoreApplication::translate("ServerTable",
                                        "the role %1 lacks the %2 right on table %3: the table is only read")
                .arg(state.text(0, 5), missing.first(), tableName_);
    else if (!missing.isEmpty())
        readOnlyReason_ =
            QCoreApplication::translate("ServerTable",
                                        "the role %1 lacks the %2 rights on table %3: the table is only read")
                .arg(state.text(0, 5), missing.join(QStringLiteral(", ")), tableName_);
}

void ServerTable::findSearchSupport() {
    // The folding function counts only as this program would write it; an index on it only when
    // it is a trigram index on exactly the function of one column, a folded copy only when it is
    // generated by exactly the function of its column.
    const QString function = schema_ + QLatin1Char('.') + ServerFold::functionName();
    // to_regprocedure yields null when no such function exists, so the query then gives no row and
    // the fold function is treated as absent.
    const PgResult body = session_->exec(
        QStringLiteral("SELECT prosrc FROM pg_proc WHERE oid = to_regprocedure($1)"),
        {function + QStringLiteral("(text)")},
        QCoreApplication::translate("ServerTable", "cannot read the functions of the database"));
    // The stored source must equal functionBody() exactly, so a function of the same name but
    // another body is ignored. Without the function no index or folded copy is looked for, and the
    // maps stay empty.
    foldFunction_ = body.rows() == 1 && body.text(0, 0) == ServerFold::functionBody();
    if (!foldFunction_)
        return;
    // Only valid indexes count, so one still being built concurrently, or left broken, is ignored.
    const PgResult indexes = session_->exec(
        QStringLiteral(
            "SELECT pg_get_indexdef(i.indexrelid) FROM pg_index i WHERE i.indrelid = $1 AND i.indisvalid"),
        {oid_}, QCoreApplication::translate("ServerTable", "cannot read the indexes of %1").arg(tableName_));
    // Only stored generated columns are read, together with the expression each is generated by.
    const PgResult generated = session_->exec(
        QStringLiteral("SELECT a.attname, pg_get_expr(d.adbin, d.adrelid) FROM pg_attribute a "
                       "JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
                       "WHERE a.attrelid = $1 AND a.attgenerated = 's' AND NOT a.attisdropped"),
        {oid_}, QCoreApplication::translate("ServerTable", "cannot read the columns of %1").arg(tableName_));
    for (int c = 0; c < columns_.size(); ++c) {
        const QString& name = columns_.at(c).name;
        // The server prints an identifier unquoted when it needs no quotes. A column "Question"
        // appears as f("Question") and a column question as f(question), so both spellings are
        // tried.
        const QStringList calls{
            QStringLiteral("%1(%2)").arg(ServerFold::functionName(), quotePgIdentifier(name)),
            QStringLiteral("%1(%2)").arg(ServerFold::functionName(), name)};
        // The call may also appear qualified by its schema, hence the test on the ending after a
        // dot.
        const auto callsFold = [&](const QString& text) {
            return calls.contains(text) || text.endsWith(QLatin1Char('.') + calls.at(0)) ||
                   text.endsWith(QLatin1Char('.') + calls.at(1));
        };
        const QString copy = ServerFold::foldedColumnName(name);
        // A copy counts only when it has the name foldedColumnName gives and is generated by a
        // call of the fold function on this very column.
        for (int r = 0; r < generated.rows(); ++r)
            if (generated.text(r, 0) == copy && callsFold(generated.text(r, 1)))
                foldedColumns_[c] = quotePgIdentifier(copy);
        for (int r = 0; r < indexes.rows(); ++r) {
            const QString def = indexes.text(r, 0);
            // Only GIN indexes with the trigram operator class are counted.
            if (!def.contains(QLatin1String("USING gin")) || !def.contains(QLatin1String("gin_trgm_ops")))
                continue;
            const bool onExpression = def.contains(calls.at(0)) || def.contains(calls.at(1));
            // The index is on the copy when the copy's name, quoted or not, follows an opening
            // parenthesis and is followed by a space, as in "USING gin (copy gin_trgm_ops)".
            const bool onCopy = foldedColumns_.contains(c) &&
                                (def.contains(QStringLiteral("(%1 ").arg(foldedColumns_.value(c))) ||
                                 def.contains(QStringLiteral("(%1 ").arg(copy)));
            if (onExpression || onCopy)
                foldIndexed_[c] = true;
            if (onCopy)
                copyIndexed_[c] = true;
        }
    }
}

// An empty text means the table can be written.
QString ServerTable::whyReadOnly() const {
    return readOnlyReason_.isEmpty() ? QString() : aboutFile(session_->name(), readOnlyReason_);
}

void ServerTable::requireWritable() const {
    if (!readOnlyReason_.isEmpty())
        throw EOleException(whyReadOnly());
}

QString ServerTable::selectList() const {
    return quotedColumns_.join(QStringLiteral(", "));
}

// Row-place keys go to the server as ctid text, and primary keys go as the integer.
QVariant ServerTable::keyParameter(RowKey key) const {
    return byRowPlace_ ? QVariant(ctidText(key)) : QVariant(key);
}

std::vector<RowKey> ServerTable::selectKeys(const FilterExpression* filter) {
    if (filter) {
        // A full selection is never cut short and reports no progress, so this search runs to its
        // end.
        struct Unstoppable : SearchControl {
            bool stopRequested() const override { return false; }
            void progress(qint64, qint64) override {}
        } control;
        return searchApart(*filter)->run(control);
    }
    std::vector<RowKey> keys;
    // Without a filter every key is streamed in key order. The last callback always answers false,
    // so the stream is never stopped early.
    session_->stream(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key_, table_), {},
        QCoreApplication::translate("ServerTable", "cannot read the records of %1").arg(tableName_),
        [&](const PgResult& row) {
            keys.push_back(byRowPlace_ ? ServerKeySearch::keyOfRowPlace(row.text(0, 0)) : row.integer(0, 0));
        },
        [] { return false; });
    return keys;
}

std::unique_ptr<KeySearch> ServerTable::searchApart(const FilterExpression& filter) {
    ServerKeySearch::Target target;
    target.table = table_;
    target.tableName = tableName_;
    target.key = key_;
    target.byRowPlace = byRowPlace_;
    target.column = quotePgIdentifier(columns_.at(filter.column()).name);
    // The fold function is passed only for a column with a trigram index on its folded text. The
    // folded copy is passed whenever one exists, and value() gives an empty text otherwise.
    if (foldFunction_ && foldIndexed_.value(filter.column()))
        target.foldFunction = schema_ + QLatin1Char('.') + ServerFold::functionName();
    target.foldedColumn = foldedColumns_.value(filter.column());
    return std::make_unique<ServerKeySearch>(session_, std::move(target), filter);
}

// Keys greater than `after` in ascending order, at most `limit`, or the first keys when `after` is
// empty. Each key is read as an integer, which fits only a primary key, and listsKeysInParts is
// false when rows are read by place.
std::vector<RowKey> ServerTable::keysAfter(std::optional<RowKey> after, size_t limit) {
    std::vector<RowKey> keys;
    const QString what =
        QCoreApplication::translate("ServerTable", "cannot read the records of %1").arg(tableName_);
    const PgResult result =
        after ? session_->exec(
                    QStringLiteral("SELECT %1 FROM %2 WHERE %1 > $1 ORDER BY %1 LIMIT $2").arg(key_, table_),
                    {*after, qint64(limit)}, what)
              : session_->exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 LIMIT $1").arg(key_, table_),
                               {qint64(limit)}, what);
    keys.reserve(size_t(result.rows()));
    for (int r = 0; r < result.rows(); ++r) keys.push_back(result.integer(r, 0));
    return keys;
}

// The mirror of keysAfter: keys below `before`, nearest first in descending order, so the caller
// gets the closest rows before a point.
std::vector<RowKey> ServerTable::keysBefore(std::optional<RowKey> before, size_t limit) {
    std::vector<RowKey> keys;
    const QString what =
        QCoreApplication::translate("ServerTable", "cannot read the records of %1").arg(tableName_);
    const PgResult result =
        before
            ? session_->exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 < $1 ORDER BY %1 DESC LIMIT $2")
                                 .arg(key_, table_),
                             {*before, qint64(limit)}, what)
            : session_->exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 DESC LIMIT $1").arg(key_, table_),
                             {qint64(limit)}, what);
    keys.reserve(size_t(result.rows()));
    for (int r = 0; r < result.rows(); ++r) keys.push_back(result.integer(r, 0));
    return keys;
}

// By place there is no last key that could be compared.
std::optional<RowKey> ServerTable::lastKey() {
    if (byRowPlace_)
        return std::nullopt;
    const PgResult last = session_->exec(
        QStringLiteral("SELECT max(%1) FROM %2").arg(key_, table_), {},
        QCoreApplication::translate("ServerTable", "cannot read the records of %1").arg(tableName_));
    // max() over an empty table gives one row holding null, which also means no key.
    if (last.rows() == 0 || last.isNull(0, 0))
        return std::nullopt;
    return last.integer(0, 0);
}

// At 20000 versions the whole map is emptied at once. Rows forgotten this way are then checked by
// comparing every column in sameRowClause.
void ServerTable::remember(RowKey key, const PgResult& result, int row, int firstColumn, int xminColumn) {
    if (versions_.size() >= kVersionsKept)
        versions_.clear();
    Version version;
    // xmin is kept as text and sent back as a parameter cast to xid.
    version.xmin = result.text(row, xminColumn);
    version.values.resize(columns_.size());
    for (int i = 0; i < columns_.size(); ++i) version.values[i] = result.value(row, firstColumn + i);
    versions_.insert(key, std::move(version));
}

// The values are read together with xmin, which lands in the column after the last value column.
RecordValues ServerTable::fetch(RowKey key) {
    const PgResult row = session_->exec(
        QStringLiteral("SELECT %1, xmin FROM %2 WHERE %3 = $1").arg(selectList(), table_, key_),
        {keyParameter(key)},
        QCoreApplication::translate("ServerTable", "cannot read a record of %1").arg(tableName_));
    RecordValues values(columns_.size());
    // The version is dropped so that a later save of this key falls back to comparing values.
    if (row.rows() == 0) {
        versions_.remove(key);
        return values;  // a row deleted by another user reads as empty
    }
    for (int i = 0; i < columns_.size(); ++i) values[i] = row.value(0, i);
    remember(key, row, 0, 0, int(columns_.size()));
    return values;
}

QString ServerTable::sameRowClause(RowKey key, const RecordValues& original, QVector<QVariant>& parameters,
                                   bool deleting) {
    // A known version is one read by fetch, update or insert since the user's copy was taken, or
    // possibly earlier.
    const auto known = versions_.constFind(key);
    if (known != versions_.cend()) {
        // Read again since the user began, and found changed: that is another user's change.
        if (!sameValues(known->values, original))
            refuseStale(key, deleting);
        parameters.append(known->xmin);
        // The placeholder number is the parameter's position after appending. With two changed
        // columns, an update sends $1 and $2 as values, $3 as the key and $4 as xmin.
        return QStringLiteral(" AND xmin = $%1::xid").arg(parameters.size());
    }
    QString clause;
    // IS NOT DISTINCT FROM makes a null match a null, which = would not. The save then applies
    // only if every column still holds what the user read.
    for (int i = 0; i < columns_.size(); ++i) {
        parameters.append(original.value(i));
        clause += QStringLiteral(" AND %1 IS NOT DISTINCT FROM $%2")
                      .arg(quotedColumns_.at(i))
                      .arg(parameters.size());
    }
    return clause;
}

// Whether the row still exists tells a row changed by another user from one deleted. The version
// is dropped so the next read records afresh.
void ServerTable::refuseStale(RowKey key, bool deleting) {
    const PgResult exists = session_->exec(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = $1").arg(table_, key_), {keyParameter(key)},
        QCoreApplication::translate("ServerTable", "cannot read a record of %1").arg(tableName_));
    versions_.remove(key);
    throw EOleException(staleRecordMessage(session_->name(), deleting, exists.rows() > 0));
}

// A server's text cannot hold a NUL character: a text with one is refused, not cut short there.
void ServerTable::requireStorable(const RecordValues& values, const QVector<bool>& changed) const {
    // Only changed columns are checked, since unchanged ones are not written.
    for (int i = 0; i < columns_.size(); ++i)
        if (changed.value(i) && values.value(i).toString().contains(QChar(0)))
            throw EOleException(
                QCoreApplication::translate(
                    "ServerTable",
                    "%1: the record cannot be saved: the text of %2 holds a NUL character, which the "
                    "server cannot store")
                    .arg(session_->name(), columns_.at(i).name));
}

void ServerTable::update(RowKey key, const RecordValues& original, const RecordValues& values,
                         const QVector<bool>& changed) {
    requireWritable();
    requireStorable(values, changed);
    QStringList assignments;
    QVector<QVariant> parameters;
    for (int i = 0; i < columns_.size(); ++i)
        if (changed.value(i)) {
            parameters.append(values.value(i));
            assignments.append(QStringLiteral("%1 = $%2").arg(quotedColumns_.at(i)).arg(parameters.size()));
        }
    // When nothing changed, nothing is sent and no staleness check is made.
    if (assignments.isEmpty())
        return;
    // The key comes after the new values, and the clause from sameRowClause appends its own
    // parameters after it.
    parameters.append(key);
    const QString keyClause = QStringLiteral("%1 = $%2").arg(key_).arg(parameters.size());
    const QString same = sameRowClause(key, original, parameters, false);
    // RETURNING gives the new values and the new xmin, so the version kept is the one this save
    // made.
    const PgResult result = session_->exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3%4 RETURNING %5, xmin")
            .arg(table_, assignments.join(QStringLiteral(", ")), keyClause, same, selectList()),
        parameters, QCoreApplication::translate("ServerTable", "cannot save the record"));
    // No row updated: the row changed, was deleted, or already holds this save.
    if (result.rows() == 0) {
        // The row already holds what the user wants (the same post, answered by a connection that
        // was lost after the server had committed it): saved, not refused.
        const PgResult now = session_->exec(
            QStringLiteral("SELECT %1, xmin FROM %2 WHERE %3 = $1").arg(selectList(), table_, key_),
            {keyParameter(key)},
            QCoreApplication::translate("ServerTable", "cannot read a record of %1").arg(tableName_));
        // What the user wants is their original with only the changed columns replaced.
        RecordValues wanted = original;
        for (int i = 0; i < columns_.size(); ++i)
            if (changed.value(i))
                wanted[i] = values.value(i);
        RecordValues stored(columns_.size());
        for (int i = 0; now.rows() == 1 && i < columns_.size(); ++i) stored[i] = now.value(0, i);
        // Refused when the row is gone (no row) or holds anything other than the wanted values.
        if (now.rows() != 1 || !sameValues(stored, wanted))
            refuseStale(key, false);
        remember(key, now, 0, 0, int(columns_.size()));
        return;
    }
    remember(key, result, 0, 0, int(columns_.size()));
}

// A table read by place never gets this far, because requireWritable throws first.
RowKey ServerTable::insert(const RecordValues& values, const QVector<bool>& changed) {
    requireWritable();
    requireStorable(values, changed);
    QStringList names;
    QStringList placeholders;
    QVector<QVariant> parameters;
    for (int i = 0; i < columns_.size(); ++i)
        if (changed.value(i)) {
            parameters.append(values.value(i));
            names.append(quotedColumns_.at(i));
            placeholders.append(QStringLiteral("$%1").arg(parameters.size()));
        }
    // With no column set, the server fills every column from its defaults.
    const QString into = names.isEmpty()
                             ? QStringLiteral("DEFAULT VALUES")
                             : QStringLiteral("(%1) VALUES (%2)")
                                   .arg(names.join(QStringLiteral(", ")), placeholders.join(u','));
    const PgResult result = session_->exec(
        QStringLiteral("INSERT INTO %1 %2 RETURNING %3, xmin, %4").arg(table_, into, selectList(), key_),
        parameters, QCoreApplication::translate("ServerTable", "cannot add the record"));
    // The RETURNING list is the columns, then xmin, then the key. With five columns the key is in
    // column 6 and xmin in column 5.
    const RowKey key = result.integer(0, int(columns_.size()) + 1);
    remember(key, result, 0, 0, int(columns_.size()));
    return key;
}

void ServerTable::remove(RowKey key, const RecordValues& original) {
    requireWritable();
    // The key is $1, so the clause from sameRowClause numbers its parameters from $2.
    QVector<QVariant> parameters{key};
    const QString same = sameRowClause(key, original, parameters, true);
    const PgResult result =
        session_->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = $1%3").arg(table_, key_, same), parameters,
                       QCoreApplication::translate("ServerTable", "cannot delete the record"));
    // No row deleted: it changed or was already gone, and refuseStale tells which.
    if (result.affected() == 0)
        refuseStale(key, true);
    // The row no longer exists, so no version of it is kept.
    versions_.remove(key);
}

// Any earlier watcher is dropped first, so at most one watches, and a failed call leaves none with
// its reason in changesUnseen_.
bool ServerTable::watchChanges(RowChangeHandler handler) {
    watcher_.reset();
    changesUnseen_.clear();
    const QString unseen = QCoreApplication::translate(
        "ServerTable", "%1: changes others save to table %2 are not shown as they are made (%3)");
    const QString notPrepared = QCoreApplication::translate(
        "ServerTable",
        "the table does not announce them; its owner can set that up with maaref --prepare-server");
    if (standby_) {
        changesUnseen_ =
            unseen.arg(session_->name(), tableName_,
                       QCoreApplication::translate("ServerTable",
                                                   "a read replica does not pass the notices of changes on; "
                                                   "they are seen on its primary server"));
        return false;
    }
    if (byRowPlace_) {
        changesUnseen_ = unseen.arg(session_->name(), tableName_, notPrepared);
        return false;
    }
    // The trigger as this program writes it: the channel and the key column are its arguments.
    const PgResult trigger = session_->exec(
        QStringLiteral("SELECT t.tgargs FROM pg_trigger t JOIN pg_proc p ON p.oid = t.tgfoid "
                       "WHERE t.tgrelid = $1 AND t.tgname = $2 AND p.proname = $3 AND t.tgnargs = 2 "
                       "AND t.tgenabled <> 'D'"),
        {oid_, ServerNotices::triggerName(), ServerNotices::functionName()},
        QCoreApplication::translate("ServerTable", "cannot read the triggers of %1").arg(tableName_));
    QList<QByteArray> arguments;
    if (trigger.rows() == 1) {
        // The arguments are stored one after another, each ended by a NUL byte. A trailing NUL
        // leaves an empty last part, so the check below asks only for at least two parts.
        const QString text = trigger.text(0, 0);  // bytea, as hex: \x...
        if (text.startsWith(QLatin1String("\\x")))
            arguments = QByteArray::fromHex(text.mid(2).toLatin1()).split('\0');
    }
    // The second argument must name the key column this table was opened with, since the notices
    // name rows by it.
    if (arguments.size() < 2 || QString::fromUtf8(arguments.at(1)) != keyName_) {
        changesUnseen_ = unseen.arg(session_->name(), tableName_, notPrepared);
        return false;
    }
    const QString channel = QString::fromUtf8(arguments.at(0));
    try {
        // Listening is set up before the watcher is made. A failure here leaves no watcher, and
        // the error's text becomes the reason shown.
        session_->listen(channel);
    } catch (const EOleException& error) {
        changesUnseen_ = unseen.arg(session_->name(), tableName_, error.message());
        return false;
    }
    watcher_ = std::make_unique<ServerChangeWatcher>(session_, channel, std::move(handler));
    return true;
}

}  // namespace maaref
