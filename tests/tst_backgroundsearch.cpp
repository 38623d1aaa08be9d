// SPDX-License-Identifier: GPL-3.0-or-later
// A search on its own thread, on real SQLite and Jet files: the event loop goes on meanwhile, the
// outcome is the one the search on the window's thread gives, a stop leaves the store as it was, an
// error leaves Filtered off. Another program's lock on the file holds the search for as long as a
// test needs it running.
#include "BackgroundSearch.h"
#include "DataLink.h"
#include "ErrorCapture.h"
#include "Exception.h"
#include "FilterExpression.h"
#include "JetFixture.h"
#include "NoticeLink.h"
#include "SqliteFixture.h"
#include "StoreWiring.h"
#include "TADOConnection.h"
#include "TADOTable.h"
#include "TDataSource.h"

#include <QtTest>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

    Store() : Store([](const QString& path) { fixture::writeDatabase(path, content()); }) {}
    // A store on the file `make` writes.
    explicit Store(const std::function<void(const QString& path)>& make) {
        make(folder.path());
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

// Another copy of this program writing a Jet file: while it holds the lock, no copy reads it.
class JetWriteLock {
public:
    explicit JetWriteLock(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDWR)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0)
            qFatal("cannot lock %s", qPrintable(path));
    }
    ~JetWriteLock() { release(); }
    void release() {
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
    }

private:
    int fd_ = -1;
};

// Makes a store's file a copy of a Jet fixture.
std::function<void(const QString&)> jetCopy(const QString& fixture) {
    return [fixture](const QString& path) {
        if (!fixture::jetfiles::copyFixture(fixture, path))
            qFatal("cannot copy %s", qPrintable(fixture));
    };
}

QList<RowKey> listOf(const std::vector<RowKey>& keys) {
    return QList<RowKey>(keys.begin(), keys.end());
}

// The keys of the rows whose value the filter accepts, each row read on its own: what any search
// of the table must find.
std::vector<RowKey> acceptedRows(TableProvider& table, const FilterExpression& filter) {
    std::vector<RowKey> keys;
    for (const RowKey key : table.selectKeys(nullptr))
        if (filter.accepts(table.fetch(key).at(filter.column())))
            keys.push_back(key);
    return keys;
}

struct Unstoppable : SearchControl {
    bool stopRequested() const override { return false; }
    void progress(qint64, qint64) override {}
};

// The IDs of the records the store shows.
QStringList shownIds(TADOTable& table) {
    QStringList ids;
    for (qint64 i = 0; i < table.recordCount(); ++i) ids << table.fieldTextAt(i, table.fieldIndex(u"ID"_qs));
    return ids;
}

// Runs the event loop's timers while a search waits for the file held by `lock`, and lets the
// search go on at the twentieth tick: the count of ticks before the search ended (0 when it did
// not end in time).
template <typename FileLock>
int ticksUntilEnded(QSignalSpy& ended, FileLock& lock) {
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (ended.isEmpty() && ++ticks == 20)
            lock.release();
    });
    ticker.start();
    if (!ended.wait(10000))
        return 0;
    return ticks;
}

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

    void jetOutcomeMatchesEveryRowRead_data();
    void jetOutcomeMatchesEveryRowRead();
    void jetEventLoopTicksWhileWriterHoldsFile();
    void jetStopLeavesStoreUnchanged_data();
    void jetStopLeavesStoreUnchanged();
    void jetDamageFoundAsOnWindowThread();
    void jetSearchFollowsRenamedFile();
    void jetLargerFileSearchesBeside();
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
    QVERIFY(ticksUntilEnded(ended, lock) >= 20);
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
    // The stopped search's thread ends in its own time and changes nothing: once its object is
    // gone (after its thread ended), whatever it could have posted has been delivered.
    QTRY_VERIFY_WITH_TIMEOUT(store.table.findChildren<BackgroundSearch*>().isEmpty(), 10000);
    QCoreApplication::processEvents();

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

void TestBackgroundSearch::jetOutcomeMatchesEveryRowRead_data() {
    QTest::addColumn<QString>("expression");
    QTest::newRow("answers, typed with Arabic kaf") << u"pasokh like '%كتاب مهربانی%'"_qs;
    QTest::newRow("questions, a common word") << u"porsesh like '%قرآن%'"_qs;
    QTest::newRow("sources, other digits") << u"pavaraghi like '%۲۰۲۶%'"_qs;
    QTest::newRow("titles, anchored at the start") << u"kholase like 'حسد%'"_qs;
    QTest::newRow("answers, no row") << u"pasokh like '%nowhere%'"_qs;
}

