// SPDX-License-Identifier: GPL-3.0-or-later
// Builds small SQLite question databases for tests and reads them back, as another program would.
#pragma once

#include "OtherProgram.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

namespace fixture {

struct Row {
    QVariant kholase, porsesh, pasokh, pavaraghi;
};

inline Row row(const QString& title) {
    return {title, title + QStringLiteral(" question"), title + QStringLiteral(" answer"),
            title + QStringLiteral(" sources")};
}

inline QVector<Row> rows(int count) {
    QVector<Row> out;
    for (int i = 1; i <= count; ++i) out.append(row(QStringLiteral("t%1").arg(i)));
    return out;
}

// Writes a database with `Table1` holding `rows` to `path`.
inline void writeDatabase(const QString& path, const QVector<Row>& content,
                          const QString& createSql = QStringLiteral(
                              "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, kholase TEXT(255), "
                              "porsesh TEXT, pasokh TEXT, pavaraghi TEXT)")) {
    OtherProgram db(path);
    db.exec(createSql);
    db.exec(QStringLiteral("BEGIN"));
    for (const Row& r : content)
        db.exec(
            QStringLiteral("INSERT INTO Table1 (kholase, porsesh, pasokh, pavaraghi) VALUES (?, ?, ?, ?)"),
            {r.kholase, r.porsesh, r.pasokh, r.pavaraghi});
    db.exec(QStringLiteral("COMMIT"));
}

// A temporary folder, made the current folder while it lives, holding oloom.mdb.
class Folder {
public:
    Folder() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~Folder() { QDir::setCurrent(previous_); }
    QString path(const QString& name = QStringLiteral("oloom.mdb")) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

inline const QString kConnectionString =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=oloom.mdb;Persist Security Info=False");

}  // namespace fixture
