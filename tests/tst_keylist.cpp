// SPDX-License-Identifier: GPL-3.0-or-later
// The key list on real SQLite files: listing in parts from the start and from the end, the
// estimated and the settled count, and rows this program adds or deletes while it lists.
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

// Every key of a complete list, in order.
std::vector<RowKey> keysOf(const KeyList& keys) {
    std::vector<RowKey> out;
    for (qint64 i = 0; i < keys.count(); ++i) out.push_back(keys.at(i));
    return out;
}

// How many keys have been read from the start: the first place not read.
qint64 readFromStart(const KeyList& keys) {
    qint64 n = 0;
    while (n < keys.count() && keys.listed(n)) ++n;
    return n;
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
    void listedFromBothEnds_data();
    void listedFromBothEnds();
    void ensureListsOnlyWhatIsAsked();
    void ownRowsWhileListing();
    void ownRowsAtTheEnd();
    void otherRowsAfterOurs();
    void rowsOthersAddTakeTheirPlace_data();
    void rowsOthersAddTakeTheirPlace();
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
    QCOMPARE(readFromStart(keys), std::min<qint64>(count, firstPart));
    QCOMPARE(keys.count(), estimateAtOpen);
    // Each part adds at most its size, in table order; the last one tells how far the estimate was.
    std::optional<KeyList::Settlement> settled;
    qint64 estimate = keys.count();
    while (!keys.complete()) {
        const qint64 before = readFromStart(keys);
        estimate = keys.count();
        settled = keys.listPart(size_t(partSize));
        QVERIFY(readFromStart(keys) - before <= partSize);
        QVERIFY(keys.count() <= estimate);  // the estimate never grows as parts come
    }
    QCOMPARE(keysOf(keys), rowids);
    if (count >= firstPart) {
        QVERIFY(settled);
        QCOMPARE(settled->count, count);
        QCOMPARE(settled->estimated, estimate);
    }
    QVERIFY(!keys.listPart(size_t(partSize)));  // nothing more to settle
}

void TestKeyList::listedFromBothEnds_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("gaps");
    QTest::addColumn<int>("partSize");
    QTest::newRow("dense keys") << 60 << QString() << 7;
    QTest::newRow("sparse keys") << 60 << u"DELETE FROM Table1 WHERE ID % 3 = 0"_qs << 7;
    QTest::newRow("gap in the middle") << 60 << u"DELETE FROM Table1 WHERE ID BETWEEN 20 AND 40"_qs << 5;
    QTest::newRow("one part from the end reads the rest")
        << 20 << u"DELETE FROM Table1 WHERE ID = 15"_qs << 64;
    QTest::newRow("the ends meet on a part's edge") << 24 << QString() << 8;
}

// Walks from the last record towards the first, as Prior does, until the count settles; the
// places counted from the end then move by what the estimate was off, and name the same rows.
void TestKeyList::listedFromBothEnds() {
    QFETCH(int, rows);
    QFETCH(QString, gaps);
    QFETCH(int, partSize);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(rows));
    if (!gaps.isEmpty())
        OtherProgram(folder.path()).exec(gaps);
    const std::vector<RowKey> rowids = rowidsOf(folder.path());
    const qint64 count = qint64(rowids.size());
    OpenTable open;
    KeyList keys;
    keys.startListing(*open.table, 8);
    const qint64 estimate = keys.count();
    QCOMPARE(estimate, 8 + rowids.back() - rowids[7]);

    qint64 place = estimate - 1;
    std::optional<KeyList::Settlement> settled = keys.ensureFromEnd(place, size_t(partSize));
    std::vector<std::pair<qint64, RowKey>> seen;  // places counted from the end, and their rows
    while (!settled) {
        QVERIFY(keys.listed(place));
        QVERIFY(keys.countedFromEnd(place));
        QCOMPARE(keys.count(), estimate);  // places counted from the end do not move yet
        seen.emplace_back(place, keys.at(place));
        QCOMPARE(keys.at(place), rowids[size_t(count - (estimate - place))]);
        --place;
        settled = keys.ensureFromEnd(place, size_t(partSize));
    }
    QVERIFY(keys.complete());
    QCOMPARE(settled->estimated, estimate);
    QCOMPARE(settled->count, count);
    QCOMPARE(settled->moved(place), count - (estimate - place));
    for (const auto& [before, key] : seen) QCOMPARE(keys.at(settled->moved(before)), key);
    QCOMPARE(settled->moved(3), 3);  // places counted from the start stay
    QCOMPARE(keysOf(keys), rowids);
}

