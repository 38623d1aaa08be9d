// A search on its own thread, on real SQLite files: the event loop goes on meanwhile, the outcome
// is the one the search on the window's thread gives, a stop leaves the store as it was, an error
// leaves Filtered off. Another program's lock on the file holds the search for as long as a test
// needs it running.
#include "DataLink.h"
#include "ErrorCapture.h"
#include "Exception.h"
#include "NoticeLink.h"
#include "SqliteFixture.h"
#include "StoreWiring.h"
#include "TADOConnection.h"
#include "TADOTable.h"
#include "TDataSource.h"

#include <QtTest>
#include <functional>
#include <optional>

using namespace maaref;
using fixture::errorOf;
using fixture::OtherProgram;

namespace {

constexpr int kRows = 200;  // all listed at open, so the window's thread never waits for the lock

// Every seventh answer holds the word searched for, some with Arabic yeh and kaf.
QVector<fixture::Row> content() {
    QVector<fixture::Row> rows = fixture::rows(kRows);
    for (int i = 0; i < kRows; i += 7)
        rows[i].pasokh = rows[i].pasokh.toString() + (i % 2 ? u" کتاب یکم"_qs : u" كتاب يكم"_qs);
    return rows;
}

// The folder comes first, so that it outlives the store open on its file.
struct InFolder {
    fixture::Folder folder;
};

struct Store : InFolder, fixture::StoreWiring {
    fixture::NoticeLink link;

    Store() {
        fixture::writeDatabase(folder.path(), content());
        link.setDataSource(&source);
        open();
        table.setBackgroundSearchFrom(0);
        link.notices.clear();
    }
};

// Another program writing the file: while it holds the lock, no one can read the file.
class Lock {
public:
    explicit Lock(const QString& path) : other_(path) { other_.exec(u"BEGIN EXCLUSIVE"_qs); }
    ~Lock() { release(); }
    void release() {
        if (std::exchange(held_, false))
            other_.exec(u"COMMIT"_qs);
    }

private:
    OtherProgram other_;
    bool held_ = true;
};

}  // namespace

class TestBackgroundSearch : public QObject {
    Q_OBJECT
private slots:
    void eventLoopTicksWhileSearching();
    void outcomeMatchesSearchOnWindowThread_data();
    void outcomeMatchesSearchOnWindowThread();
    void stopLeavesStoreUnchanged_data();
    void stopLeavesStoreUnchanged();
    void operationWaitsForSearch();
    void failedSearchLeavesFilteredOff();
    void smallSetSearchesAtOnce();
};

void TestBackgroundSearch::eventLoopTicksWhileSearching() {
    Store store;
    Lock lock(store.folder.path());
    store.table.setFilter(u"pasokh like '%کتاب یکم%'"_qs);
    QSignalSpy ended(&store.table, &TADOTable::searchEnded);
    store.table.setFiltered(true);
    QVERIFY(store.table.searching());
    QVERIFY(!store.table.filtered());

    // The loop runs timers while the search waits for the file; the twentieth tick lets it go on.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(5);
    connect(&ticker, &QTimer::timeout, [&] {
        if (ended.isEmpty() && ++ticks == 20)
            lock.release();
    });
    ticker.start();
    QVERIFY(ended.wait(10000));
    ticker.stop();
    QVERIFY(ticks >= 20);
    QVERIFY(store.link.notices.isEmpty());  // nothing changed for the views until the outcome is taken

    store.table.WaitForSearch();
    QVERIFY(!store.table.searching());
    QVERIFY(store.table.filtered());
    QCOMPARE(store.table.recordCount(), qint64((kRows + 6) / 7));
    QCOMPARE(store.table.recNo(), 0);
    QCOMPARE(store.title(), u"t1"_qs);
    QCOMPARE(store.link.notices, QStringList{u"refresh"_qs});
}

void TestBackgroundSearch::outcomeMatchesSearchOnWindowThread_data() {
    QTest::addColumn<QString>("expression");
    QTest::newRow("answers, folded letters") << u"pasokh like '%کتاب یکم%'"_qs;
    QTest::newRow("questions, every row") << u"porsesh like '%question%'"_qs;
    QTest::newRow("sources, no row") << u"pavaraghi like '%nowhere%'"_qs;
    QTest::newRow("titles, anchored at the start") << u"kholase like 't1%'"_qs;
}