// On a file with deleted, updated and moved rows: the search beside the window, the one the window
// waits for and the store's outcome all find exactly the rows whose value passes the filter, in
// table order.
void TestBackgroundSearch::jetOutcomeMatchesEveryRowRead() {
    QFETCH(QString, expression);
    JETFIXTURE_REQUIRE(false);
    Store store(jetCopy(u"jet4-history.mdb"_qs));
    {
        const auto table = openDatabase(fixture::kConnectionString)->openTable(u"Table1"_qs);
        const FilterExpression filter = FilterExpression::parse(expression, table->columns());
        const std::vector<RowKey> accepted = acceptedRows(*table, filter);
        QCOMPARE(listOf(table->selectKeys(&filter)), listOf(accepted));
        const std::unique_ptr<KeySearch> apart = table->searchApart(filter);
        QVERIFY(apart);
        Unstoppable control;
        QCOMPARE(listOf(apart->run(control)), listOf(accepted));
    }

    store.table.setFilter(expression);
    store.table.setBackgroundSearchFrom(-1);
    store.table.setFiltered(true);
    const QStringList here = shownIds(store.table);
    store.table.setFiltered(false);

    store.table.setBackgroundSearchFrom(0);
    QSignalSpy ended(&store.table, &TADOTable::searchEnded);
    store.table.setFiltered(true);
    QVERIFY(store.table.searching());
    QVERIFY(ended.wait(10000));
    store.table.WaitForSearch();
    QVERIFY(store.table.filtered());
    QCOMPARE(shownIds(store.table), here);
}

// While another copy of the program writes the file, the search waits for it beside the window.
void TestBackgroundSearch::jetEventLoopTicksWhileWriterHoldsFile() {
    JETFIXTURE_REQUIRE(false);
    Store store(jetCopy(u"jet4-history.mdb"_qs));
    store.table.setFilter(u"porsesh like '%قرآن%'"_qs);
    JetWriteLock lock(store.folder.path());
    QSignalSpy ended(&store.table, &TADOTable::searchEnded);
    store.table.setFiltered(true);
    QVERIFY(store.table.searching());

    QVERIFY(ticksUntilEnded(ended, lock) >= 20);
    QVERIFY(store.link.notices.isEmpty());

    store.table.WaitForSearch();
    QVERIFY(store.table.filtered());
    QVERIFY(store.table.recordCount() > 0);
    QCOMPARE(store.table.recNo(), 0);
    QCOMPARE(store.link.notices, QStringList{u"refresh"_qs});
}

void TestBackgroundSearch::jetStopLeavesStoreUnchanged_data() {
    QTest::addColumn<bool>("byFiltered");
    QTest::newRow("CancelSearch while it waits for the writer") << false;
    QTest::newRow("Filtered off while it waits for the writer") << true;
}

void TestBackgroundSearch::jetStopLeavesStoreUnchanged() {
    QFETCH(bool, byFiltered);
    JETFIXTURE_REQUIRE(false);
    Store store(jetCopy(u"jet4-history.mdb"_qs));
    const qint64 rows = store.table.recordCount();
    store.table.setRecNo(5);
    const QString title = store.title();
    const QString expression = u"pasokh like '%قرآن%'"_qs;
    store.table.setFilter(expression);
    store.link.notices.clear();

    std::optional<JetWriteLock> lock(std::in_place, store.folder.path());
    QSignalSpy ended(&store.table, &TADOTable::searchEnded);
    store.table.setFiltered(true);
    QVERIFY(store.table.searching());
    byFiltered ? store.table.setFiltered(false) : store.table.CancelSearch();
    QVERIFY(!store.table.searching());
    QCOMPARE(ended.size(), 1);
    lock.reset();
    QTRY_VERIFY_WITH_TIMEOUT(store.table.findChildren<BackgroundSearch*>().isEmpty(), 10000);
    QCoreApplication::processEvents();

    QVERIFY(!store.table.filtered());
    QCOMPARE(store.table.filter(), expression);
    QCOMPARE(store.table.recordCount(), rows);
    QCOMPARE(store.table.recNo(), 5);
    QCOMPARE(store.title(), title);
    QCOMPARE(store.link.notices, QStringList());

    store.table.setFiltered(true);
    QVERIFY(ended.wait(10000));
    store.table.WaitForSearch();
    QVERIFY(store.table.filtered());
    QVERIFY(store.table.recordCount() > 0);
}