void TestKeyList::ensureListsOnlyWhatIsAsked() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(100));
    OpenTable open;
    KeyList keys;
    keys.startListing(*open.table, 10);
    QVERIFY(!keys.ensureFromStart(24, 10));
    QCOMPARE(readFromStart(keys), 30);  // whole parts
    QVERIFY(!keys.listed(30));
    QVERIFY(!keys.ensureFromEnd(95, 3));
    QVERIFY(keys.listed(95));  // two parts of three
    QVERIFY(keys.listed(99));
    QVERIFY(keys.listed(94));
    QVERIFY(!keys.listed(93));
    QVERIFY(keys.nearerTheEnd(70) && !keys.nearerTheEnd(50));
    QVERIFY(!keys.complete());
    const std::optional<KeyList::Settlement> settled = keys.ensureFromStart(1000, 40);
    QVERIFY(settled);
    QCOMPARE(settled->estimated, 100);
    QCOMPARE(settled->count, 100);
    QCOMPARE(readFromStart(keys), 100);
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
    const std::optional<KeyList::Settlement> settled = keys.ensureFromStart(1000, 7);
    QVERIFY(settled);
    QCOMPARE(settled->count, 30);
    std::vector<RowKey> expected{31};
    for (RowKey key = 2; key <= 30; ++key) expected.push_back(key);
    QCOMPARE(keysOf(keys), expected);
}

// Rows appended and deleted at the end before the count has settled keep their places there.
void TestKeyList::ownRowsAtTheEnd() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(40));
    OtherProgram other(folder.path());
    OpenTable open;
    KeyList keys;
    keys.startListing(*open.table, 10);
    // Appended before anything was read from the end: last at once, and not met twice.
    other.exec(u"INSERT INTO Table1 (kholase) VALUES ('a')"_qs);
    keys.insert(keys.count(), 41);
    QCOMPARE(keys.count(), 41);
    QVERIFY(keys.listed(40) && keys.countedFromEnd(40));
    QCOMPARE(keys.at(40), 41);
    QVERIFY(!keys.ensureFromEnd(38, 2));
    QCOMPARE(keys.at(39), 40);
    QCOMPARE(keys.at(38), 39);
    // Another append, and the row before the last deleted.
    other.exec(u"INSERT INTO Table1 (kholase) VALUES ('b')"_qs);
    keys.insert(keys.count(), 42);
    keys.erase(40);
    other.exec(u"DELETE FROM Table1 WHERE ID = 41"_qs);
    QCOMPARE(keys.count(), 41);
    QCOMPARE(keys.at(40), 42);
    QCOMPARE(keys.at(39), 40);
    const std::optional<KeyList::Settlement> settled = keys.ensureFromStart(1000, 4);
    QVERIFY(settled);
    QCOMPARE(settled->estimated, 41);
    QCOMPARE(settled->count, 41);
    QCOMPARE(keysOf(keys), rowidsOf(folder.path()));
}

// Another program appends rows after ours while the list is not complete: the listing from the
// start meets them, and the list ends complete with our row still last.
void TestKeyList::otherRowsAfterOurs() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(40));
    OpenTable open;
    KeyList keys;
    keys.startListing(*open.table, 10);
    OtherProgram other(folder.path());
    other.exec(u"INSERT INTO Table1 (kholase) VALUES ('ours')"_qs);
    keys.insert(keys.count(), 41);
    for (int i = 0; i < 4; ++i) other.exec(u"INSERT INTO Table1 (kholase) VALUES ('theirs')"_qs);
    std::optional<KeyList::Settlement> settled;
    while (!settled) settled = keys.listPart(4);
    std::vector<RowKey> expected;
    for (RowKey key = 1; key <= 45; ++key)
        if (key != 41)
            expected.push_back(key);
    expected.push_back(41);
    QCOMPARE(keysOf(keys), expected);
    QCOMPARE(settled->estimated, 41);
    QCOMPARE(settled->count, 45);
}

