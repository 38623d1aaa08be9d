// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileReader.h"

#include <sqlite3.h>
#include <QFile>

namespace fixture {

FileReader::FileReader(const QString& path) {
    // sqlite3 may hand back a handle even when opening fails, so it is closed and nulled; every
    // reader then returns empty.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

FileReader::~FileReader() {
    // sqlite3_close accepts a null handle, so a failed open needs no check here.
    sqlite3_close(db_);
}

QStringList FileReader::schema() {
    QStringList out;
    if (!db_)
        return out;
    sqlite3_stmt* stmt = nullptr;
    // ORDER BY 1 sorts by the whole line, so two files with the same schema give equal lists.
    sqlite3_prepare_v2(db_,
                       "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_schema ORDER BY 1",
                       -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return out;
}

QByteArray FileReader::bytes(const char* column, qint64 rowid) {
    QByteArray out;
    if (!db_)
        return out;
    sqlite3_stmt* stmt = nullptr;
    // The column name is pasted into the SQL, not bound; CAST to BLOB returns the stored bytes
    // without any text conversion.
    const QByteArray sql = QByteArray("SELECT CAST(") + column + " AS BLOB) FROM Table1 WHERE rowid = ?1";
    sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, rowid);
    // When no row has that rowid, the result stays empty.
    if (sqlite3_step(stmt) == SQLITE_ROW)
        out =
            QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), sqlite3_column_bytes(stmt, 0));
    sqlite3_finalize(stmt);
    return out;
}

QString FileReader::typeAndHex(const char* column, qint64 rowid) {
    QString out;
    if (!db_)
        return out;
    sqlite3_stmt* stmt = nullptr;
    // For example, a text field holding "t1" gives "text 7431".
    const QByteArray sql = QByteArray("SELECT typeof(") + column + ") || ' ' || hex(" + column +
                           ") FROM Table1 WHERE rowid = ?1";
    sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, rowid);
    // A null field reads as "null " with nothing after the space, because hex of null is empty.
    if (sqlite3_step(stmt) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return out;
}

}  // namespace fixture