// Pages spoilt by another program after the file was opened: the search beside the window ends
// with the error the window's own search gives, and Filtered stays off.
void TestBackgroundSearch::jetDamageFoundAsOnWindowThread() {
    JETFIXTURE_REQUIRE(false);
    Store store(jetCopy(u"jet4-table1.mdb"_qs));
    store.table.setRecNo(3);
    store.table.setFilter(u"pasokh like '%پایان-متن-بلند%'"_qs);
    store.link.notices.clear();

    // Every page of long values zeroed (type 1, "LVAL").
    QFile file(store.folder.path());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    int spoilt = 0;
    for (qsizetype at = 0; at + 4096 <= bytes.size(); at += 4096)
        if (bytes.at(at) == 1 && bytes.mid(at + 4, 4) == "LVAL") {
            bytes.replace(at, 4096, QByteArray(4096, '\0'));
            ++spoilt;
        }
    QVERIFY(spoilt > 0);
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    store.table.setBackgroundSearchFrom(-1);
    const QString here = errorOf([&] { store.table.setFiltered(true); });
    QVERIFY2(here.startsWith(store.folder.path() + u": the file is damaged or cut short"_qs),
             qPrintable(here));
    QVERIFY(!store.table.filtered());

    store.table.setBackgroundSearchFrom(0);
    QSignalSpy ended(&store.table, &TADOTable::searchEnded);
    store.table.setFiltered(true);
    QVERIFY(ended.wait(10000));
    QCOMPARE(errorOf([&] { store.table.WaitForSearch(); }), here);
    QVERIFY(!store.table.searching());
    QVERIFY(!store.table.filtered());
    QCOMPARE(store.table.recNo(), 3);
    QCOMPARE(store.link.notices, QStringList());
}

// The search reads the very file the table has open, even once it has been renamed.
void TestBackgroundSearch::jetSearchFollowsRenamedFile() {
    JETFIXTURE_REQUIRE(false);
    Store store(jetCopy(u"jet4-table1.mdb"_qs));
    QVERIFY(QFile::rename(store.folder.path(), store.folder.path(u"moved.mdb"_qs)));
    store.table.setFilter(u"pasokh like '%پایان-متن-بلند%'"_qs);
    QSignalSpy ended(&store.table, &TADOTable::searchEnded);
    store.table.setFiltered(true);
    QVERIFY(ended.wait(10000));
    store.table.WaitForSearch();
    QVERIFY(store.table.filtered());
    QCOMPARE(shownIds(store.table), QStringList{u"13"_qs});
}

// A file of a few thousand records of real size: the search runs on both cores beside the window,
// which meanwhile runs its timers and hears the progress; the outcome is every row that passes.
void TestBackgroundSearch::jetLargerFileSearchesBeside() {
    JETFIXTURE_REQUIRE(true);  // the checker makes the larger file
    fixture::jetfiles::CheckerRun made;
    Store store([&made](const QString& path) {
        made = fixture::jetfiles::runChecker({u"make-bench"_qs, path, u"6000"_qs, u"7"_qs});
        if (made.exitCode != 0)
            qFatal("the checker could not make the file: %s", made.err.constData());
    });
    const QString expression = u"pasokh like '%قرآن و%'"_qs;
    std::vector<RowKey> accepted;
    {
        const auto table = openDatabase(fixture::kConnectionString)->openTable(u"Table1"_qs);
        accepted = acceptedRows(*table, FilterExpression::parse(expression, table->columns()));
    }
    QVERIFY(!accepted.empty());

    QCOMPARE(store.table.recordCount(), qint64(6000));
    store.table.setFilter(expression);
    QSignalSpy ended(&store.table, &TADOTable::searchEnded);
    QList<int> percents;
    connect(&store.table, &TADOTable::searchProgress, [&](int percent) { percents << percent; });
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(1);
    connect(&ticker, &QTimer::timeout, [&] { ticks += ended.isEmpty(); });
    ticker.start();
    store.table.setFiltered(true);
    QVERIFY(store.table.searching());
    QVERIFY(ended.wait(30000));
    ticker.stop();
    QVERIFY(ticks > 0);
    QVERIFY(!percents.isEmpty());
    QVERIFY(std::is_sorted(percents.begin(), percents.end()));
    QVERIFY(percents.last() <= 100);

    store.table.WaitForSearch();
    QVERIFY(store.table.filtered());
    QCOMPARE(store.table.recordCount(), qint64(accepted.size()));
}

QTEST_GUILESS_MAIN(TestBackgroundSearch)
#include "tst_backgroundsearch.moc"
