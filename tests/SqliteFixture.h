// Builds small SQLite question databases for tests and reads them back, as another program would.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>
#include <sqlite3.h>
#include <stdexcept>

namespace fixture {

// The four column values of one Table1 record, in the order writeDatabase binds them; a null
// QVariant is stored as SQL NULL, any other value as its text.
struct Row {
    QVariant kholase, porsesh, pasokh, pavaraghi;
};

// A second connection to the file, standing for another program.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path) {
        // Opens read-write and creates the file when absent, so writeDatabase can start from a
        // path where nothing exists yet; this is a connection separate from the program under
        // test.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open fixture");
    }
    ~OtherProgram() { sqlite3_close_v2(db_); }
    // Copying is deleted so exactly one object owns and closes the sqlite3 handle.
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Runs SQL with positional text parameters.
    void exec(const QString& sql, const QVariantList& params = {}) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        // Parameters are bound by 1-based position, so params.at(0) fills the first ?, e.g.
        // {QVariant(), "x"} binds NULL then "x"; a non-null value of any type is bound as its
        // toString() text.
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params.at(i);
            if (v.isNull()) {
                sqlite3_bind_null(stmt, i + 1);
            } else {
                const QString s = v.toString();
                // The length is in bytes (two per UTF-16 unit), and SQLITE_TRANSIENT makes SQLite
                // copy the text because s is destroyed at the end of this loop pass.
                sqlite3_bind_text16(stmt, i + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
            }
        }
        int rc;
        // Steps until no row comes, so a SELECT runs to its end with its rows discarded; rc then
        // tells SQLITE_DONE apart from an error.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        // The statement is finalized before the check, so it is freed on failure as well; the
        // message is then read from the connection.
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

    // Every value of one column in rowid order (null QVariant for NULL).
    QVariantList column(const QString& name) {
        QVariantList out;
        sqlite3_stmt* stmt = nullptr;
        // The name is double-quoted so SQLite takes it as an identifier; rowid order is the order
        // writeDatabase inserted the rows.
        const QByteArray sql = QStringLiteral("SELECT \"%1\" FROM Table1 ORDER BY rowid").arg(name).toUtf8();
        sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // NULL is tested first because the text functions give a null pointer for NULL, which
            // would make NULL and an empty string look alike; bytes16 / 2 is the count of UTF-16
            // units.
            if (sqlite3_column_type(stmt, 0) == SQLITE_NULL)
                out.append(QVariant());
            else
                out.append(QString(static_cast<const QChar*>(sqlite3_column_text16(stmt, 0)),
                                   sqlite3_column_bytes16(stmt, 0) / 2));
        }
        sqlite3_finalize(stmt);
        return out;
    }

    QString integrity() {
        sqlite3_stmt* stmt = nullptr;
        // Only the first result row is read, which SQLite gives as "ok" for a sound file.
        sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &stmt, nullptr);
        QString result;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return result;
    }

private:
    sqlite3* db_ = nullptr;
};

// row("t3") gives "t3", "t3 question", "t3 answer", "t3 sources".
inline Row row(const QString& title) {
    return {title, title + QStringLiteral(" question"), title + QStringLiteral(" answer"),
            title + QStringLiteral(" sources")};
}

// rows(3) gives the rows for t1, t2, t3; a count of zero or less gives none.
inline QVector<Row> rows(int count) {
    QVector<Row> out;
    for (int i = 1; i <= count; ++i)
        out.append(row(QStringLiteral("t%1").arg(i)));
    return out;
}

// Writes a database with `Table1` holding `rows` to `path`.
inline void writeDatabase(const QString& path, const QVector<Row>& content,
                          const QString& createSql = QStringLiteral(
                              "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, kholase TEXT(255), "
                              "porsesh TEXT, pasokh TEXT, pavaraghi TEXT)")) {
    // db is destroyed when the function returns, closing the connection before the program under
    // test opens the file.
    OtherProgram db(path);
    db.exec(createSql);
    // The inserts run in one transaction and are committed together; the CREATE before BEGIN
    // commits on its own.
    db.exec(QStringLiteral("BEGIN"));
    for (const Row& r : content)
        db.exec(QStringLiteral("INSERT INTO Table1 (kholase, porsesh, pasokh, pavaraghi) VALUES (?, ?, ?, ?)"),
                {r.kholase, r.porsesh, r.pasokh, r.pavaraghi});
    db.exec(QStringLiteral("COMMIT"));
}

// A temporary folder, made the current folder while it lives, holding oloom.mdb.
class Folder {
public:
    // The temporary folder becomes current at construction; the destructor body restores the old
    // folder before dir_ is destroyed, so the removed folder is never the current one.
    Folder() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~Folder() { QDir::setCurrent(previous_); }
    QString path(const QString& name = QStringLiteral("oloom.mdb")) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Data Source is the relative name oloom.mdb, so it resolves in the current folder, which a live
// Folder makes the temporary one.
inline const QString kConnectionString =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=oloom.mdb;Persist Security Info=False");

}  // namespace fixture
