// SPDX-License-Identifier: GPL-3.0-or-later
// A database file chosen by the program (given on the command line, or the one in the user's data
// folder) is opened in place of the connection string's oloom.mdb, by the same rules, and a file
// that cannot be opened is reported by its full name, as a missing oloom.mdb is. Nothing is created.
#include "AsNobody.h"
#include "DatabaseFile.h"
#include "Exception.h"
#include "Provider.h"
#include "SqliteFixture.h"

#include <unistd.h>
#include <QtTest>

using namespace maaref;

class TestDatabaseFile : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setDatabaseFile(QString()); }

    // Given relative to the folder current when it was chosen, later changes of folder aside; the
    // current folder's oloom.mdb is not the one opened.
    void chosenFileIsOpenedInsteadOfOloom() {
        fixture::Folder here;
        fixture::writeDatabase(here.path(), {fixture::row(QStringLiteral("here"))});
        QVERIFY(QDir().mkpath(here.path(QStringLiteral("mine"))));
        fixture::writeDatabase(here.path(QStringLiteral("mine/q.sqlite")),
                               {fixture::row(QStringLiteral("mine"))});

        setDatabaseFile(QStringLiteral("mine/q.sqlite"));
        QDir::setCurrent(here.path(QStringLiteral("mine")));
        const auto database = openDatabase(fixture::kConnectionString);
        QCOMPARE(database->fileName(), here.path(QStringLiteral("mine/q.sqlite")));
        auto table = database->openTable(QStringLiteral("Table1"));
        const auto keys = table->selectKeys(nullptr);
        QCOMPARE(keys.size(), size_t(1));
        QVERIFY(table->fetch(keys.front()).contains(QStringLiteral("mine question")));

        setDatabaseFile(QString());
        QDir::setCurrent(here.path(QString()));
        QCOMPARE(openDatabase(fixture::kConnectionString)->fileName(), here.path());
    }

    void fileThatCannotBeOpenedIsNamed_data() {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing") << QString() << QStringLiteral("Could not find file");
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("is a folder");
        QTest::newRow("empty") << QStringLiteral("empty") << QStringLiteral("the file is empty");
        QTest::newRow("another kind") << QStringLiteral("text") << QStringLiteral("not a database file");
        QTest::newRow("unreadable") << QStringLiteral("unreadable") << QStringLiteral("cannot be read");
    }
    void fileThatCannotBeOpenedIsNamed() {
        QFETCH(QString, make);
        QFETCH(QString, cause);
        // The superuser reads every file: that case runs again as an unprivileged user.
        if (make == QLatin1String("unreadable"))
            RUN_AS_NOBODY_WHEN_SUPERUSER();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("my questions.mdb"));
        if (make == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(file));
        } else if (!make.isEmpty()) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            if (make != QLatin1String("empty"))
                out.write("questions, one a line\n");
            out.close();
            if (make == QLatin1String("unreadable"))
                QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        }
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        setDatabaseFile(file);
        try {
            openDatabase(fixture::kConnectionString);
            QFAIL("opened");
        } catch (const EOleException& error) {
            QVERIFY2(error.message().contains(file), qPrintable(error.message()));
            QVERIFY2(error.message().contains(cause), qPrintable(error.message()));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "tst_databasefile.moc"
