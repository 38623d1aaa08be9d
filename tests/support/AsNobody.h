// SPDX-License-Identifier: GPL-3.0-or-later
// Cases that need an unprivileged user (an unreadable file, a read-only folder), which the superuser
// would read or write anyway: run as root (as CI runs), the test program runs that case again as the
// user nobody, in a child process, and the case passes when the child's run passes.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

namespace fixture {

inline bool superuser() {
    return ::geteuid() == 0;
}

struct NobodyRun {
    bool passed = false;
    QByteArray output;  // the child's test log, or why it could not run
};

// Runs `testCase` ("function" or "function:row") of this test program as the user nobody (and
// group nogroup, without the caller's groups). Its temporary files go to /tmp, which that user can
// write; `environment` is added to the caller's.
inline NobodyRun runAsNobody(const QString& testCase, const QStringList& environment = {}) {
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    env.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    for (const QString& setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(QStringLiteral("/tmp"));
    NobodyRun run;
    // A copy of this program where that user can run it (the build folder may be closed to it).
    QTemporaryDir place(QStringLiteral("/tmp/maaref-as-nobody-XXXXXX"));
    const QString program = place.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    if (!place.isValid() || !QFile::setPermissions(place.path(), open) ||
        !QFile::copy(QCoreApplication::applicationFilePath(), program) ||
        !QFile::setPermissions(program, open)) {
        run.output = "cannot copy the test program to /tmp to run it as the user nobody";
        return run;
    }
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                 QStringLiteral("--clear-groups"), QStringLiteral("--"), program, testCase});
    if (!child.waitForStarted(10000)) {
        run.output = "setpriv (util-linux) cannot be started to run the case as the user nobody: " +
                     child.errorString().toLocal8Bit();
        return run;
    }
    child.waitForFinished(120000);
    run.output = child.readAll();
    run.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                 run.output.contains(" 0 failed, 0 skipped,");
    return run;
}

}  // namespace fixture

// Runs the current case as nobody when this program runs as the superuser, and returns from the
// test function with the child's verdict.
#define RUN_AS_NOBODY_WHEN_SUPERUSER()                                                    \
    do {                                                                                  \
        if (fixture::superuser()) {                                                       \
            const QString nobodyCase =                                                    \
                QString::fromLatin1(QTest::currentTestFunction()) +                       \
                (QTest::currentDataTag()                                                  \
                     ? QStringLiteral(":") + QString::fromLatin1(QTest::currentDataTag()) \
                     : QString());                                                        \
            const fixture::NobodyRun nobodyRun = fixture::runAsNobody(nobodyCase);        \
            QVERIFY2(nobodyRun.passed, nobodyRun.output.constData());                     \
            return;                                                                       \
        }                                                                                 \
    } while (false)
