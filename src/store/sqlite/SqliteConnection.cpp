// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqliteConnection.h"

#include "SqliteTable.h"

namespace maaref {

std::unique_ptr<TableProvider> SqliteConnection::openTable(const QString& tableName) {
    // Each table opened here is given this connection's one shared SqliteDatabase, not a database
    // of its own.
    return std::make_unique<SqliteTable>(db_, tableName);
}

}  // namespace maaref
