// SPDX-License-Identifier: GPL-3.0-or-later
// One process of the independent Jet checker for many checks (its "serve" mode): for the tests
// that check a file after every step of a long run.
#pragma once

#include "JetFixture.h"

#include <QProcess>
#include <QTemporaryDir>

namespace fixture::jetfiles {

class CheckerServer {
public:
    CheckerServer() {
        java_.setProcessChannelMode(QProcess::SeparateChannels);
        java_.start(QStringLiteral("java"), {QStringLiteral("-jar"), kJetcheck, QStringLiteral("serve")});
    }
    ~CheckerServer() {
        java_.closeWriteChannel();
        if (!java_.waitForFinished(5000))
            java_.kill();
        java_.waitForFinished(5000);
    }
    CheckerServer(const CheckerServer&) = delete;
    CheckerServer& operator=(const CheckerServer&) = delete;

    bool started() { return java_.waitForStarted(30000); }

    // What `verify` finds wrong with the file: empty when it prints "ok".
    QString verify(const QString& path) {
        const auto [status, output] = command({QStringLiteral("verify"), path});
        return status == 0 && output.startsWith("ok")
                   ? QString()
                   : QStringLiteral("the checker: %1").arg(QString::fromUtf8(output));
    }

    // The table as `dump` prints it; `error` says why when it cannot.
    Dump dump(const QString& path, const QString& table, QString* error) {
        const QString out = folder_.filePath(QStringLiteral("dump.tsv"));
        const auto [status, output] = command({QStringLiteral("dump"), path, table, out});
        QFile file(out);
        if (status != 0 || !file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("the checker cannot dump %1: %2").arg(path, QString::fromUtf8(output));
            return {};
        }
        return parseDump(file.readAll());
    }

private:
    // Writes one command (its fields split by tabs), then reads what it prints up to "end N".
    std::pair<int, QByteArray> command(const QStringList& fields) {
        java_.write(fields.join(u'\t').toUtf8() + '\n');
        QByteArray output;
        while (true) {
            while (!java_.canReadLine())
                if (!java_.waitForReadyRead(120000))
                    return {-1, output + java_.readAllStandardError()};
            const QByteArray line = java_.readLine();
            if (line.startsWith("end "))
                return {line.mid(4).trimmed().toInt(), output};
            output += line;
        }
    }

    QProcess java_;
    QTemporaryDir folder_;
};

}  // namespace fixture::jetfiles
