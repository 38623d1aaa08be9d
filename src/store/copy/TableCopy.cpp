// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableCopy.h"

#include "CopyDestination.h"
#include "Exception.h"
#include "PgSession.h"
#include "Provider.h"
#include "ServerConnection.h"
#include "ServerLogin.h"

#include <sys/stat.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>

namespace maaref {

namespace {

const QStringList kQuestionFields = {QStringLiteral("kholase"), QStringLiteral("porsesh"),
                                     QStringLiteral("pasokh"), QStringLiteral("pavaraghi")};

// The records of a table as its provider lists them.
class ProviderFeed : public RecordFeed {
public:
    ProviderFeed(TableProvider& table, CopyProgress* progress) : table_(table), progress_(progress) {
        const QVector<ColumnInfo>& columns = table_.columns();
        for (int f = 0; f < int(fields_.size()); ++f)
            for (qsizetype c = 0; c < columns.size(); ++c)
                if (columns.at(c).name.compare(kQuestionFields.at(f), Qt::CaseInsensitive) == 0) {
                    fields_[size_t(f)] = int(c);
                    break;
                }
        keys_ = table_.selectKeys(nullptr);
    }
    qint64 total() const override { return qint64(keys_.size()); }
    bool next(QuestionRecord& record) override {
        if (at_ == keys_.size())
            return false;
        const RecordValues values = table_.fetch(keys_[at_]);
        for (size_t f = 0; f < record.size(); ++f) record[f] = values.value(fields_[f]);
        ++at_;
        if (progress_)
            progress_->progress(qint64(at_), total());
        return true;
    }

private:
    TableProvider& table_;
    CopyProgress* progress_;
    std::array<int, 4> fields_{};
    std::vector<RowKey> keys_;
    size_t at_ = 0;
};

// A server's records read through a cursor in one read-only transaction: one state of the table
// throughout, in the order of its key as the provider lists them, thousands of rows a round trip
// rather than one.
class ServerFeed : public RecordFeed {
public:
    // Null when the table has no single-column primary key to order by (the provider's own order,
    // by row place, is then taken record by record).
    static std::unique_ptr<ServerFeed> open(const QString& uri, const QVector<ColumnInfo>& columns,
                                            CopyProgress* progress) {
        auto feed = std::unique_ptr<ServerFeed>(new ServerFeed(uri, progress));
        PgSession& session = feed->session_;
        const QString what = QStringLiteral("cannot read the records of Table1");
        session.execInTransaction(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), {},
                                  what);
        const PgResult key = session.execInTransaction(
            QStringLiteral(
                "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
                "a.attnum = i.indkey[0] WHERE i.indrelid = '\"Table1\"'::regclass AND i.indisprimary "
                "AND i.indnatts = 1"),
            {}, what);
        if (key.rows() != 1)
            return nullptr;
        QStringList fields;
        for (const QString& name : kQuestionFields)
            for (const ColumnInfo& column : columns)
                if (column.name.compare(name, Qt::CaseInsensitive) == 0) {
                    fields << quoted(column.name);
                    break;
                }
        const PgResult count =
            session.execInTransaction(QStringLiteral("SELECT count(*) FROM \"Table1\""), {}, what);
        feed->total_ = count.integer(0, 0);
        session.execInTransaction(
            QStringLiteral("DECLARE copy_source NO SCROLL CURSOR FOR SELECT %1 FROM \"Table1\" ORDER BY %2")
                .arg(fields.join(QStringLiteral(", ")), quoted(key.text(0, 0))),
            {}, what);
        return feed;
    }

