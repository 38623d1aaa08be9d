// SPDX-License-Identifier: GPL-3.0-or-later
// A small RAII wrapper over one SQLite connection and its prepared statements.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace maaref {

class SqliteDatabase {
public:
    enum class Access { AsAllowed, ReadOnlyScan };
    // Opens an existing file (never creates one), read-write when the user may write it and its
    // folder, read-only otherwise; or read-only whatever the file allows, for a scan: once
    // mmap_size is set, the pages are read in place from large buffers filled by reads of the
    // file (see SqliteReadAheadVfs.h). Throws EOleException naming the file.
    explicit SqliteDatabase(const QString& path, Access access = Access::AsAllowed);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }
    bool readOnly() const;
    // True when the file is marked read-only now. A file opened for writing may be marked so
    // later; the open handle could still write it, but the user asked for it not to be.
    bool markedReadOnly() const;
    qint64 lastInsertRowId() const;
    int changes() const;

    // Throws EOleException "<file>: <what>: <the cause>" for the given result code.
    [[noreturn]] void fail(int resultCode, const QString& what) const;
    // Why the file cannot be written now, in the user's words.
    QString whyReadOnly() const;
    // While a table is being opened, a lock cannot be waited out by trying again later.
    void setOpening(bool on) { opening_ = on; }

private:
    // The cause behind a result code, as the user can act on it.
    QString describe(int code) const;
    // The immutable mark on the file or its folder, told; empty when neither has it.
    QString immutability() const;
    // What keeps the file from being written, in a few words.
    QString readOnlyCause() const;

    // Called by SQLite while another program holds the lock it needs; 0 gives up.
    static int busy(void* self, int attempts);

    QString path_;
    sqlite3* db_ = nullptr;
    bool opening_ = false;
    QElapsedTimer busySince_;
    // The file opened (device and inode), to tell a file replaced from one moved or deleted.
    quint64 device_ = 0;
    quint64 inode_ = 0;
};

class SqliteStatement {
public:
    SqliteStatement(const SqliteDatabase& db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds by 1-based index; a null QVariant binds NULL, text binds as UTF-8 with its exact
    // length (so embedded NULs survive; a lone surrogate becomes U+FFFD).
    void bind(int index, const QVariant& value);
    // Returns true while a row is ready; throws on an error.
    bool step(const QString& what);
    QVariant column(int index) const;
    int columnCount() const;
    void reset();
    sqlite3_stmt* handle() const { return stmt_; }

private:
    const SqliteDatabase& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A text field's stored bytes as this program reads them: UTF-8, a byte sequence that is not
// UTF-8 read as U+FFFD, a U+FEFF at the start kept as part of the text.
QString decodeStoredText(const char* data, int bytes);

// Quotes an identifier taken from the file's own schema for use in SQL text.
QString quoteIdentifier(const QString& name);

}  // namespace maaref
