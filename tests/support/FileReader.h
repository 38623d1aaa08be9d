// SPDX-License-Identifier: GPL-3.0-or-later
// Reads what a SQLite file holds, read-only and past the store: the schema and a field's stored
// form. A file that cannot be opened reads as empty.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace fixture {

class FileReader {
public:
    explicit FileReader(const QString& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Every table, index, view and trigger: type, name and SQL, one line each, sorted.
    QStringList schema();
    // The bytes `column` of the Table1 row with `rowid` holds, read past any conversion.
    QByteArray bytes(const char* column, qint64 rowid);
    // The storage class and the hexadecimal bytes of that field, as in "text 7431".
    QString typeAndHex(const char* column, qint64 rowid);

private:
    sqlite3* db_ = nullptr;
};

}  // namespace fixture
