// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerKeySearch.h"

#include "PgSession.h"
#include "ServerFold.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace maaref {

ServerKeySearch::ServerKeySearch(std::shared_ptr<PgSession> session, Target target, FilterExpression filter)
    : session_(std::move(session)), target_(std::move(target)), filter_(std::move(filter)) {}

RowKey ServerKeySearch::keyOfRowPlace(const QString& ctid) {
    // "(block,offset)"
    const qsizetype comma = ctid.indexOf(u',');
    const qint64 block = ctid.mid(1, comma - 1).toLongLong();
    const qint64 offset = ctid.mid(comma + 1, ctid.size() - comma - 2).toLongLong();
    return (block << 16) | offset;
}

std::vector<RowKey> ServerKeySearch::run(SearchControl& control) {
    // A connection of this search's own, so that the table goes on serving the window.
    std::unique_ptr<PgSession> owned = session_->another();
    PgSession* session = owned.get();
    const auto keep = qScopeGuard([&] { session_->giveBack(std::move(owned)); });
    const QString what = QCoreApplication::translate("ServerKeySearch", "cannot search the records of %1")
                             .arg(target_.tableName);
    std::vector<RowKey> keys;
    const auto keyOf = [this](const PgResult& row) {
        return target_.byRowPlace ? keyOfRowPlace(row.text(0, 0)) : row.integer(0, 0);
    };
    const auto stop = [&control] { return control.stopRequested(); };

    // The stored folded copy is read as it is (no folding per row on the server), so a part of
    // any length can be looked for in it; the folding function is worth calling only where its
    // trigram index narrows the rows first.
    const bool stored = !target_.foldedColumn.isEmpty();
    const ServerFold::Plan plan = ServerFold::plan(filter_.pattern(), stored ? 1 : 3);
    if ((stored || !target_.foldFunction.isEmpty()) && !plan.parts.isEmpty()) {
        const QString folded = stored ? target_.foldedColumn
                                      : QStringLiteral("%1(%2)").arg(target_.foldFunction, target_.column);
        QStringList conditions;
        QVector<QVariant> parameters;
        for (const QString& part : plan.parts) {
            parameters.append(part);
            conditions.append(QStringLiteral("%1 LIKE $%2").arg(folded).arg(parameters.size()));
        }
        control.progress(0, 0);
        const QString sql =
            QStringLiteral("SELECT %1%2 FROM %3 WHERE %4 ORDER BY %1")
                .arg(target_.key, plan.decides ? QString() : QStringLiteral(", ") + target_.column,
                     target_.table, conditions.join(QStringLiteral(" AND ")));
        qint64 seen = 0;
        session->stream(
            sql, parameters, what,
            [&](const PgResult& row) {
                if (plan.decides || filter_.accepts(row.value(0, 1)))
                    keys.push_back(keyOf(row));
                if (++seen % 4096 == 0)
                    control.progress(seen, 0);
            },
            stop);
        return keys;
    }

    // No index to ask: every text is read, in key order, and checked here.
    const PgResult estimate = session->exec(
        QStringLiteral("SELECT greatest(reltuples, 0)::bigint FROM pg_class WHERE oid = $1::regclass"),
        {target_.table}, what);
    const qint64 total = estimate.rows() ? estimate.integer(0, 0) : 0;
    qint64 done = 0;
    control.progress(0, total);
    session->stream(
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(target_.key, target_.column, target_.table),
        {}, what,
        [&](const PgResult& row) {
            if (filter_.accepts(row.value(0, 1)))
                keys.push_back(keyOf(row));
            if (++done % 2048 == 0)
                control.progress(done, qMax(total, done));
        },
        stop);
    return keys;
}

}  // namespace maaref
