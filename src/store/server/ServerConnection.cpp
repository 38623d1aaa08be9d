// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerConnection.h"

#include "Exception.h"
#include "QuestionFields.h"
#include "ServerFold.h"
#include "ServerNotices.h"
#include "ServerTable.h"

#include <QCoreApplication>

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
    // Each step is named by what it does ("create the extension pg_trgm"), in the report's lines
    // and in the message when it fails.
    const auto step = [&](const QString& done, const QString& sql) {
        try {
            //: %1 names a step, as "create the extension pg_trgm".
            session->exec(sql, {}, QCoreApplication::translate("ServerConnection", "cannot %1").arg(done));
            //: %1 names a step, as "create the extension pg_trgm".
            report << QCoreApplication::translate("ServerConnection", "done: %1").arg(done);
            return true;
        } catch (const EOleException& error) {
            //: %1 is the message of the step's failure.
            report << QCoreApplication::translate("ServerConnection", "not done: %1").arg(error.message());
            complete = false;
            return false;
        }
    };
    const PgResult ctype = session->exec(
        QStringLiteral("SELECT datctype FROM pg_database WHERE datname = current_database()"), {},
        QCoreApplication::translate("ServerConnection", "cannot read the database's settings"));
    if (ctype.rows() && (ctype.text(0, 0) == u"C" || ctype.text(0, 0) == u"POSIX"))
        report
            << QCoreApplication::translate(
                   "ServerConnection",
                   "note: the database's character type is %1, under which the trigram index sees no Persian "
                   "letters; searches stay right but read every row (create the database with "
                   "LC_CTYPE C.UTF-8 or another UTF-8 locale)")
                   .arg(ctype.text(0, 0));
    // Building a trigram index over long texts goes much faster with room to sort in.
    try {
        session->exec(QStringLiteral("SET maintenance_work_mem = '256MB'"), {}, QStringLiteral("cannot set"));
    } catch (const EOleException&) {
    }
    step(QCoreApplication::translate("ServerConnection", "create the extension pg_trgm"),
         QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
    // The operator class lives where the extension was put, which need not be on the search path.
    QString trigramOps = QStringLiteral("gin_trgm_ops");
    const PgResult where = session->exec(
        QStringLiteral("SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace "
                       "WHERE e.extname = 'pg_trgm'"),
        {}, QCoreApplication::translate("ServerConnection", "cannot read the extensions"));
    if (where.rows() == 1)
        trigramOps = quotePgIdentifier(where.text(0, 0)) + QLatin1Char('.') + trigramOps;
    const QString function = table.quotedSchema() + QLatin1Char('.') + ServerFold::functionName();
    if (!step(QCoreApplication::translate("ServerConnection", "create the folding function %1(text)")
                  .arg(function),
              ServerFold::createFunction(table.quotedSchema())))
        return false;
    QVector<int> questionColumns;
    for (int c = 0; c < table.columns().size(); ++c)
        if (isQuestionField(table.columns().at(c).name))
            questionColumns << c;

    // A stored folded copy of each field, kept by the server on every change: the search then
    // reads the folded text instead of folding every candidate row again. One ALTER TABLE for all
    // of them, since each rewrites the table; lz4 where the server has it, which unpacks faster.
    QVector<int> missing;
    for (const int c : questionColumns)
        if (!table.hasFoldedCopy(c))
            missing << c;
    const auto addCopies = [&](const QString& compression) {
        QStringList additions;
        for (const int c : missing) {
            const QString name = table.columns().at(c).name;
            additions << QStringLiteral(
                             "ADD COLUMN IF NOT EXISTS %1 text%2 GENERATED ALWAYS AS (%3(%4)) STORED")
                             .arg(quotePgIdentifier(ServerFold::foldedColumnName(name)), compression,
                                  function, quotePgIdentifier(name));
        }
        return QStringLiteral("ALTER TABLE %1 %2")
            .arg(table.quotedTable(), additions.join(QStringLiteral(", ")));
    };
    bool copies = missing.isEmpty();
    if (!missing.isEmpty()) {
        const QString done =
            QCoreApplication::translate("ServerConnection", "add the folded copies of the question fields");
        try {
            session->exec(addCopies(QStringLiteral(" COMPRESSION lz4")), {},
                          QCoreApplication::translate("ServerConnection", "cannot %1").arg(done));
            report << QCoreApplication::translate("ServerConnection", "done: %1").arg(done);
            copies = true;
        } catch (const EOleException&) {
            copies = step(done, addCopies(QString()));
        }
    } else {
        report << QCoreApplication::translate("ServerConnection",
                                              "already there: the folded copies of the question fields");
    }
    const ServerTable again(session, tableName);  // sees the copies just added
    for (const int c : questionColumns) {
        const QString name = again.columns().at(c).name;
        if (copies ? again.hasIndexOnFoldedCopy(c) : again.hasFoldIndex(c)) {
            report << QCoreApplication::translate("ServerConnection", "already there: the search index on %1")
                          .arg(name);
            continue;
        }
        const QString copy = ServerFold::foldedColumnName(name);
        const QString index =
            (table.tableName() + QLatin1Char('_') + (copies ? copy : name + QStringLiteral("_fold")))
                .left(63);
        const QString indexed = copies ? quotePgIdentifier(copy)
                                       : QStringLiteral("%1(%2)").arg(function, quotePgIdentifier(name));
        step(QCoreApplication::translate("ServerConnection", "create the search index %1 on %2")
                 .arg(index, name),
             QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin (%3 %4)")
                 .arg(quotePgIdentifier(index), table.quotedTable(), indexed, trigramOps));
    }
    // The index on the folding function that an earlier version made is not used once the
    // folded copy has its own.
    if (copies)
        for (const int c : questionColumns) {
            const QString old =
                (table.tableName() + QLatin1Char('_') + table.columns().at(c).name + QStringLiteral("_fold"))
                    .left(63);
            const PgResult ours = session->exec(
                QStringLiteral("SELECT 1 FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                               "WHERE i.indrelid = $1::regclass AND c.relname = $2 "
                               "AND pg_get_indexdef(i.indexrelid) LIKE $3"),
                {table.quotedTable(), old,
                 QStringLiteral("%") + ServerFold::functionName() + QStringLiteral("(%")},
                QCoreApplication::translate("ServerConnection", "cannot read the indexes"));
            if (ours.rows() == 1)
                step(QCoreApplication::translate("ServerConnection", "remove the older search index %1")
                         .arg(old),
                     QStringLiteral("DROP INDEX %1.%2").arg(table.quotedSchema(), quotePgIdentifier(old)));
        }
    // Every reader hears of each change as it is saved.
    if (table.keyName().isEmpty()) {
        report << QCoreApplication::translate(
                      "ServerConnection",
                      "not done: announce the changes to table %1: it has no primary key of one whole-number "
                      "column to name the rows by")
                      .arg(table.tableName());
        complete = false;
    } else if (step(QCoreApplication::translate("ServerConnection",
                                                "create the change notice function %1.%2()")
                        .arg(table.quotedSchema(), ServerNotices::functionName()),
                    ServerNotices::createFunction(table.quotedSchema()))) {
        step(QCoreApplication::translate("ServerConnection", "create the change notice triggers %1 on %2")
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
