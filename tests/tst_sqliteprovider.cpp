// SPDX-License-Identifier: GPL-3.0-or-later
// Opening database files: formats, errors that name the file, concurrency and exact values.
#include "Exception.h"
#include "FilterExpression.h"
#include "Provider.h"
#include "SqliteFixture.h"

#include <QCryptographicHash>
#include <QtTest>
#include <thread>

using namespace maaref;
using fixture::OtherProgram;

namespace {

// Hashes the file's whole contents, so a test can compare the bytes before and after an open and
// show that the provider wrote nothing.
QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Opens the fixture database and the named table, then drops the table at once. Returns the
// EOleException message if either step throws, or an empty string if both succeed.
QString openError(const QString& table = QStringLiteral("Table1")) {
    try {
        openDatabase(fixture::kConnectionString)->openTable(table);
    } catch (const EOleException& e) {
        return e.message();
    }
    return {};
}

}  // namespace

class TestSqliteProvider : public QObject {
    Q_OBJECT
private slots:
    void brokenFiles_data();
    void brokenFiles();
    void missingFileIsNotCreated();
    void lockedDatabaseWaitsThenFails();
    void filterRunsAsParameter();
};

// Files whose question table this program cannot use (damaged files: the provider contract).
void TestSqliteProvider::brokenFiles_data() {
    QTest::addColumn<QString>("createSql");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no Table1") << u"CREATE TABLE Questions (kholase TEXT)"_qs << u"no table named Table1"_qs;
    QTest::newRow("missing column") << u"CREATE TABLE Table1 (kholase TEXT, porsesh TEXT, pasokh TEXT)"_qs
                                    << u"no field named pavaraghi"_qs;
    QTest::newRow("without rowid")
        << u"CREATE TABLE Table1 (k TEXT PRIMARY KEY, kholase, porsesh, pasokh, pavaraghi) WITHOUT ROWID"_qs
        << u"WITHOUT ROWID"_qs;
}

// Another program builds the file from the row's SQL. Opening it, or reading every record, must
// fail with a message that holds both the row's reason and the file's path, and the file's bytes
// must stay unchanged.
void TestSqliteProvider::brokenFiles() {
    QFETCH(QString, createSql);
    QFETCH(QString, reason);
    fixture::Folder folder;
    OtherProgram(folder.path()).exec(createSql);
    const QByteArray before = digest(folder.path());
    QString error = openError();
    if (error.isEmpty()) {
        // A table may open and fail only when its records are read.
        try {
            auto table = openDatabase(fixture::kConnectionString)->openTable(u"Table1"_qs);
            // selectKeys with no filter lists every record, and each one is fetched, so a fault
            // that only shows on reading is caught here.
            for (RowKey key : table->selectKeys(nullptr)) table->fetch(key);
        } catch (const EOleException& e) {
            error = e.message();
        }
    }
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(folder.path()), qPrintable(error));
    // Taken after both the open and the reads, so neither of them may have written to the file.
    QCOMPARE(digest(folder.path()), before);
}

// The message must match exactly and name the path. Neither the file nor anything else beside it
// may be created.
void TestSqliteProvider::missingFileIsNotCreated() {
    fixture::Folder folder;
    const QString error = openError();
    QCOMPARE(error, QStringLiteral("Could not find file '%1'").arg(folder.path()));
    QVERIFY(!QFile::exists(folder.path()));
    // The folder holding the path must list no entries at all.
    QCOMPARE(QDir(QFileInfo(folder.path()).absolutePath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

void TestSqliteProvider::lockedDatabaseWaitsThenFails() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(1));
    auto table = openDatabase(fixture::kConnectionString)->openTable(u"Table1"_qs);
    const RowKey key = table->selectKeys(nullptr).front();
    const RecordValues original = table->fetch(key);
    RecordValues values = original;
    values[3] = u"mine"_qs;
    // Only index 3, the pasokh field, is marked changed, so the update writes that one field.
    const QVector<bool> changed{false, false, false, true, false};
    {
        OtherProgram other(folder.path());
        // The exclusive lock lasts until the ROLLBACK below, so the update inside this scope meets
        // a locked file.
        other.exec(u"BEGIN EXCLUSIVE"_qs);
        QString error;
        try {
            table->update(key, original, values, changed);
        } catch (const EOleException& e) {
            error = e.message();
        }
        QVERIFY2(error.contains(u"locked by another program"_qs), qPrintable(error));
        other.exec(u"ROLLBACK"_qs);
    }
    // The same original values are passed again, so the refused attempt must have left the record
    // as it was read.
    table->update(key, original, values, changed);  // the next try succeeds
    QCOMPARE(OtherProgram(folder.path()).column(u"pasokh"_qs), QVariantList{u"mine"_qs});
}

// The third row holds text shaped like SQL. The filter must match it as a plain value and select
// exactly one key, and the table must still hold all three rows.
void TestSqliteProvider::filterRunsAsParameter() {
    fixture::Folder folder;
    QVector<fixture::Row> content = fixture::rows(3);
    content[2].porsesh = u"x' OR 1=1 --"_qs;
    fixture::writeDatabase(folder.path(), content);
    auto table = openDatabase(fixture::kConnectionString)->openTable(u"Table1"_qs);
    // The doubled quote is an escaped single quote, so the pattern is %' OR 1=1 --% and matches
    // only the third row's text.
    const auto filter = FilterExpression::parse(u"porsesh like '%'' OR 1=1 --%'"_qs, table->columns());
    QCOMPARE(table->selectKeys(&filter).size(), size_t(1));
    QCOMPARE(OtherProgram(folder.path()).column(u"kholase"_qs).size(), 3);
}

QTEST_GUILESS_MAIN(TestSqliteProvider)
#include "tst_sqliteprovider.moc"
