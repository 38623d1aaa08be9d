// SPDX-License-Identifier: GPL-3.0-or-later
#include "OtherProgram.h"

#include <sqlite3.h>
#include <QFile>
#include <stdexcept>

namespace fixture {

// Without CreateIfMissing a missing file makes the open fail and the constructor throw; the handle
// is closed first because SQLite can hand one back even when opening fails.
OtherProgram::OtherProgram(const QString& path, Open open) {
    const int flags = SQLITE_OPEN_READWRITE | (open == Open::CreateIfMissing ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db_);
        throw std::runtime_error("cannot open fixture");
    }
}

OtherProgram::~OtherProgram() {
    sqlite3_close_v2(db_);
}

void OtherProgram::exec(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // Only the first statement in sql is compiled and run; any text after it is ignored.
    if (sqlite3_prepare_v2(db_, text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db_));
    // Parameters bind by position from 1, and each non-null value goes in as UTF-16 text from
    // toString(), so a number arrives as text; SQLITE_TRANSIENT makes SQLite copy s before it goes
    // out of scope.
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        if (v.isNull()) {
            sqlite3_bind_null(stmt, i + 1);
        } else {
            const QString s = v.toString();
            sqlite3_bind_text16(stmt, i + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        }
    }
    int rc;
    // Any rows a statement returns are stepped past and dropped; the loop stops at DONE or at the
    // first error.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db_));
}

QVariantList OtherProgram::column(const QString& name) {
    QVariantList out;
    sqlite3_stmt* stmt = nullptr;
    // The name is put between double quotes as an identifier; the UTF-16 byte count halved gives
    // the QChar count.
    const QByteArray sql = QStringLiteral("SELECT \"%1\" FROM Table1 ORDER BY rowid").arg(name).toUtf8();
    sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) == SQLITE_NULL)
            out.append(QVariant());
        else
            out.append(QString(static_cast<const QChar*>(sqlite3_column_text16(stmt, 0)),
                               sqlite3_column_bytes16(stmt, 0) / 2));
    }
    sqlite3_finalize(stmt);
    return out;
}

QString OtherProgram::integrity() {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &stmt, nullptr);
    QString result;
    // Only the first row is read: "ok" for a sound file, otherwise the first problem; empty if no
    // row comes back.
    if (sqlite3_step(stmt) == SQLITE_ROW)
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return result;
}

}  // namespace fixture
