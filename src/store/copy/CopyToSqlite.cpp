// SPDX-License-Identifier: GPL-3.0-or-later
// Copying into an SQLite file: one transaction with a prepared INSERT. A new file is written under
// a name of its own beside the destination and given its name only once complete.
#include "CopyDestination.h"
#include "Exception.h"
#include "QuestionFields.h"
#include "UniqueFd.h"
#include "WriteAccess.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace maaref {

namespace {

// Lets a prepared statement be finalized however the method leaves, including through the throw in
// fail.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Flushes a file or folder to disk; the error number, 0 when done.
int flush(const QString& path, int flags) {
    // O_CLOEXEC keeps the descriptor from a program started meanwhile. errno is read straight
    // after the failing call, before anything else can change it.
    const UniqueFd fd(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC));
    if (!fd)
        return errno;
    return ::fsync(fd.get()) == 0 ? 0 : errno;
}

// Writes the question table into an SQLite file in one transaction. With create_ set, the rows go
// into a temporary file beside path_ that publish renames to path_ only after COMMIT. Until then
// the destructor removes that file and its journal, so a failed copy leaves no half-made file
// under the destination's name.
class SqliteDestination : public CopyDestination {
public:
    SqliteDestination(QString path, bool create) : path_(std::move(path)), create_(create) {}
    ~SqliteDestination() override {
        close();
        // publish clears working_, so a name still held here belongs to a file that was never
        // published.
        if (!working_.isEmpty()) {
            QFile::remove(working_);
            QFile::remove(working_ + QStringLiteral("-journal"));
        }
    }

    qint64 write(RecordFeed& feed, bool replace) override {
        QString file = path_;
        if (create_) {
            // An empty file is a new SQLite database; made under a name nobody else uses.
            const QFileInfo info(path_);
            // The temporary file is made in the destination's own folder, so the later rename
            // stays on one file system. Example: for /data/q.db it is /data/.q.db.copy- followed
            // by six random characters.
            QByteArray pattern = QFile::encodeName(
                info.dir().filePath(QStringLiteral(".%1.copy-XXXXXX").arg(info.fileName())));
            const UniqueFd fd(::mkstemp(pattern.data()));
            if (!fd)
                throw EOleException(
                    QCoreApplication::translate("CopyToSqlite", "%1: the new file cannot be made: %2")
                        .arg(path_, describeWriteError(errno)));
            working_ = QFile::decodeName(pattern);
            ::fchmod(fd.get(), 0644 & ~currentUmask());
            file = working_;
        }
        // Without SQLITE_OPEN_CREATE the file must already exist. For a new database this is the
        // empty file made above, which SQLite takes as an empty database.
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            fail(QCoreApplication::translate("CopyToSqlite", "cannot be opened"));
        // Waits up to 3000 ms for another program's lock before a statement fails with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 3000);
        // IMMEDIATE takes the write lock at once, so a file another writer holds fails here,
        // before anything is read or changed.
        run("BEGIN IMMEDIATE", QCoreApplication::translate("CopyToSqlite", "cannot be written"));
        const QString table = prepareTable(feed, replace);
        const OtherColumns others = matchOtherColumns(feed, DatabaseKind::Sqlite, columns_, [this](int c) {
            return computed_.at(c)
                       ? QCoreApplication::translate("CopyDestination", "computed by the destination")
                       : QString();
        });
        report_ << others.report;
        // names and places grow in the same loop, so parameters 5 onward meet the columns in the
        // order of others.at, which is also the order the binding loop below follows.
        QString names = QStringLiteral("kholase, porsesh, pasokh, pavaraghi");
        QString places = QStringLiteral("?, ?, ?, ?");
        for (const int c : others.at)
            if (c >= 0) {
                names += QStringLiteral(", \"%1\"")
                             .arg(QString(columns_.at(c)).replace(u'"', QStringLiteral("\"\"")));
                places += QStringLiteral(", ?");
            }
        Statement insert =
            prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, names, places));
        QuestionRecord record;
        qint64 written = 0;
        while (feed.next(record)) {
            // Parameters are numbered from 1, so the four question fields take 1 to 4.
            for (int f = 0; f < 4; ++f) bind(insert.get(), f + 1, record[size_t(f)]);
            int at = 5;
            for (qsizetype o = 0; o < others.at.size(); ++o)
                if (others.at.at(o) >= 0)
                    bind(insert.get(), at++, feed.others().at(o));
            // A failing row ends the copy through the throw in fail. The transaction is never
            // committed, so the rows already inserted are not kept.
            if (sqlite3_step(insert.get()) != SQLITE_DONE)
                fail(QCoreApplication::translate("CopyToSqlite", "record %1 cannot be written")
                         .arg(written + 1));
            // Reset lets the same prepared INSERT run for the next record. Every parameter is
            // bound again before the next step.
            sqlite3_reset(insert.get());
            ++written;
        }
        // The INSERT is finalized before the indexes are made and the transaction is committed.
        insert.reset();
        // The source's indexes, once the rows are in (quicker than keeping them up row by row).
        for (const QString& index : std::as_const(indexes_))
            if (!runFirstStatement(index))
                report_ << QCoreApplication::translate("CopyToSqlite",
                                                       "an index of the source was not made: %1 (%2)")
                               .arg(index, QString::fromUtf8(sqlite3_errmsg(db_)));
        run("COMMIT", QCoreApplication::translate("CopyToSqlite", "the records cannot be kept"));
        // The connection is closed before publish, so no handle stays open on the file when it
        // gets its name.
        close();
        if (create_)
            publish();
        return written;
    }

