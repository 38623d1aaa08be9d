// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableCopy.h"

#include "CopyDestination.h"
#include "Exception.h"
#include "JetConnection.h"
#include "PgSession.h"
#include "Provider.h"
#include "QuestionFields.h"
#include "ServerConnection.h"
#include "ServerLogin.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace maaref {

namespace {

// Double-quotes a name for SQL and doubles any inner quote: a"b becomes "a""b".
QString quotedName(QString name) {
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// How an SQLite file's question table was made: its CREATE TABLE, then its CREATE INDEX
// statements. Empty when the file cannot be read so (the copy then makes a table of its own).
QStringList sqliteDefinition(const QString& path) {
    QStringList statements;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // sql IS NOT NULL leaves out the indexes SQLite makes by itself, e.g. for a UNIQUE
        // constraint, which its CREATE TABLE remakes anyway. The ORDER BY puts the table first,
        // then its indexes in the order they were made.
        sqlite3_prepare_v2(db,
                           "SELECT sql FROM sqlite_schema WHERE tbl_name = 'Table1' COLLATE NOCASE AND "
                           "type IN ('table', 'index') AND sql IS NOT NULL ORDER BY type = 'index', rowid",
                           -1, &statement, nullptr);
        // A failed prepare leaves statement null, and the list stays empty.
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            statements << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    // The handle is closed even when open failed, since SQLite can hand one back then too.
    sqlite3_close(db);
    // A first statement that is not a plain CREATE TABLE, e.g. CREATE VIRTUAL TABLE, empties the
    // list, so no index is made without its table.
    if (!statements.isEmpty() &&
        !statements.first().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
        statements.clear();
    return statements;
}

// The records of a table as its provider lists them.
class ProviderFeed : public RecordFeed {
public:
    // Reads every row's key at construction, so total() is known before the first record and next
    // fetches rows one by one by key. fields_ holds the provider column of each question field.
    // Each other column is kept with its provider place in otherAt_, in column order.
    ProviderFeed(TableProvider& table, DatabaseKind kind, QStringList definition, CopyProgress* progress)
        : table_(table), kind_(kind), definition_(std::move(definition)), progress_(progress) {
        const QVector<ColumnInfo>& columns = table_.columns();
        fields_ = questionColumns(columns);
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (!isQuestionField(columns.at(c).name)) {
                otherColumns_ << columns.at(c).name;
                otherAt_ << int(c);
            }
        others_.resize(otherAt_.size());
        keys_ = table_.selectKeys(nullptr);
    }
    DatabaseKind kind() const override { return kind_; }
    qint64 total() const override { return qint64(keys_.size()); }
    const QStringList& otherColumns() const override { return otherColumns_; }
    QStringList definition() const override { return definition_; }
    const QVector<QVariant>& others() const override { return others_; }
    // Returns false once every key is used. Otherwise it fetches one row, fills the record and
    // others_, and reports progress, e.g. 3 of 10 after the third record.
    bool next(QuestionRecord& record) override {
        if (at_ == keys_.size())
            return false;
        const RecordValues values = table_.fetch(keys_[at_]);
        for (size_t f = 0; f < record.size(); ++f) record[f] = values.value(fields_[f]);
        for (qsizetype o = 0; o < otherAt_.size(); ++o) others_[o] = values.value(otherAt_.at(o));
        ++at_;
        if (progress_)
            progress_->progress(qint64(at_), total());
        return true;
    }

private:
    TableProvider& table_;
    DatabaseKind kind_;
    QStringList definition_;
    CopyProgress* progress_;
    std::array<int, 4> fields_{};
    QStringList otherColumns_;
    QVector<int> otherAt_;
    QVector<QVariant> others_;
    std::vector<RowKey> keys_;
    size_t at_ = 0;
};

// A server's records read through a cursor in one read-only transaction: one state of the table
// throughout, in the order of its key as the provider lists them, thousands of rows a round trip
// rather than one. The other columns come in the server's own text form, which it reads back as
// the same values.
class ServerFeed : public RecordFeed {
public:
    // Null when the table has no single-column primary key to order by (the provider's own order,
    // by row place, is then taken record by record).
    static std::unique_ptr<ServerFeed> open(const QString& uri, const QVector<ColumnInfo>& columns,
                                            CopyProgress* progress) {
        // Made with new because the constructor is private.
        auto feed = std::unique_ptr<ServerFeed>(new ServerFeed(uri, progress));
        PgSession& session = feed->session_;
        const QString what = QCoreApplication::translate("TableCopy", "cannot read the records of %1")
                                 .arg(QStringLiteral("Table1"));
        // REPEATABLE READ keeps one snapshot for the key lookup, the count and the cursor, so
        // total_ counts the very rows the cursor gives.
        session.execInTransaction(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), {},
                                  what);
        // Finds the primary key's column only when that key has a single column (indnatts = 1).
        const PgResult key = session.execInTransaction(
            QStringLiteral(
                "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
                "a.attnum = i.indkey[0] WHERE i.indrelid = '\"Table1\"'::regclass AND i.indisprimary "
                "AND i.indnatts = 1"),
            {}, what);
        // Returning here destroys the feed and its session; the caller then reads through the
        // provider.
        if (key.rows() != 1)
            return nullptr;
        QStringList fields;
        // The cursor selects the four question columns first and then the other columns. In a
        // fetched row, fields 0 to 3 are therefore the question fields and 4 onward the others, in
        // otherColumns_ order.
        for (const int c : questionColumns(columns)) fields << quotedName(columns.at(c).name);
        // The other columns and their types, for a destination table made to hold them (neither
        // the key, which the destination numbers itself, nor columns the server computes).
        const PgResult types = session.execInTransaction(
            QStringLiteral("SELECT attname, format_type(atttypid, atttypmod), attgenerated = '' AND "
                           "attidentity = '' AND attname <> $1 FROM pg_attribute WHERE attrelid = "
                           "'\"Table1\"'::regclass AND attnum > 0 AND NOT attisdropped ORDER BY attnum"),
            {key.text(0, 0)}, what);
        for (const ColumnInfo& column : columns) {
            if (isQuestionField(column.name))
                continue;
            feed->otherColumns_ << column.name;
            fields << quotedName(column.name);
            // definition_ can thus list fewer columns than otherColumns_: e.g. a generated column
            // is read and offered for matching but is not made in a new table.
            for (int r = 0; r < types.rows(); ++r)
                if (types.text(r, 0) == column.name && types.text(r, 2) == u"t")
                    feed->definition_ << quotedName(column.name) + u' ' + types.text(r, 1);
        }
        feed->others_.resize(feed->otherColumns_.size());
        const PgResult count =
            session.execInTransaction(QStringLiteral("SELECT count(*) FROM \"Table1\""), {}, what);
        feed->total_ = count.integer(0, 0);
        // NO SCROLL lets the server read forward only, and ordering by the key fixes the order of
        // the rows.
        session.execInTransaction(
            QStringLiteral("DECLARE copy_source NO SCROLL CURSOR FOR SELECT %1 FROM \"Table1\" ORDER BY %2")
                .arg(fields.join(QStringLiteral(", ")), quotedName(key.text(0, 0))),
            {}, what);
        return feed;
    }

    DatabaseKind kind() const override { return DatabaseKind::Server; }
    qint64 total() const override { return total_; }
    const QStringList& otherColumns() const override { return otherColumns_; }
    // The other columns a new table can be made with: "name type" each.
    QStringList definition() const override { return definition_; }
    const QVector<QVariant>& others() const override { return others_; }
    bool next(QuestionRecord& record) override {
        // A new part is fetched once every row of the current one has been given out.
        if (row_ == part_.rows()) {
            if (ended_)
                return false;
            part_ = session_.execInTransaction(
                QStringLiteral("FETCH 2000 FROM copy_source"), {},
                QCoreApplication::translate("TableCopy", "cannot read the records of %1")
                    .arg(QStringLiteral("Table1")));
            row_ = 0;
            // A part shorter than 2000 rows means the cursor has nothing left, so no further FETCH
            // is made. Example: 4500 rows come as 2000, 2000 and 500, and the call after the last
            // row returns false without a fourth round trip. With exactly 4000 rows, a third FETCH
            // brings no rows, which ends the feed.
            ended_ = part_.rows() < 2000;
            if (part_.rows() == 0)
                return false;
        }
        for (int f = 0; f < 4; ++f) record[size_t(f)] = part_.value(row_, f);
        for (int o = 0; o < int(others_.size()); ++o)
            others_[o] = part_.isNull(row_, 4 + o) ? QVariant() : QVariant(part_.text(row_, 4 + o));
        ++row_;
        ++done_;
        // The total reported is never below the number of rows done.
        if (progress_)
            progress_->progress(done_, std::max(total_, done_));
        return true;
    }

private:
    ServerFeed(const QString& uri, CopyProgress* progress) : session_(uri, false), progress_(progress) {}

    PgSession session_;
    CopyProgress* progress_;
    QStringList otherColumns_;
    QStringList definition_;
    QVector<QVariant> others_;
    PgResult part_;
    int row_ = 0;
    bool ended_ = false;
    qint64 total_ = 0;
    qint64 done_ = 0;
};

// A file's identity, when it exists.
std::optional<std::pair<dev_t, ino_t>> identityOf(const QString& path) {
    // Pairs the device and inode, so two paths to one file, such as a link or a relative path,
    // compare equal.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::make_pair(status.st_dev, status.st_ino);
}

// The destination's kind, from its URI, its header, or (a file that is not there) its name.
std::unique_ptr<CopyDestination> destinationFor(const QString& destination) {
    if (isServerUri(destination))
        return serverDestination(destination);
    const QByteArray native = QFile::encodeName(destination);
    struct stat status {};
    // Only ENOENT means a new file is to be made; any other stat error, such as EACCES, is
    // reported.
    if (::stat(native.constData(), &status) != 0) {
        const int error = errno;
        if (error != ENOENT)
            throw EOleException(QCoreApplication::translate("TableCopy", "%1: cannot be written: %2")
                                    .arg(destination, QString::fromLocal8Bit(std::strerror(error))));
        const QString suffix = QFileInfo(destination).suffix().toLower();
        // The suffix is compared in lower case. Example: Q.MDB is refused, with Q.db suggested.
        if (suffix == u"mdb" || suffix == u"accdb")
            throw EOleException(
                QCoreApplication::translate("TableCopy",
                                            "%1: does not exist, and this program makes no new Access file; "
                                            "copy into an existing Access file, or name a new SQLite file "
                                            "(e.g. %2.db)")
                    .arg(destination, QFileInfo(destination).completeBaseName()));
        return sqliteDestination(destination, true);
    }
    // Folders, devices and pipes are refused.
    if (!S_ISREG(status.st_mode))
        throw EOleException(
            QCoreApplication::translate("TableCopy", "%1: is not a regular file; name a database file")
                .arg(destination));
    QFile file(destination);
    if (!file.open(QIODevice::ReadOnly))
        throw EOleException(QCoreApplication::translate("TableCopy", "%1: cannot be read: %2")
                                .arg(destination, file.errorString()));
    // A file shorter than 32 bytes gives a shorter head that simply matches no signature.
    const QByteArray head = file.read(32);
    // The literal's explicit \0 is part of the 16-byte SQLite header it is compared with.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return sqliteDestination(destination, false);
    // Access files carry their format name at byte 4, 15 characters long. Jet files are written;
    // ACE files are refused.
    const QByteArray signature = head.mid(4, 15);
    if (signature == "Standard Jet DB")
        return jetDestination(destination);
    if (signature == "Standard ACE DB")
        throw EOleException(
            QCoreApplication::translate("TableCopy",
                                        "%1: the database file cannot be written: this program writes only "
                                        "the Access 2000 (Jet 4) format")
                .arg(destination));
    // Checked after the signatures, because an empty head matches none of them.
    if (head.isEmpty())
        throw EOleException(
            QCoreApplication::translate(
                "TableCopy",
                "%1: the file is empty, not a database; remove it to have a new SQLite file made")
                .arg(destination));
    throw EOleException(
        QCoreApplication::translate("TableCopy",
                                    "%1: not a database file this program can write (neither SQLite 3 nor "
                                    "Access/Jet); nothing was copied")
            .arg(destination));
}

}  // namespace

// For each of the four question fields, gives the place of the first column whose name matches it
// regardless of case, or -1 when none does. Example: with columns ID, Porsesh, PORSESH, the field
// porsesh maps to 1.
std::array<int, 4> questionColumns(const QVector<ColumnInfo>& columns) {
    std::array<int, 4> at{-1, -1, -1, -1};
    for (size_t f = 0; f < at.size(); ++f)
        for (qsizetype c = 0; c < columns.size() && at[f] < 0; ++c)
            if (columns.at(c).name.compare(questionFields().at(qsizetype(f)), Qt::CaseInsensitive) == 0)
                at[f] = int(c);
    return at;
}

// Gives at one entry per source column other than the question fields: the place of the matching
// destination column, or -1. report gets at most two lines: what was also copied, and what was not
// and why. whyNotFillable returns the reason a found column cannot be filled, or an empty string
// when it can.
OtherColumns matchOtherColumns(const RecordFeed& feed, DatabaseKind destination, const QStringList& columns,
                               const std::function<QString(int)>& whyNotFillable) {
    const QStringList& names = feed.otherColumns();
    OtherColumns match;
    match.at.fill(-1, names.size());
    if (names.isEmpty())
        return match;
    // The names are set apart one by one, so that a list of them reads in the sentence's direction.
    const QString separator =
        QCoreApplication::translate("CopyDestination", ", ", "between the columns of a list of them");
    const auto name = [](const QString& column) {
        return QCoreApplication::translate("CopyDestination", "%1", "a column's name in a list of them")
            .arg(column);
    };
    // Between different kinds of database, every entry stays -1 and a single line names them all.
    if (feed.kind() != destination) {
        QStringList all;
        for (const QString& column : names) all << name(column);
        match.report << QCoreApplication::translate("CopyDestination",
                                                    "not copied: %1 (between different kinds of database "
                                                    "only the question fields are copied)")
                            .arg(all.join(separator));
        return match;
    }
    QStringList copied, left;
    for (qsizetype i = 0; i < names.size(); ++i) {
        qsizetype c = 0;
        while (c < columns.size() && columns.at(c).compare(names.at(i), Qt::CaseInsensitive) != 0) ++c;
        const QString why = c == columns.size() ? QCoreApplication::translate(
                                                      "CopyDestination", "the destination has no such column")
                                                : whyNotFillable(int(c));
        if (why.isEmpty()) {
            match.at[i] = int(c);
            copied << name(names.at(i));
        } else {
            left << QCoreApplication::translate("CopyDestination", "%1 (%2)",
                                                "a column's name, and why it is not copied")
                        .arg(names.at(i), why);
        }
    }
    if (!copied.isEmpty())
        match.report
            << QCoreApplication::translate("CopyDestination", "also copied: %1").arg(copied.join(separator));
    if (!left.isEmpty())
        match.report
            << QCoreApplication::translate("CopyDestination", "not copied: %1").arg(left.join(separator));
    return match;
}

QString holdsRecordsMessage(const QString& destination, const QString& table, qint64 records) {
    // For a negative count the message says only that the table holds records, without a number.
    if (records < 0)
        return QCoreApplication::translate("CopyDestination",
                                           "%1: the table %2 already holds records; nothing was copied "
                                           "(--replace deletes them in the same step)")
            .arg(destination, table);
    return QCoreApplication::translate("CopyDestination",
                                       "%1: the table %2 already holds %3 records; nothing was copied "
                                       "(--replace deletes them in the same step)")
        .arg(destination, table, QString::number(records));
}

CopyOutcome copyQuestionTable(const QString& source, const QString& destination, bool replace,
                              CopyProgress* progress) {
    const bool sourceOnServer = isServerUri(source);
    // A server source is compared with the destination as URI text. A file source is compared by
    // device and inode, and only when it exists.
    if (sourceOnServer ? source == destination
                       : (identityOf(source) && identityOf(source) == identityOf(destination)))
        throw EOleException(
            QCoreApplication::translate(
                "TableCopy", "%1: the source and the destination are the same database; nothing was copied")
                .arg(destination));
    QElapsedTimer clock;
    clock.start();
    // The source is opened first, so that a wrong source is told before the destination is touched.
    QString quoted = source;
    quoted.replace(u'"', QStringLiteral("\"\""));
    // Quotes in the path are doubled: a"b.db becomes Data Source="a""b.db".
    const std::unique_ptr<DatabaseConnection> database =
        sourceOnServer ? openServerDatabase(source)
                       : openDatabase(QStringLiteral("Data Source=\"%1\"").arg(quoted));
    const std::unique_ptr<TableProvider> table = database->openTable(QStringLiteral("Table1"));
    std::unique_ptr<RecordFeed> feed;
    // A server source is read through a cursor when it can be. Otherwise, and for files, the
    // provider's feed is used.
    if (sourceOnServer)
        feed = ServerFeed::open(source, table->columns(), progress);
    if (!feed) {
        // The kind of file is the one the source was opened as.
        const DatabaseKind kind = sourceOnServer                                       ? DatabaseKind::Server
                                  : dynamic_cast<const JetConnection*>(database.get()) ? DatabaseKind::Access
                                                                                       : DatabaseKind::Sqlite;
        // Only an SQLite source's table definition is carried over to a new destination table.
        feed = std::make_unique<ProviderFeed>(
            *table, kind, kind == DatabaseKind::Sqlite ? sqliteDefinition(source) : QStringList(), progress);
    }
    // The destination is examined only after the source has opened.
    const std::unique_ptr<CopyDestination> target = destinationFor(destination);
    CopyOutcome outcome;
    // write comes before finish, which adds to the report lines write gathered.
    outcome.records = target->write(*feed, replace);
    // The time is taken before finish, so setting a server table up for searches is not counted in
    // seconds.
    outcome.seconds = double(clock.elapsed()) / 1000.0;
    outcome.report = target->finish();
    return outcome;
}

}  // namespace maaref
