// SPDX-License-Identifier: GPL-3.0-or-later
// An open SQLite database file, the writable default format.
#pragma once

#include "Provider.h"
#include "SqliteDatabase.h"

#include <memory>

namespace maaref {

class SqliteConnection : public DatabaseConnection {
public:
    explicit SqliteConnection(const QString& path) : db_(std::make_shared<SqliteDatabase>(path)) {}
    QString fileName() const override { return db_->path(); }
    std::unique_ptr<TableProvider> openTable(const QString& tableName) override;

private:
    std::shared_ptr<SqliteDatabase> db_;
};

}  // namespace maaref
