// SPDX-License-Identifier: GPL-3.0-or-later
// The private PostgreSQL cluster the server tests share (started by tests/server/pgcluster.sh as
// a CTest fixture), and fresh question tables on it.
#pragma once

#include "PgSession.h"

#include <unistd.h>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

namespace fixture {

struct ServerCluster {
    QString root;  // the cluster's folder, also where its sockets are
    QString bin;   // the server's programs
    int port = 0;
    int standbyPort = 0;

    // The cluster the fixture started (MAAREF_PGCLUSTER_STATE names its state folder), if any.
    static std::optional<ServerCluster> fromEnvironment() {
        const QString state = qEnvironmentVariable("MAAREF_PGCLUSTER_STATE");
        QFile env(state + QStringLiteral("/env"));
        if (state.isEmpty() || !env.open(QIODevice::ReadOnly))
            return std::nullopt;
        ServerCluster c;
        QTextStream in(&env);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            const QString value = line.section(u'=', 1);
            if (line.startsWith(QLatin1String("PGCLUSTER_ROOT=")))
                c.root = value;
            else if (line.startsWith(QLatin1String("PGCLUSTER_BIN=")))
                c.bin = value;
            else if (line.startsWith(QLatin1String("PGCLUSTER_PORT=")))
                c.port = value.toInt();
            else if (line.startsWith(QLatin1String("PGCLUSTER_STANDBY_PORT=")))
                c.standbyPort = value.toInt();
        }
        return c;
    }

    // A libpq URI for database maaref over the cluster's socket, as `user`, with `schema` first on
    // the search path (the table Table1 of that schema is then the one opened).
    QString uri(const QString& schema = {}, const QString& user = QStringLiteral("postgres"),
                std::optional<int> onPort = std::nullopt) const {
        QUrl url;
        url.setScheme(QStringLiteral("postgresql"));
        url.setUserName(user);
        url.setPath(QStringLiteral("/maaref"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("host"), QString::fromLatin1(QUrl::toPercentEncoding(root)));
        query.addQueryItem(QStringLiteral("port"), QString::number(onPort.value_or(port)));
        if (!schema.isEmpty())
            query.addQueryItem(
                QStringLiteral("options"),
                QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("-csearch_path=") + schema)));
        url.setQuery(query);
        return url.toString(QUrl::FullyEncoded);
    }
    // The same over TCP (127.0.0.1), where the server asks roles for their password.
    QString tcpUri(const QString& schema, const QString& user) const {
        return QStringLiteral("postgresql://%1@127.0.0.1:%2/maaref?options=%3")
            .arg(user)
            .arg(port)
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("-csearch_path=") + schema)));
    }

    // Runs SQL as the superuser; throws EOleException when the server refuses it.
    void sql(const QString& statements) const {
        maaref::PgSession session(uri(), false);
        session.exec(statements, {}, QStringLiteral("cannot prepare the test"));
    }

    // Stops the primary server (fast shutdown: open connections are cut) or starts it again.
    bool control(const QString& action) const {
        QStringList args{bin + QStringLiteral("/pg_ctl"),
                         QStringLiteral("-D"),
                         root + QStringLiteral("/primary"),
                         QStringLiteral("-l"),
                         root + QStringLiteral("/primary.log"),
                         QStringLiteral("-w"),
                         QStringLiteral("-m"),
                         QStringLiteral("fast"),
                         action};
        QString program = args.takeFirst();
        if (::geteuid() == 0) {
            args.prepend(program);
            args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + args;
            program = QStringLiteral("runuser");
        }
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, args);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
};

// What the server tests need and is missing: empty when the test command's cluster runs.
inline QString missingServerCluster() {
    return ServerCluster::fromEnvironment()
               ? QString()
               : QStringLiteral(
                     "no PostgreSQL cluster of the test command is running (MAAREF_PGCLUSTER_STATE)");
}

// A new schema holding a question table "Table1" (id serial primary key and the four text fields)
// with `rows` rows; returns the URI that opens it, empty when no cluster runs.
inline QString freshServerTable(int rows) {
    static int counter = 0;
    const auto cluster = ServerCluster::fromEnvironment();
    if (!cluster)
        return {};
    const QString schema = QStringLiteral("t%1_%2").arg(::getpid()).arg(++counter);
    cluster->sql(
        QStringLiteral(
            "CREATE SCHEMA %1; CREATE TABLE %1.\"Table1\" (id serial PRIMARY KEY, kholase text, "
            "porsesh text, pasokh text, pavaraghi text); "
            "INSERT INTO %1.\"Table1\" (kholase, porsesh, pasokh, pavaraghi) "
            "SELECT 'خلاصه ' || i, 'پرسش ' || i, 'پاسخ ' || i, 'پاورقی ' || i FROM generate_series(1, %2) i; "
            "GRANT USAGE ON SCHEMA %1 TO PUBLIC")
            .arg(schema)
            .arg(rows));
    return cluster->uri(schema);
}

}  // namespace fixture