void TestBackgroundSearch::outcomeMatchesSearchOnWindowThread() {
    QFETCH(QString, expression);
    Store store;
    store.table.setFilter(expression);
    store.table.setBackgroundSearchFrom(-1);
    store.table.setFiltered(true);
    QStringList here;
    for (qint64 i = 0; i < store.table.recordCount(); ++i) here << store.table.fieldTextAt(i, 0);
    store.table.setFiltered(false);

    store.table.setBackgroundSearchFrom(0);
    QSignalSpy ended(&store.table, &TADOTable::searchEnded);
    store.table.setFiltered(true);
    QVERIFY(ended.wait(10000));
    store.table.WaitForSearch();
    QStringList apart;
    for (qint64 i = 0; i < store.table.recordCount(); ++i) apart << store.table.fieldTextAt(i, 0);
    QCOMPARE(apart, here);
    QVERIFY(store.table.filtered());
}

void TestBackgroundSearch::stopLeavesStoreUnchanged_data() {
    QTest::addColumn<bool>("byFiltered");
    QTest::addColumn<bool>("afterEnd");
    QTest::newRow("CancelSearch while it runs") << false << false;
    QTest::newRow("Filtered off while it runs") << true << false;
    QTest::newRow("Filtered off once it has ended, before its outcome is taken") << true << true;
}

void TestBackgroundSearch::stopLeavesStoreUnchanged() {
    QFETCH(bool, byFiltered);
    QFETCH(bool, afterEnd);
    Store store;
    store.table.setRecNo(5);
    const QString expression = u"pasokh like '%کتاب%'"_qs;
    store.table.setFilter(expression);
    store.link.notices.clear();

    std::optional<Lock> lock(std::in_place, store.folder.path());
    QSignalSpy ended(&store.table, &TADOTable::searchEnded);
    store.table.setFiltered(true);
    QVERIFY(store.table.searching());
    if (afterEnd) {
        lock.reset();
        QVERIFY(ended.wait(10000));
        ended.clear();
    }
    byFiltered ? store.table.setFiltered(false) : store.table.CancelSearch();
    QVERIFY(!store.table.searching());
    QCOMPARE(ended.size(), afterEnd ? 0 : 1);
    lock.reset();
    // The stopped search's thread ends in its own time and changes nothing.
    QTest::qWait(200);

    QVERIFY(!store.table.filtered());
    QCOMPARE(store.table.filter(), expression);
    QCOMPARE(store.table.recordCount(), qint64(kRows));
    QCOMPARE(store.table.recNo(), 5);
    QCOMPARE(store.title(), u"t6"_qs);
    QCOMPARE(store.link.notices, QStringList());

    // The next search runs as usual.
    store.table.setFiltered(true);
    QVERIFY(ended.wait(10000));
    store.table.WaitForSearch();
    QVERIFY(store.table.filtered());
    QCOMPARE(store.table.recordCount(), qint64((kRows + 6) / 7));
}

void TestBackgroundSearch::operationWaitsForSearch() {
    Store store;
    store.table.setFilter(u"pasokh like '%کتاب%'"_qs);
    store.table.setFiltered(true);
    QVERIFY(store.table.searching());
    // A move meanwhile happens in the outcome: the search's First, then the move.
    store.table.Next();
    QVERIFY(!store.table.searching());
    QVERIFY(store.table.filtered());
    QCOMPARE(store.table.recNo(), 1);
    QCOMPARE(store.title(), u"t8"_qs);
}

void TestBackgroundSearch::failedSearchLeavesFilteredOff() {
    Store store;
    store.table.setRecNo(3);
    store.link.notices.clear();
    // The search reads the file afresh; a file moved away meanwhile cannot be searched.
    QVERIFY(QFile::rename(store.folder.path(), store.folder.path(u"moved.mdb"_qs)));
    store.table.setFilter(u"pasokh like '%کتاب%'"_qs);
    QSignalSpy ended(&store.table, &TADOTable::searchEnded);
    store.table.setFiltered(true);
    QVERIFY(ended.wait(10000));
    const QString error = errorOf([&] { store.table.WaitForSearch(); });
    QVERIFY2(error.startsWith(store.folder.path() + u": cannot open the database"_qs), qPrintable(error));
    QVERIFY(!store.table.searching());
    QVERIFY(!store.table.filtered());
    QCOMPARE(store.table.recNo(), 3);
    QCOMPARE(store.link.notices, QStringList());
}

void TestBackgroundSearch::smallSetSearchesAtOnce() {
    Store store;
    store.table.setBackgroundSearchFrom(kRows + 1);
    QSignalSpy started(&store.table, &TADOTable::searchStarted);
    store.table.setFilter(u"pasokh like '%کتاب%'"_qs);
    store.table.setFiltered(true);
    QVERIFY(!store.table.searching());
    QVERIFY(store.table.filtered());
    QCOMPARE(started.size(), 0);
    QCOMPARE(store.table.recordCount(), qint64((kRows + 6) / 7));
}

QTEST_GUILESS_MAIN(TestBackgroundSearch)
#include "tst_backgroundsearch.moc"
