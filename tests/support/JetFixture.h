// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the tests on real Jet files: the fixtures beside the project, and the independent
// checker (jetcheck.jar) that reads and verifies what this program wrote.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace fixture::jetfiles {

inline const QString kFixtures = QStringLiteral(MAAREF_FIXTURES_DIR);
inline const QString kJetcheck = QStringLiteral(MAAREF_FIXTURES_DIR "/../tools/jetcheck.jar");

inline bool haveFixtures() {
    return QFileInfo::exists(kFixtures + QStringLiteral("/jet4-table1.mdb"));
}

// The checker needs Java; tests that need it say so when either is missing.
inline QString checkerMissing() {
    if (!QFileInfo::exists(kJetcheck))
        return QStringLiteral("the Jet checker %1 is missing").arg(kJetcheck);
    if (QStandardPaths::findExecutable(QStringLiteral("java")).isEmpty())
        return QStringLiteral("java is not installed; the Jet checker needs it");
    return {};
}

// What the Access-file tests need and is missing: the fixtures, and with `checker` the checker
// and a Java runtime to run it. Empty when everything is there.
inline QString missingPrerequisite(bool checker) {
    if (!haveFixtures())
        return QStringLiteral(
                   "the Jet fixtures are missing from %1 (the folder shared beside the "
                   "repository)")
            .arg(kFixtures);
    return checker ? checkerMissing() : QString();
}

// A developer may skip the Access-file tests by hand (MAAREF_SKIP_ACCESS_TESTS=1) on a machine
// without the shared folder or Java; the test command never does, so there a missing prerequisite
// fails.
inline bool skipAllowed() {
    return qEnvironmentVariableIntValue("MAAREF_SKIP_ACCESS_TESTS") == 1;
}

// Fails the test (or skips it, when a developer asked for that) when what it needs is missing.
#define JETFIXTURE_REQUIRE(checker)                                                                    \
    do {                                                                                               \
        const QString jetfixtureMissing = fixture::jetfiles::missingPrerequisite(checker);             \
        if (!jetfixtureMissing.isEmpty()) {                                                            \
            if (fixture::jetfiles::skipAllowed())                                                      \
                QSKIP(qPrintable(jetfixtureMissing +                                                   \
                                 QStringLiteral(" (skipped: MAAREF_SKIP_ACCESS_TESTS=1)")));           \
            QFAIL(qPrintable(jetfixtureMissing +                                                       \
                             QStringLiteral("; these tests need it (MAAREF_SKIP_ACCESS_TESTS=1 skips " \
                                            "them on a developer's machine)")));                       \
        }                                                                                              \
    } while (false)

struct CheckerRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline CheckerRun runChecker(const QStringList& arguments) {
    QProcess java;
    java.start(QStringLiteral("java"), QStringList{QStringLiteral("-jar"), kJetcheck} + arguments);
    CheckerRun run;
    if (!java.waitForFinished(120000))
        return run;
    run.exitCode = java.exitStatus() == QProcess::NormalExit ? java.exitCode() : -1;
    run.out = java.readAllStandardOutput();
    run.err = java.readAllStandardError();
    return run;
}

// A table as the checker dumps it: the column names, then each row's values (null = no value).
struct Dump {
    QStringList columns;
    QVector<QVector<QVariant>> rows;
};

inline QVariant unescapeDumped(const QString& field) {
    if (field == QLatin1String("\\N"))
        return QVariant();
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) != u'\\' || i + 1 == field.size()) {
            text.append(field.at(i));
            continue;
        }
        const QChar escaped = field.at(++i);
        if (escaped == u'n')
            text.append(u'\n');
        else if (escaped == u'r')
            text.append(u'\r');
        else if (escaped == u't')
            text.append(u'\t');
        else
            text.append(escaped);
    }
    return text;
}

inline Dump parseDump(const QByteArray& tsv) {
    Dump dump;
    QStringList lines = QString::fromUtf8(tsv).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return dump;
    dump.columns = lines.takeFirst().split(u'\t');
    for (const QString& line : lines) {
        QVector<QVariant> row;
        for (const QString& field : line.split(u'\t')) row.append(unescapeDumped(field));
        dump.rows.append(row);
    }
    return dump;
}

// Copies a fixture to `target` (replacing it), writable by its owner.
inline bool copyFixture(const QString& fixture, const QString& target) {
    QFile::remove(target);
    if (!QFile::copy(kFixtures + u'/' + fixture, target))
        return false;
    return QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace fixture::jetfiles
