// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqliteDatabase.h"

#include "Exception.h"
#include "SqliteReadAheadVfs.h"
#include "StoreWait.h"
#include "WriteAccess.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>

namespace maaref {
namespace {

// How long a write waits for another program's lock before giving up.
constexpr int kBusyTimeoutMs = 3000;
// How often a wait for a lock tries again.
constexpr int kBusyRetryMs = 10;

// A lone surrogate has no UTF-8 form: U+FFFD is stored in its place, and the rest of the text
// stays intact.
QString withoutLoneSurrogates(QString text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i;
        else if (QChar::isSurrogate(u))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

bool markedWritable(const QByteArray& native) {
    struct stat status {};
    return ::stat(native.constData(), &status) == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

}  // namespace

SqliteDatabase::SqliteDatabase(const QString& path, Access access) : path_(path) {
    const QByteArray native = QFile::encodeName(path);
    const QFileInfo info(path);
    // A file marked read-only stays read-only even for an administrator, and a file in a folder
    // we may not write cannot take its rollback journal: both open for reading only.
    const bool writable = access == Access::AsAllowed && markedWritable(native) &&
                          ::access(native.constData(), W_OK) == 0 &&
                          ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) == 0;
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    const char* layer = access == Access::ReadOnlyScan ? sqliteReadAheadVfsName() : nullptr;
    const int rc = sqlite3_open_v2(native.constData(), &db_, flags, layer);
    if (rc != SQLITE_OK) {
        const QString why = describe(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw EOleException(QCoreApplication::translate("SqliteDatabase", "%1: cannot open the database: %2")
                                .arg(path_, why));
    }
    if (struct stat opened{}; ::stat(native.constData(), &opened) == 0) {
        device_ = quint64(opened.st_dev);
        inode_ = quint64(opened.st_ino);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A wait for another program's lock: on the window's thread the window keeps painting
    // meanwhile, and the user's input waits for its end.
    sqlite3_busy_handler(db_, &SqliteDatabase::busy, this);
    // A quoted name that is not a column must be an error, never a string literal: otherwise a
    // column renamed by another program would make a search compare with the column's name.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

int SqliteDatabase::busy(void* self, int attempts) {
    auto* db = static_cast<SqliteDatabase*>(self);
    if (attempts == 0)
        db->busySince_.start();
    if (db->busySince_.elapsed() >= kBusyTimeoutMs)
        return 0;
    StoreWait::pause(kBusyRetryMs);
    return 1;
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close_v2(db_);
}

bool SqliteDatabase::readOnly() const {
    return sqlite3_db_readonly(db_, "main") != 0;
}

bool SqliteDatabase::markedReadOnly() const {
    const QByteArray native = QFile::encodeName(path_);
    // A file that is gone is left to SQLite, which refuses to write a moved or deleted file.
    return QFileInfo::exists(path_) && !markedWritable(native);
}

qint64 SqliteDatabase::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}
int SqliteDatabase::changes() const {
    return sqlite3_changes(db_);
}

void SqliteDatabase::fail(int resultCode, const QString& what) const {
    // The file, the step that failed, then why.
    throw EOleException(
        QCoreApplication::translate("SqliteDatabase", "%1: %2: %3").arg(path_, what, describe(resultCode)));
}

QString SqliteDatabase::immutability() const {
    if (markedImmutable(path_))
        return QCoreApplication::translate(
            "SqliteDatabase",
            "the database file is marked immutable (chattr +i), so no program may change it; to save "
            "changes, "
            "remove the mark (chattr -i, as administrator)");
    if (markedImmutable(QFileInfo(path_).absolutePath()))
        return QCoreApplication::translate(
            "SqliteDatabase",
            "the folder of the database file is marked immutable (chattr +i), so the journal that keeps each "
            "save safe cannot be made there; to save changes, remove the mark (chattr -i, as administrator)");
    return {};
}

QString SqliteDatabase::readOnlyCause() const {
    const QFileInfo info(path_);
    if (markedImmutable(path_))
        return QCoreApplication::translate("SqliteDatabase",
                                           "the database file is marked immutable (chattr +i)");
    if (markedImmutable(info.absolutePath()))
        return QCoreApplication::translate("SqliteDatabase",
                                           "the folder of the database file is marked immutable (chattr +i)");
    if (info.exists() && !markedWritable(QFile::encodeName(path_)))
        return QCoreApplication::translate("SqliteDatabase", "the database file is read-only");
    if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
        return QCoreApplication::translate("SqliteDatabase",
                                           "the folder of the database file cannot be written");
    return QCoreApplication::translate("SqliteDatabase", "the database file is read-only");
}

QString SqliteDatabase::whyReadOnly() const {
    if (const QString immutable = immutability(); !immutable.isEmpty())
        return immutable;
    if (readOnly() && ::access(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(), W_OK) != 0)
        return QCoreApplication::translate(
            "SqliteDatabase",
            "the folder of the database file cannot be written, so the file was opened for reading only");
    return QCoreApplication::translate("SqliteDatabase",
                                       "the database file cannot be written (it is read-only)");
}

QString SqliteDatabase::describe(int code) const {
    if (code == SQLITE_READONLY_DBMOVED) {
        struct stat there {};
        if (::stat(QFile::encodeName(path_).constData(), &there) == 0 &&
            (quint64(there.st_dev) != device_ || quint64(there.st_ino) != inode_))
            return QCoreApplication::translate(
                "SqliteDatabase", "the database file was replaced by another file while it was open");
        return QCoreApplication::translate("SqliteDatabase",
                                           "the database file was moved or deleted while it was open");
    }
    if (code == SQLITE_READONLY_ROLLBACK) {
        // Opened for reading only, the file cannot be brought back to its last saved state.
        return QCoreApplication::translate(
                   "SqliteDatabase",
                   "a program stopped in the middle of saving and left its journal (%1-journal), which must "
                   "be "
                   "played back into the file before it can be read; that needs writing, but %2. Allow "
                   "writing "
                   "there (or copy the file with its journal to a folder that can be written), then start "
                   "this "
                   "program again")
            .arg(QFileInfo(path_).fileName(), readOnlyCause());
    }
    if (code == SQLITE_READONLY_DIRECTORY)
        return QCoreApplication::translate("SqliteDatabase",
                                           "the folder of the database file cannot be written");
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            if (opening_)
                return QCoreApplication::translate(
                    "SqliteDatabase",
                    "the database is locked by another program, so it could not be opened; close that "
                    "program, "
                    "then start this program again");
            return QCoreApplication::translate(
                "SqliteDatabase", "the database is locked by another program; try again in a moment");
        case SQLITE_NOTADB:
            return QCoreApplication::translate("SqliteDatabase",
                                               "the file is not a database this program can read");
        case SQLITE_CORRUPT:
            return QCoreApplication::translate("SqliteDatabase", "the database file is damaged (%1)")
                .arg(QString::fromUtf8(sqlite3_errstr(code)));
        case SQLITE_FULL:
            return QCoreApplication::translate("SqliteDatabase", "the disk is full");
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            // A write refused because of a mark SQLite knows nothing about reads as an I/O error.
            if (const QString immutable = immutability(); !immutable.isEmpty())
                return immutable;
            if ((code & 0xFF) == SQLITE_READONLY)
                return QCoreApplication::translate("SqliteDatabase",
                                                   "the database file cannot be written (it is read-only)");
            break;
        default:
            break;
    }
    if (db_ && sqlite3_errcode(db_) == code)
        return QString::fromUtf8(sqlite3_errmsg(db_));
    return QString::fromUtf8(sqlite3_errstr(code));
}

SqliteStatement::SqliteStatement(const SqliteDatabase& db, const QString& sql) : db_(db) {
    const StoreWait::Scope mayWait;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        db.fail(rc, QCoreApplication::translate("SqliteDatabase", "cannot read the table"));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::bind(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt_, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            default: {
                // As UTF-8, the file's own encoding: SQLite's UTF-16 input would take a leading
                // U+FEFF for a byte-order mark and drop it, and a leading U+FFFE for a swapped one
                // and turn every character of the text around.
                const QByteArray text = withoutLoneSurrogates(value.toString()).toUtf8();
                rc = sqlite3_bind_text64(stmt_, index, text.constData(), sqlite3_uint64(text.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
        }
    }
    if (rc != SQLITE_OK)
        db_.fail(rc, QCoreApplication::translate("SqliteDatabase", "cannot pass a value"));
}

bool SqliteStatement::step(const QString& what) {
    int rc = SQLITE_OK;
    {
        const StoreWait::Scope mayWait;
        rc = sqlite3_step(stmt_);
    }
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(stmt_);
    db_.fail(rc, what);
}

QVariant SqliteStatement::column(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(stmt_, index)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, index));
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
            return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, index)));
        }
        default: {
            // As UTF-8 too: SQLite's conversion to UTF-16 would read U+FFFE and U+FFFF as U+FFFD.
            // A U+FEFF at the start is part of the text, not a byte-order mark to drop.
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
            return QVariant(decodeStoredText(data, sqlite3_column_bytes(stmt_, index)));
        }
    }
}

QString decodeStoredText(const char* data, int bytes) {
    if (!data || bytes <= 0)
        return QString::fromLatin1("");
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return QString(utf8(QByteArrayView(data, bytes)));
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

}  // namespace maaref