// A row another program added, told by its key: put where the key belongs when that place has
// been read, else left for the listing to meet; either way the complete list holds it once, in
// key order.
void TestKeyList::rowsOthersAddTakeTheirPlace_data() {
    QTest::addColumn<QString>("listed");  // "start": the first part; "ends": and a part from the end;
                                          // "all": every key; "ours": the first part, then a row of
                                          // our own added
    QTest::addColumn<RowKey>("key");
    QTest::addColumn<QString>("place");  // "start N", "end N" (N places before the last), "none"
    QTest::newRow("among the keys from the start") << u"ends"_qs << RowKey(2) << u"start 1"_qs;
    QTest::newRow("between the two listings") << u"ends"_qs << RowKey(30) << u"none"_qs;
    QTest::newRow("among the keys from the end") << u"ends"_qs << RowKey(58) << u"end 2"_qs;
    QTest::newRow("after the last key read from the end") << u"ends"_qs << RowKey(70) << u"end 0"_qs;
    QTest::newRow("after the last key, nothing read from the end") << u"start"_qs << RowKey(70) << u"none"_qs;
    QTest::newRow("in a complete list") << u"all"_qs << RowKey(30) << u"start 28"_qs;
    QTest::newRow("after our own added row, nothing read from the end")
        << u"ours"_qs << RowKey(70) << u"end 0"_qs;
}

void TestKeyList::rowsOthersAddTakeTheirPlace() {
    QFETCH(QString, listed);
    QFETCH(RowKey, key);
    QFETCH(QString, place);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(60));
    OtherProgram other(folder.path());
    other.exec(u"DELETE FROM Table1 WHERE ID IN (2, 30, 58)"_qs);
    OpenTable open;
    KeyList keys;
    keys.startListing(*open.table, 10);
    if (listed == u"ends")
        QVERIFY(!keys.ensureFromEnd(keys.count() - 5, 10));
    else if (listed == u"all")
        QVERIFY(keys.ensureFromStart(1000, 100));
    if (listed == u"ours") {
        other.exec(u"INSERT INTO Table1 (ID, kholase) VALUES (61, 'ours')"_qs);
        keys.insert(keys.count(), 61);
    }
    QCOMPARE(keys.find(key), std::nullopt);

    other.exec(u"INSERT INTO Table1 (ID, kholase) VALUES (?, 'theirs')"_qs, {key});
    const std::optional<qint64> at = keys.insertInOrder(key);
    if (place == u"none") {
        QCOMPARE(at, std::nullopt);
    } else {
        QVERIFY(at);
        const qint64 n = place.section(u' ', 1).toLongLong();
        QCOMPARE(*at, place.startsWith(u"start") ? n : keys.count() - 1 - n);
        QCOMPARE(keys.at(*at), key);
        QCOMPARE(keys.find(key), at);
    }
    if (listed == u"start")
        keys.ensureFromEnd(keys.count() - 1,
                           3);  // the end listed from the key told, not from the end at open
    while (!keys.complete()) keys.listPart(7);
    QCOMPARE(keysOf(keys), rowidsOf(folder.path()));
}

void TestKeyList::assignedSetIsComplete() {
    KeyList keys;
    keys.assign({4, 9, 2});
    QVERIFY(keys.complete());
    QCOMPARE(keys.count(), 3);
    QCOMPARE(keys.at(1), 9);
    QVERIFY(!keys.countedFromEnd(2));
    QVERIFY(!keys.ensureFromStart(10, 1));
    QVERIFY(!keys.ensureFromEnd(0, 1));
    keys.clear();
    QVERIFY(keys.empty());
    QCOMPARE(keys.count(), 0);
}

QTEST_GUILESS_MAIN(TestKeyList)
#include "tst_keylist.moc"
