// SPDX-License-Identifier: GPL-3.0-or-later
// A second connection to a SQLite file, standing for another program that writes it behind the
// store's back (or builds it before the store opens it).
#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;

namespace fixture {

class OtherProgram {
public:
    enum class Open { CreateIfMissing, ExistingOnly };

    // Throws std::runtime_error when the file cannot be opened.
    explicit OtherProgram(const QString& path, Open open = Open::CreateIfMissing);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Runs SQL with positional text parameters; throws std::runtime_error with SQLite's message.
    void exec(const QString& sql, const QVariantList& params = {});

    // Every value of one column of Table1 in rowid order (null QVariant for NULL).
    QVariantList column(const QString& name);

    // What PRAGMA integrity_check says first ("ok" for a sound file).
    QString integrity();

private:
    sqlite3* db_ = nullptr;
};

}  // namespace fixture
