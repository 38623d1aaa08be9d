// SPDX-License-Identifier: GPL-3.0-or-later
// A database on a PostgreSQL server, opened from a libpq URI.
#pragma once

#include "PgSession.h"
#include "Provider.h"

#include <QStringList>
#include <memory>

namespace maaref {

class ServerConnection : public DatabaseConnection {
public:
    // Connects (asking for a password through ServerLogin's prompt when the server wants one that
    // libpq did not find). Throws EOleException naming the server and the cause.
    explicit ServerConnection(const QString& uri);
    QString fileName() const override { return session_->name(); }
    std::unique_ptr<TableProvider> openTable(const QString& tableName) override;

private:
    std::shared_ptr<PgSession> session_;
};

std::unique_ptr<DatabaseConnection> openServerDatabase(const QString& uri);

// Sets a server's table up for fast folded searches and for readers to see each other's changes, as
// far as the role may: the pg_trgm extension, the folding function beside the table, a trigram
// index on the folded text of each question field, and the triggers that announce every change.
// Each line of `report` says what was done, found already there, or could not be done and why.
// Returns false when something could not be done. Throws EOleException when the server or the
// table cannot be reached at all.
bool prepareServer(const QString& uri, const QString& tableName, QStringList& report);

}  // namespace maaref
