// The key list on real SQLite files: listing in parts, the estimated and the settled count, and
// rows this program adds or deletes while the listing goes on.
#include "KeyList.h"
#include "SqliteFixture.h"

#include <QtTest>

using namespace maaref;
using fixture::OtherProgram;

namespace {

// The rowids another program sees, in table order.
std::vector<RowKey> rowidsOf(const QString& path) {
    std::vector<RowKey> keys;
    for (const QVariant& id : OtherProgram(path).column(u"ID"_qs)) keys.push_back(id.toLongLong());
    return keys;
}

std::vector<RowKey> listed(const KeyList& keys) {
    std::vector<RowKey> out;
    for (qint64 i = 0; i < keys.known(); ++i) out.push_back(keys.at(i));
    return out;
}

// An open table of the fixture file in the current folder.
struct OpenTable {
    std::unique_ptr<DatabaseConnection> db = openDatabase(fixture::kConnectionString);
    std::unique_ptr<TableProvider> table = db->openTable(u"Table1"_qs);
};

}  // namespace

class TestKeyList : public QObject {
    Q_OBJECT
private slots:
    void listedInParts_data();
    void listedInParts();
    void ensureListsOnlyWhatIsAsked();
    void ownRowsWhileListing();
    void assignedSetIsComplete();
};

void TestKeyList::listedInParts_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("gaps");  // deleted by another program before opening
    QTest::addColumn<int>("firstPart");
    QTest::addColumn<int>("partSize");
    QTest::addColumn<qint64>("estimateAtOpen");
    QTest::newRow("fewer rows than the first part") << 5 << QString() << 8 << 4 << qint64(5);
    QTest::newRow("exactly the first part") << 8 << QString() << 8 << 4 << qint64(8);
    QTest::newRow("dense keys") << 50 << QString() << 8 << 4 << qint64(50);
    QTest::newRow("sparse keys") << 50 << u"DELETE FROM Table1 WHERE ID % 3 = 0"_qs << 8 << 5
                                 << qint64(8 + 39);
    QTest::newRow("last rows gone") << 50 << u"DELETE FROM Table1 WHERE ID > 40"_qs << 8 << 16 << qint64(40);
    QTest::newRow("parts ending on the last key") << 48 << QString() << 8 << 8 << qint64(48);
}

void TestKeyList::listedInParts() {
    QFETCH(int, rows);
    QFETCH(QString, gaps);
    QFETCH(int, firstPart);
    QFETCH(int, partSize);
    QFETCH(qint64, estimateAtOpen);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(rows));
    if (!gaps.isEmpty())
        OtherProgram(folder.path()).exec(gaps);
    const std::vector<RowKey> rowids = rowidsOf(folder.path());
    const qint64 count = qint64(rowids.size());
    OpenTable open;
    KeyList keys;
    keys.startListing(*open.table, size_t(firstPart));
    QCOMPARE(keys.complete(), count < firstPart);
    QCOMPARE(keys.known(), std::min<qint64>(count, firstPart));
    QCOMPARE(keys.count(), estimateAtOpen);
    // Each part adds at most its size, in table order; the last one tells how far the estimate was.
    std::optional<KeyList::Settlement> settled;
    qint64 estimate = keys.count();
    while (!keys.complete()) {
        const qint64 before = keys.known();
        estimate = keys.count();
        settled = keys.listPart(size_t(partSize));
        QVERIFY(keys.known() - before <= partSize);
        QVERIFY(keys.count() <= estimate);  // the estimate never grows as parts come
    }
    QCOMPARE(listed(keys), rowids);
    QCOMPARE(keys.count(), count);
    if (count >= firstPart) {
        QVERIFY(settled);
        QCOMPARE(settled->count, count);
        QCOMPARE(settled->estimated, estimate);
    }
    QVERIFY(!keys.listPart(size_t(partSize)));  // nothing more to settle
}

void TestKeyList::ensureListsOnlyWhatIsAsked() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(100));
    OpenTable open;
    KeyList keys;
    keys.startListing(*open.table, 10);
    QVERIFY(!keys.ensure(25, 10));
    QCOMPARE(keys.known(), 30);  // whole parts
    QVERIFY(!keys.complete());
    const std::optional<KeyList::Settlement> settled = keys.ensure(1000, 40);
    QVERIFY(settled);
    QCOMPARE(settled->estimated, 100);
    QCOMPARE(settled->count, 100);
    QCOMPARE(keys.known(), 100);
}

void TestKeyList::ownRowsWhileListing() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(30));
    OpenTable open;
    KeyList keys;
    keys.startListing(*open.table, 10);
    QCOMPARE(keys.count(), 30);
    // A row added at the second place gets the next key, which the listing will meet again.
    OtherProgram(folder.path()).exec(u"INSERT INTO Table1 (kholase) VALUES ('new')"_qs);
    keys.insert(1, 31);
    QCOMPARE(keys.count(), 31);
    keys.erase(0);  // and the first row deleted
    OtherProgram(folder.path()).exec(u"DELETE FROM Table1 WHERE ID = 1"_qs);
    QCOMPARE(keys.count(), 30);
    const std::optional<KeyList::Settlement> settled = keys.ensure(1000, 7);
    QVERIFY(settled);
    QCOMPARE(settled->count, 30);
    std::vector<RowKey> expected{31};
    for (RowKey key = 2; key <= 30; ++key) expected.push_back(key);
    QCOMPARE(listed(keys), expected);
}

void TestKeyList::assignedSetIsComplete() {
    KeyList keys;
    keys.assign({4, 9, 2});
    QVERIFY(keys.complete());
    QCOMPARE(keys.count(), 3);
    QCOMPARE(keys.at(1), 9);
    QVERIFY(!keys.ensure(10, 1));
    keys.clear();
    QVERIFY(keys.empty());
    QCOMPARE(keys.count(), 0);
}

QTEST_GUILESS_MAIN(TestKeyList)
#include "tst_keylist.moc"