    qint64 total() const override { return total_; }
    bool next(QuestionRecord& record) override {
        if (row_ == part_.rows()) {
            if (ended_)
                return false;
            part_ = session_.execInTransaction(QStringLiteral("FETCH 2000 FROM copy_source"), {},
                                               QStringLiteral("cannot read the records of Table1"));
            row_ = 0;
            ended_ = part_.rows() < 2000;
            if (part_.rows() == 0)
                return false;
        }
        for (int f = 0; f < 4; ++f) record[size_t(f)] = part_.value(row_, f);
        ++row_;
        ++done_;
        if (progress_)
            progress_->progress(done_, std::max(total_, done_));
        return true;
    }

private:
    ServerFeed(const QString& uri, CopyProgress* progress) : session_(uri, false), progress_(progress) {}
    static QString quoted(QString name) { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

    PgSession session_;
    CopyProgress* progress_;
    PgResult part_;
    int row_ = 0;
    bool ended_ = false;
    qint64 total_ = 0;
    qint64 done_ = 0;
};

// A file's identity, when it exists.
std::optional<std::pair<dev_t, ino_t>> identityOf(const QString& path) {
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
    if (::stat(native.constData(), &status) != 0) {
        const int error = errno;
        if (error != ENOENT)
            throw EOleException(QStringLiteral("%1: cannot be written: %2")
                                    .arg(destination, QString::fromLocal8Bit(std::strerror(error))));
        const QString suffix = QFileInfo(destination).suffix().toLower();
        if (suffix == u"mdb" || suffix == u"accdb")
            throw EOleException(
                QStringLiteral("%1: does not exist, and this program makes no new Access file; copy into an "
                               "existing Access file, or name a new SQLite file (e.g. %2.db)")
                    .arg(destination, QFileInfo(destination).completeBaseName()));
        return sqliteDestination(destination, true);
    }
    if (!S_ISREG(status.st_mode))
        throw EOleException(
            QStringLiteral("%1: is not a regular file; name a database file").arg(destination));
    QFile file(destination);
    if (!file.open(QIODevice::ReadOnly))
        throw EOleException(QStringLiteral("%1: cannot be read: %2").arg(destination, file.errorString()));
    const QByteArray head = file.read(32);
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return sqliteDestination(destination, false);
    const QByteArray signature = head.mid(4, 15);
    if (signature == "Standard Jet DB")
        return jetDestination(destination);
    if (signature == "Standard ACE DB")
        throw EOleException(
            QStringLiteral("%1: the database file cannot be written: this program writes only "
                           "the Access 2000 (Jet 4) format")
                .arg(destination));
    if (head.isEmpty())
        throw EOleException(
            QStringLiteral("%1: the file is empty, not a database; remove it to have a new SQLite file made")
                .arg(destination));
    throw EOleException(
        QStringLiteral("%1: not a database file this program can write (neither SQLite 3 nor Access/Jet); "
                       "nothing was copied")
            .arg(destination));
}

}  // namespace

QString holdsRecordsMessage(const QString& destination, const QString& table, qint64 records) {
    const QString count = records < 0 ? QStringLiteral("records") : QStringLiteral("%1 records").arg(records);
    return QStringLiteral(
               "%1: the table %2 already holds %3; nothing was copied (--replace deletes them in the "
               "same step)")
        .arg(destination, table, count);
}

CopyOutcome copyQuestionTable(const QString& source, const QString& destination, bool replace,
                              CopyProgress* progress) {
    const bool sourceOnServer = isServerUri(source);
    if (sourceOnServer ? source == destination
                       : (identityOf(source) && identityOf(source) == identityOf(destination)))
        throw EOleException(
            QStringLiteral("%1: the source and the destination are the same database; nothing was copied")
                .arg(destination));
    QElapsedTimer clock;
    clock.start();
    // The source is opened first, so that a wrong source is told before the destination is touched.
    QString quoted = source;
    quoted.replace(u'"', QStringLiteral("\"\""));
    const std::unique_ptr<DatabaseConnection> database =
        sourceOnServer ? openServerDatabase(source)
                       : openDatabase(QStringLiteral("Data Source=\"%1\"").arg(quoted));
    const std::unique_ptr<TableProvider> table = database->openTable(QStringLiteral("Table1"));
    std::unique_ptr<RecordFeed> feed;
    if (sourceOnServer)
        feed = ServerFeed::open(source, table->columns(), progress);
    if (!feed)
        feed = std::make_unique<ProviderFeed>(*table, progress);
    const std::unique_ptr<CopyDestination> target = destinationFor(destination);
    CopyOutcome outcome;
    outcome.records = target->write(*feed, replace);
    outcome.seconds = double(clock.elapsed()) / 1000.0;
    outcome.report = target->finish();
    return outcome;
}

}  // namespace maaref