private:
    // The umask can only be read by setting it, so it is set to 0 and at once put back.
    static mode_t currentUmask() {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }

    // The question table: found (its name as the file spells it) or made (as an SQLite source's
    // table was made, when it is one); emptied when asked. Notes its columns.
    QString prepareTable(const RecordFeed& feed, bool replace) {
        // COLLATE NOCASE finds the table however its name is cased, e.g. table1. A view of that
        // name is found too, so that it can be refused below instead of written into.
        const QString findSql = QStringLiteral(
            "SELECT name, type FROM sqlite_schema WHERE name = 'Table1' COLLATE NOCASE AND type IN ('table', "
            "'view')");
        Statement find = prepare(findSql);
        // When nothing is found, a table is made and looked up again, so table always holds the
        // name as the file spells it.
        if (sqlite3_step(find.get()) != SQLITE_ROW) {
            find.reset();
            makeTable(feed);
            find = prepare(findSql);
            if (sqlite3_step(find.get()) != SQLITE_ROW)
                fail(QCoreApplication::translate("CopyToSqlite", "the table %1 cannot be made")
                         .arg(QStringLiteral("Table1")));
        }
        const QString table =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(find.get(), 0)));
        if (qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(find.get(), 1)), "view") == 0)
            throw EOleException(QCoreApplication::translate(
                                    "CopyToSqlite", "%1: %2 is a view, not a table; nothing was copied")
                                    .arg(path_, table));
        find.reset();
        // Column 1 of table_xinfo is the column's name and column 6 its hidden flag, which is
        // nonzero for generated columns. columns_ and computed_ stay index for index.
        Statement info = prepare(QStringLiteral("PRAGMA table_xinfo(\"%1\")").arg(table));
        while (sqlite3_step(info.get()) == SQLITE_ROW) {
            columns_ << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)));
            computed_ << (sqlite3_column_int(info.get(), 6) != 0);
        }
        requireQuestionFields(columns_, path_, table);
        Statement count = prepare(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table));
        if (sqlite3_step(count.get()) != SQLITE_ROW)
            fail(QCoreApplication::translate("CopyToSqlite", "cannot be read"));
        const qint64 records = sqlite3_column_int64(count.get(), 0);
        // With records and no replace the copy stops before changing anything. With replace the
        // DELETE is part of the open transaction, so a later failure restores the old rows.
        if (records > 0 && !replace)
            throw EOleException(holdsRecordsMessage(path_, table, records));
        if (records > 0)
            run(QStringLiteral("DELETE FROM \"%1\"").arg(table).toUtf8().constData(),
                QCoreApplication::translate("CopyToSqlite", "its records cannot be deleted"));
        return table;
    }

    // Table1 as the source's table was made, with its indexes to follow the rows; else the
    // question fields with a key.
    void makeTable(const RecordFeed& feed) {
        // Only an SQLite source's definition is used; any other kind of feed gets the plain table
        // below.
        const QStringList definition =
            feed.kind() == DatabaseKind::Sqlite ? feed.definition() : QStringList();
        if (!definition.isEmpty()) {
            // The source's CREATE TABLE comes first in the definition. Its indexes are kept for
            // after the rows, and only when that table could be made.
            if (runFirstStatement(definition.first())) {
                indexes_ = definition.mid(1);
                return;
            }
            report_ << QCoreApplication::translate("CopyToSqlite",
                                                   "the source's table could not be made as it was (%1); "
                                                   "Table1 was made with the question fields only")
                           .arg(QString::fromUtf8(sqlite3_errmsg(db_)));
        }
        // ID INTEGER PRIMARY KEY is SQLite's rowid, so each inserted record gets its number
        // without ID being bound.
        run("CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, kholase TEXT, porsesh TEXT, pasokh TEXT, "
            "pavaraghi TEXT)",
            QCoreApplication::translate("CopyToSqlite", "the table %1 cannot be made")
                .arg(QStringLiteral("Table1")));
    }

    // Runs the first statement of `sql` from the source's schema, never what may follow it there
    // (a schema entry is one statement; anything after it is not ours to run). False when it fails.
    bool runFirstStatement(const QString& sql) {
        sqlite3_stmt* statement = nullptr;
        // sqlite3_prepare_v2 compiles only the first statement, and the tail argument is null, so
        // the rest of sql is dropped. statement stays null when sql holds no statement, such as
        // only whitespace or a comment, and that counts as failure.
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK ||
            !statement)
            return false;
        const int done = sqlite3_step(statement);
        sqlite3_finalize(statement);
        // Only SQLITE_DONE counts as success, so a statement that yields rows does not.
        return done == SQLITE_DONE;
    }

    // Picks the SQLite storage class from the QVariant's type. SQLITE_TRANSIENT makes SQLite copy
    // the data, which the local bytes and text need because they are freed on return.
    static void bind(sqlite3_stmt* statement, int at, const QVariant& value) {
        if (value.isNull()) {
            sqlite3_bind_null(statement, at);
            return;
        }
        switch (value.typeId()) {
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                sqlite3_bind_blob64(statement, at, bytes.constData(), sqlite3_uint64(bytes.size()),
                                    SQLITE_TRANSIENT);
                return;
            }
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                // All four integer types are bound as 64-bit integers through toLongLong.
                sqlite3_bind_int64(statement, at, value.toLongLong());
                return;
            case QMetaType::Double:
                sqlite3_bind_double(statement, at, value.toDouble());
                return;
            default: {
                const QString text = value.toString();
                // Any other type is bound as its string in UTF-16. The length is given in bytes,
                // two per UTF-16 unit.
                sqlite3_bind_text16(statement, at, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
            }
        }
    }

    Statement prepare(const QString& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            fail(QCoreApplication::translate("CopyToSqlite", "cannot be read"));
        return Statement(statement);
    }

    void run(const char* sql, const QString& what) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(what);
    }

    // The extended error code is masked to its primary code, e.g. SQLITE_BUSY_SNAPSHOT becomes
    // SQLITE_BUSY. db_ is null only when open could not get a handle at all, hence the
    // out-of-memory cause.
    [[noreturn]] void fail(const QString& what) {
        const int code = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_CANTOPEN;
        QString cause = db_ ? QString::fromUtf8(sqlite3_errmsg(db_))
                            : QCoreApplication::translate("CopyToSqlite", "out of memory");
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            cause = QCoreApplication::translate(
                "CopyToSqlite", "another program holds the file locked; try again once it is done");
        else if (code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_PERM) {
            // For access errors, the reason whyNotWritable finds for path_ replaces SQLite's
            // message when there is one.
            const QString why = whyNotWritable(path_);
            if (!why.isEmpty())
                cause = why;
        } else if (code == SQLITE_FULL)
            cause = QCoreApplication::translate("CopyToSqlite", "the disk is full");
        throw EOleException(
            (create_
                 ? QCoreApplication::translate("CopyToSqlite", "%1 (a new file): %2: %3; nothing was copied")
                 : QCoreApplication::translate("CopyToSqlite", "%1: %2: %3; nothing was copied"))
                .arg(path_, what, cause));
    }

    void close() {
        if (db_) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
    }

    // Gives the complete new file its name, unless a file of that name appeared meanwhile.
    void publish() {
        // The file's contents reach the disk before it gets its name, so the name never points at
        // a partly written file.
        int error = flush(working_, O_RDONLY);
        // RENAME_NOREPLACE fails with EEXIST when path_ exists, so a file another program made
        // meanwhile is never overwritten.
        if (error == 0 && ::renameat2(AT_FDCWD, QFile::encodeName(working_).constData(), AT_FDCWD,
                                      QFile::encodeName(path_).constData(), RENAME_NOREPLACE) != 0) {
            error = errno;
            // A file system that cannot rename without replacing: a second name, then the first gone.
            if (error == EINVAL &&
                ::link(QFile::encodeName(working_).constData(), QFile::encodeName(path_).constData()) == 0) {
                error = 0;
                QFile::remove(working_);
            } else if (error == EINVAL) {
                error = errno;
            }
        }
        if (error == EEXIST)
            throw EOleException(QCoreApplication::translate(
                                    "CopyToSqlite",
                                    "%1: another program made a file of that name meanwhile; nothing was "
                                    "copied")
                                    .arg(path_));
        if (error != 0)
            throw EOleException(QCoreApplication::translate(
                                    "CopyToSqlite", "%1: the new file cannot be made: %2; nothing was copied")
                                    .arg(path_, describeWriteError(error)));
        // Cleared so the destructor no longer removes the now published file.
        working_.clear();
        // The folder is flushed so that the new entry survives a crash. Its result is not checked,
        // since the file is already in place.
        flush(QFileInfo(path_).absolutePath(), O_RDONLY | O_DIRECTORY);
    }

    QString path_;
    // True when path_ did not exist and a new file is made beside it.
    bool create_;
    QString working_;  // the new file while it is written
    sqlite3* db_ = nullptr;
    QStringList columns_;     // of the destination's table
    QVector<bool> computed_;  // by column: generated by the file itself
    QStringList indexes_;     // the source's, made once the rows are in
};

}  // namespace

std::unique_ptr<CopyDestination> sqliteDestination(const QString& path, bool create) {
    return std::make_unique<SqliteDestination>(path, create);
}

}  // namespace maaref
