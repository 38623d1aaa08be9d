// SPDX-License-Identifier: GPL-3.0-or-later
// A database file given on the command line: an SQLite file or a Jet file is opened instead of
// oloom.mdb in the current folder; a file that is not there, or a folder, is reported by name as a
// missing oloom.mdb is, and nothing is created. --help and --version need no display.
#include "AsNobody.h"
#include "JetFixture.h"
#include "Places.h"
#include "SqliteFixture.h"
#include "XSession.h"

#include <unistd.h>
#include <QtTest>

using namespace e2e;

namespace {
const QString kFixtures = QStringLiteral(MAAREF_FIXTURES_DIR);
}

class TestE2eOpenFile : public QObject {
    Q_OBJECT
    std::unique_ptr<XDisplay> display_;
    QTemporaryDir folder_;  // the current folder, with an oloom.mdb that must not be the one opened

private slots:
    void initTestCase() {
        display_ = std::make_unique<XDisplay>(true);
        QVERIFY2(display_->ok(), qPrintable(display_->error()));
        fixture::writeDatabase(folder_.filePath(QStringLiteral("oloom.mdb")),
                               {fixture::row(QStringLiteral("here"))});
    }

    void opensTheFileGiven_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("relative");  // given relative to the current folder
        QTest::newRow("SQLite, full path") << QStringLiteral("sqlite") << false;
        QTest::newRow("SQLite, relative path with a blank") << QStringLiteral("sqlite") << true;
        QTest::newRow("Jet fixture") << QStringLiteral("jet") << false;
    }
    void opensTheFileGiven() {
        QFETCH(QString, kind);
        QFETCH(bool, relative);
        QTemporaryDir elsewhere(folder_.filePath(QStringLiteral("my files XXXXXX")));
        QString file;
        QString firstQuestion;
        if (kind == QLatin1String("jet")) {
            const QString fixture = kFixtures + QStringLiteral("/jet4-table1.mdb");
            JETFIXTURE_REQUIRE(false);
            file = elsewhere.filePath(QStringLiteral("پرسش‌ها.mdb"));
            QVERIFY(QFile::copy(fixture, file));
            QFile expected(kFixtures + QStringLiteral("/jet4-table1.expected.tsv"));
            QVERIFY(expected.open(QIODevice::ReadOnly));
            firstQuestion = QString::fromUtf8(expected.readLine()).split(QLatin1Char('\t')).value(1);
        } else {
            file = elsewhere.filePath(QStringLiteral("my questions.sqlite"));
            fixture::writeDatabase(
                file, {fixture::row(QStringLiteral("mine")), fixture::row(QStringLiteral("mine2"))});
            firstQuestion = QStringLiteral("mine question");
        }
        const QString argument = relative ? QDir(folder_.path()).relativeFilePath(file) : file;

        Reader reader(*display_, folder_.path(), {QStringLiteral(MAAREF_BINARY), argument},
                      QProcessEnvironment());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        QCOMPARE(reader.windows().size(), 1);
        QCOMPARE(reader.copyText(place::question), firstQuestion);
        if (kind == QLatin1String("sqlite")) {
            // Edits go to that file, and only to it.
            reader.click(place::answer);
            reader.key(QStringLiteral("ctrl+End"));
            reader.type(QStringLiteral(" و بیشتر"));
            reader.click(place::next);
            QCOMPARE(reader.copyText(place::question), QStringLiteral("mine2 question"));
            QTRY_COMPARE_WITH_TIMEOUT(
                fixture::OtherProgram(file).column(QStringLiteral("pasokh")).first().toString(),
                QStringLiteral("mine answer و بیشتر"), 5000);
        }
        reader.click(place::closeSpot);
        QCOMPARE(reader.waitForExit(), 0);
        QCOMPARE(fixture::OtherProgram(folder_.filePath(QStringLiteral("oloom.mdb")))
                     .column(QStringLiteral("pasokh")),
                 QVariantList{QStringLiteral("here answer")});
    }

    // The same two reports as for a missing oloom.mdb; then the window with empty views; nothing
    // is created.
    void fileThatCannotBeOpenedIsReported_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("make");  // "", "folder" or "unreadable"
        QTest::newRow("missing") << QStringLiteral("nothere.mdb") << QString();
        QTest::newRow("folder") << QStringLiteral("a folder.mdb") << QStringLiteral("folder");
        QTest::newRow("unreadable") << QStringLiteral("locked.sqlite") << QStringLiteral("unreadable");
    }
    void fileThatCannotBeOpenedIsReported() {
        QFETCH(QString, name);
        QFETCH(QString, make);
        // The superuser reads every file: that case runs again as an unprivileged user.
        if (make == QLatin1String("unreadable"))
            RUN_AS_NOBODY_WHEN_SUPERUSER();
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath(name);
        if (make == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(file));
        } else if (make == QLatin1String("unreadable")) {
            fixture::writeDatabase(file, fixture::rows(1));
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        }
        const QStringList before = QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        Reader reader(*display_, folder_.path(), {QStringLiteral(MAAREF_BINARY), file},
                      QProcessEnvironment());
        // Each report's caption is the application title (its text is checked by the unit tests).
        for (int report = 1; report <= 2; ++report) {
            const QString fault = reader.answerReportBeforeWindow();
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("report %1: %2").arg(report).arg(fault)));
        }
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        QCOMPARE(reader.windows().size(), 1);
        reader.click(place::closeSpot);
        QCOMPARE(reader.waitForExit(), 0);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(QFileInfo(file).isDir(), make == QLatin1String("folder"));
    }

    // One window per file: started again on a file whose window is open, under another name of
    // it, the reader brings that window to the front and ends; another file has its own window.
    void secondStartOnTheSameFileRaisesItsWindow() {
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath(QStringLiteral("one.sqlite"));
        const QString other = elsewhere.filePath(QStringLiteral("two.sqlite"));
        fixture::writeDatabase(file, {fixture::row(QStringLiteral("one"))});
        fixture::writeDatabase(other, {fixture::row(QStringLiteral("two"))});

        Reader first(*display_, folder_.path(), {QStringLiteral(MAAREF_BINARY), file}, QProcessEnvironment());
        QVERIFY2(first.waitForMainWindow(), qPrintable(first.output()));
        Reader second(*display_, folder_.path(), {QStringLiteral(MAAREF_BINARY), other},
                      QProcessEnvironment());
        QVERIFY2(second.waitForMainWindow(), qPrintable(second.output()));
        const auto active = [this] {
            return display_->tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
        };
        QTRY_COMPARE_WITH_TIMEOUT(active(), second.windowId(), 5000);

        // The same file by a relative name from its own folder.
        Reader again(*display_, elsewhere.path(),
                     {QStringLiteral(MAAREF_BINARY), QStringLiteral("./one.sqlite")}, QProcessEnvironment());
        QCOMPARE(again.waitForExit(15000), 0);
        QVERIFY(again.windows().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(active(), first.windowId(), 5000);
        QCOMPARE(first.windows().size(), 1);
        QCOMPARE(second.windows().size(), 1);

        for (Reader* reader : {&first, &second}) {
            reader->click(place::closeSpot);
            QCOMPARE(reader->waitForExit(), 0);
        }
    }

    // Answered without a display; a wrong argument ends the program before any window.
    void commandLineWithoutWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");  // standard output, then standard error
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0
                                << QStringLiteral("Usage: maaref [options] [FILE]");
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0
                                   << QStringLiteral("maaref 0.");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << 1
                                        << QStringLiteral("Unknown option 'frobnicate'");
        QTest::newRow("two files") << QStringList{QStringLiteral("a.mdb"), QStringLiteral("b.mdb")} << 1
                                   << QStringLiteral("one database file at a time");
    }
    void commandLineWithoutWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The command line is read before the window system is needed: no display at all.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder_.path());
        process.start(QStringLiteral(MAAREF_BINARY), arguments);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QString text =
            QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
        QVERIFY2(text.contains(output), qPrintable(text));
        QVERIFY(!QFile::exists(folder_.filePath(QStringLiteral("a.mdb"))));
    }
};

QTEST_GUILESS_MAIN(TestE2eOpenFile)
#include "tst_e2e_openfile.moc"
