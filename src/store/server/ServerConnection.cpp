// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerConnection.h"

#include "Exception.h"
#include "ServerFold.h"
#include "ServerNotices.h"
#include "ServerTable.h"

namespace maaref {

ServerConnection::ServerConnection(const QString& uri) : session_(std::make_shared<PgSession>(uri, true)) {}

std::unique_ptr<TableProvider> ServerConnection::openTable(const QString& tableName) {
    return std::make_unique<ServerTable>(session_, tableName);
}

std::unique_ptr<DatabaseConnection> openServerDatabase(const QString& uri) {
    return std::make_unique<ServerConnection>(uri);
}

bool prepareServer(const QString& uri, const QString& tableName, QStringList& report) {
    auto session = std::make_shared<PgSession>(uri, false);
    const ServerTable table(session, tableName);
    bool complete = true;
    const auto step = [&](const QString& done, const QString& sql) {
        try {
            session->exec(sql, {}, QStringLiteral("cannot %1").arg(done));
            report << QStringLiteral("done: %1").arg(done);
            return true;
        } catch (const EOleException& error) {
            report << QStringLiteral("not done: %1").arg(error.message());
            complete = false;
            return false;
        }
    };
    const PgResult ctype =
        session->exec(QStringLiteral("SELECT datctype FROM pg_database WHERE datname = current_database()"),
                      {}, QStringLiteral("cannot read the database's settings"));
    if (ctype.rows() && (ctype.text(0, 0) == u"C" || ctype.text(0, 0) == u"POSIX"))
        report
            << QStringLiteral(
                   "note: the database's character type is %1, under which the trigram index sees no Persian "
                   "letters; searches stay right but read every row (create the database with "
                   "LC_CTYPE C.UTF-8 or another UTF-8 locale)")
                   .arg(ctype.text(0, 0));
    // Building a trigram index over long texts goes much faster with room to sort in.
    try {
        session->exec(QStringLiteral("SET maintenance_work_mem = '256MB'"), {}, QStringLiteral("cannot set"));
    } catch (const EOleException&) {
    }
    step(QStringLiteral("create the extension pg_trgm"),
         QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
    // The operator class lives where the extension was put, which need not be on the search path.
    QString trigramOps = QStringLiteral("gin_trgm_ops");
    const PgResult where = session->exec(
        QStringLiteral("SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace "
                       "WHERE e.extname = 'pg_trgm'"),
        {}, QStringLiteral("cannot read the extensions"));
    if (where.rows() == 1)
        trigramOps = quotePgIdentifier(where.text(0, 0)) + QLatin1Char('.') + trigramOps;
    const QString function = table.quotedSchema() + QLatin1Char('.') + ServerFold::functionName();
    if (!step(QStringLiteral("create the folding function %1(text)").arg(function),
              ServerFold::createFunction(table.quotedSchema())))
        return false;
    const QStringList fields{QStringLiteral("kholase"), QStringLiteral("porsesh"), QStringLiteral("pasokh"),
                             QStringLiteral("pavaraghi")};
    for (int c = 0; c < table.columns().size(); ++c) {
        const QString name = table.columns().at(c).name;
        if (!fields.contains(name, Qt::CaseInsensitive))
            continue;
        if (table.hasFoldIndex(c)) {
            report << QStringLiteral("already there: the search index on %1").arg(name);
            continue;
        }
        const QString index =
            (table.tableName() + QLatin1Char('_') + name + QStringLiteral("_fold")).left(63);
        step(QStringLiteral("create the search index %1 on %2").arg(index, name),
             QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin (%3(%4) %5)")
                 .arg(quotePgIdentifier(index), table.quotedTable(), function, quotePgIdentifier(name),
                      trigramOps));
    }
    // Every reader hears of each change as it is saved.
    if (table.keyName().isEmpty()) {
        report << QStringLiteral(
                      "not done: announce the changes to table %1: it has no primary key of one whole-number "
                      "column to name the rows by")
                      .arg(table.tableName());
        complete = false;
    } else if (step(QStringLiteral("create the change notice function %1.%2()")
                        .arg(table.quotedSchema(), ServerNotices::functionName()),
                    ServerNotices::createFunction(table.quotedSchema()))) {
        step(QStringLiteral("create the change notice triggers %1 on %2")
                 .arg(ServerNotices::triggerName(), table.tableName()),
             ServerNotices::createTrigger(table.quotedSchema(), table.quotedTable(),
                                          ServerNotices::channel(table.schemaName(), table.tableName()),
                                          table.keyName()));
    }
    try {  // fresh statistics let the planner choose the new indexes at once; only the owner may
        session->exec(QStringLiteral("ANALYZE %1").arg(table.quotedTable()), {},
                      QStringLiteral("cannot analyse"));
    } catch (const EOleException&) {
    }
    return complete;
}

}  // namespace maaref
