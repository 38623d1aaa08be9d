// SPDX-License-Identifier: GPL-3.0-or-later
// Writing real Jet 4 files: every change is checked by reading the file back with this program,
// with libmdb, and with the independent checker (its verify and dump).
#include "Exception.h"
#include "JetBookkeeping.h"
#include "JetChange.h"
#include "JetCheckerServer.h"
#include "JetDataPage.h"
#include "JetDatabase.h"
#include "JetFile.h"
#include "JetFixture.h"
#include "JetHeader.h"
#include "JetJournal.h"
#include "JetPage.h"
#include "JetTable.h"
#include "JetTableDefinition.h"
#include "JetUsageMap.h"
#include "LibmdbRows.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

using namespace maaref;

namespace {

using Rows = QVector<QVector<QVariant>>;

QByteArray sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

std::unique_ptr<TableProvider> openTable1(const QString& path) {
    return openJetDatabase(path)->openTable(QStringLiteral("Table1"));
}

// Values compare as the checker prints them: null apart from empty text.
bool sameRow(const QVector<QVariant>& a, const QVector<QVariant>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).isNull() != b.at(i).isNull() || a.at(i).toString() != b.at(i).toString())
            return false;
    return true;
}

QString describe(const QVector<QVariant>& row) {
    QStringList parts;
    for (const QVariant& v : row)
        parts.append(v.isNull()
                         ? u"NULL"_qs
                         : v.toString().left(40) + u"…("_qs + QString::number(v.toString().size()) + u')');
    return parts.join(u" | "_qs);
}

// Pages of the file's indexes that are in use: leaves and nodes.
QPair<int, int> indexPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {-1, -1};
    const QByteArray bytes = file.readAll();
    QPair<int, int> counts{0, 0};
    for (qsizetype at = 0; at < bytes.size(); at += 4096) {
        if (bytes.at(at) == 0x04)
            ++counts.first;
        else if (bytes.at(at) == 0x03)
            ++counts.second;
    }
    return counts;
}

// The rows in the order of a key column given as text (libmdb lists a moved row where it lies).
Rows sortedByFirst(Rows rows) {
    std::sort(rows.begin(), rows.end(), [](const QVector<QVariant>& a, const QVector<QVariant>& b) {
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QString x = a.at(i).toString();
            const QString y = b.at(i).toString();
            if (i == 0 && x.size() != y.size() && !x.isEmpty() && x.at(0).isDigit())
                return x.size() < y.size();
            if (x != y)
                return x < y;
        }
        return false;
    });
    return rows;
}

// Ways a change can go wrong after it is prepared, as a fault of the writer would leave it.
enum class Spoil {
    LongValueByte,       // a byte of a new long value's piece
    UsedPageListedFree,  // a page of long values it fills, listed in the file's map of free pages
    PageLeftOutOfMap,    // a page of the table's rows, left out of the table's map of its pages
    OtherRowChanged,     // another record's row on a page the change writes
    DeletionUndone,      // the page of a deleted row, left as it was
};

// The pages of long values the change fills, and the table's data pages it writes.
QList<quint32> touchedPages(const JetChange& change, bool longValues) {
    QList<quint32> pages;
    for (const auto& [number, bytes] : change.pages())
        if (JetPage::type(bytes) == jet::kDataPage && number > 1 &&
            JetPage::isLongValuePage(bytes) == longValues && !JetDataPage(bytes).empty())
            pages.append(number);
    return pages;
}

void spoil(JetChange& change, Spoil how, JetRowLocation place) {
    const JetFile& file = change.file();
    switch (how) {
        case Spoil::LongValueByte: {
            const QList<quint32> pages = touchedPages(change, true);
            QVERIFY(!pages.isEmpty());
            QByteArray& page = change.page(pages.last());
            const std::optional<JetRowSpan> row = JetPage::rowSpan(page, JetPage::rowCount(page) - 1);
            QVERIFY(row && row->size > 8);
            page[row->start + row->size - 1] = char(page.at(row->start + row->size - 1) ^ 0x20);
            return;
        }
        case Spoil::UsedPageListedFree: {
            const QList<quint32> pages = touchedPages(change, true);
            QVERIFY(!pages.isEmpty());
            QVERIFY(JetUsageMap::read(file, 1 << 8).set(change, pages.first(), true));
            return;
        }
        case Spoil::PageLeftOutOfMap: {
            const quint32 page = place >> 8;
            const JetTableDefinition definition =
                JetTableDefinition::read(file, JetPage::tableOf(change.peek(page)));
            QVERIFY(JetUsageMap::read(file, definition.usedPages()).set(change, page, false));
            return;
        }
        case Spoil::OtherRowChanged: {
            QByteArray& page = change.page(place >> 8);
            const int other = int(place & 0xFF) == 0 ? 1 : 0;
            const std::optional<JetRowSpan> row = JetPage::rowSpan(page, other);
            QVERIFY(row && row->size > 8);
            page[row->start + row->size - 2] = char(page.at(row->start + row->size - 2) ^ 0x01);
            return;
        }
        case Spoil::DeletionUndone:
            change.page(place >> 8) = file.page(place >> 8);
            return;
    }
}

}  // namespace
Q_DECLARE_METATYPE(Spoil)

class TestJetWriter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void edits_data();
    void edits();
    void insertsUntilNewPages_data();
    void insertsUntilNewPages();
    void deletes_data();
    void deletes();
    void randomSequence();
    void killedAtEveryWrite_data();
    void killedAtEveryWrite();
    void journalOfASavedChange();
    void refusedLayouts_data();
    void refusedLayouts();
    void changedByAnotherProgram();
    void checkBeforeKeeping_data();
    void checkBeforeKeeping();
    void keepsTheOriginalOnce();
    void powerCutAtEveryStep_data();
    void powerCutAtEveryStep();

private:
    // The file as it can be after a stop: one of `states` (its bytes), its rows as this program,
    // libmdb and the checker read them, its bookkeeping sound; no journal left; the first copy
    // absent or the file as it first was.
    void checkAfterStop(const QString& path, const QList<QByteArray>& states, const QList<Rows>& rows,
                        fixture::jetfiles::CheckerServer& checker, const QString& where);
    QSet<QByteArray> checked_;  // files (by their bytes) the checker, libmdb and the bookkeeping passed
    QString copyOf(const QString& fixture, const QString& name = u"oloom.mdb"_qs);
    Rows readAll(const QString& path);
    // The file as this program, libmdb and the checker read it: all agree with `expected` (in
    // the table's order), and the checker finds nothing wrong.
    void checkFile(const QString& path, const Rows& expected);

    QTemporaryDir dir_;
    int copies_ = 0;
    // The bookkeeping of each copy as it was made, for the check after the changes.
    QHash<QString, fixture::bookkeeping::Snapshot> before_;
};

void TestJetWriter::initTestCase() {
    QVERIFY(dir_.isValid());
    JETFIXTURE_REQUIRE(true);
}

QString TestJetWriter::copyOf(const QString& fixture, const QString& name) {
    // Each copy in a folder of its own, as the program keeps its journal and first copy beside it.
    const QString folder = dir_.filePath(QString::number(++copies_));
    QDir().mkpath(folder);
    const QString target = folder + u'/' + name;
    if (!fixture::jetfiles::copyFixture(fixture, target))
        return QString();
    before_.insert(target, fixture::bookkeeping::read(target, u"Table1"_qs));
    return target;
}

Rows TestJetWriter::readAll(const QString& path) {
    Rows rows;
    const auto table = openTable1(path);
    for (const RowKey key : table->selectKeys(nullptr)) rows.append(table->fetch(key));
    return rows;
}

void TestJetWriter::checkFile(const QString& path, const Rows& expected) {
    // This program, from a fresh open.
    const Rows ours = readAll(path);
    QCOMPARE(ours.size(), expected.size());
    for (qsizetype i = 0; i < ours.size(); ++i)
        QVERIFY2(sameRow(ours.at(i), expected.at(i)),
                 qPrintable(u"row %1: read %2, wanted %3"_qs.arg(i + 1).arg(describe(ours.at(i)),
                                                                            describe(expected.at(i)))));
    // libmdb, in its own order.
    const std::optional<Rows> libmdb = fixture::libmdb::read(path, u"Table1"_qs);
    QVERIFY2(libmdb, "libmdb cannot read the file");
    const Rows a = sortedByFirst(*libmdb);
    const Rows b = sortedByFirst(expected);
    QCOMPARE(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        QVERIFY2(sameRow(a.at(i), b.at(i)),
                 qPrintable(u"libmdb row %1: %2"_qs.arg(i + 1).arg(describe(a.at(i)))));
    // The file's bookkeeping: pages in use and free, the counts of rows and index entries.
    if (before_.contains(path)) {
        const QStringList wrong =
            fixture::bookkeeping::check(before_.value(path), fixture::bookkeeping::read(path, u"Table1"_qs));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
    }
    // The independent checker: verify and dump at once.
    const QString missing = fixture::jetfiles::checkerMissing();
    QVERIFY2(missing.isEmpty(),
             qPrintable(missing + u": the file cannot be checked by the independent reader"_qs));
    QProcess verify;
    QProcess dump;
    verify.start(u"java"_qs, {u"-jar"_qs, fixture::jetfiles::kJetcheck, u"verify"_qs, path});
    dump.start(u"java"_qs, {u"-jar"_qs, fixture::jetfiles::kJetcheck, u"dump"_qs, path, u"Table1"_qs});
    QVERIFY(verify.waitForFinished(120000) && dump.waitForFinished(120000));
    const QByteArray verdict = verify.readAllStandardOutput() + verify.readAllStandardError();
    QVERIFY2(verify.exitCode() == 0 && verdict.startsWith("ok"), verdict.constData());
    QCOMPARE(dump.exitCode(), 0);
    const fixture::jetfiles::Dump dumped = fixture::jetfiles::parseDump(dump.readAllStandardOutput());
    QCOMPARE(dumped.rows.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(sameRow(dumped.rows.at(i), expected.at(i)),
                 qPrintable(u"checker row %1: %2, wanted %3"_qs.arg(i + 1).arg(describe(dumped.rows.at(i)),
                                                                               describe(expected.at(i)))));
}

struct Edit {
    int row;    // position in the table's order
    int field;  // column
    QVariant value;
};
Q_DECLARE_METATYPE(QList<Edit>)

void TestJetWriter::edits_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QList<Edit>>("steps");
    const QString latin = u"Quran means recitation; "_qs.repeated(20);
    const QString persian = u"نیکی‌کردن و صبر، "_qs;
    QTest::newRow("memo inline, one page, a chain and back")
        << u"jet4-table1.mdb"_qs
        << QList<Edit>{
               {2, 3, u"کوتاه"_qs},          {2, 3, persian.repeated(90)}, {2, 3, persian.repeated(1800)},
               {2, 3, persian.repeated(90)}, {2, 3, u"کوتاه"_qs},          {2, 4, persian.repeated(300)}};
    QTest::newRow("null set and cleared")
        << u"jet4-table1.mdb"_qs
        << QList<Edit>{{3, 2, QVariant()}, {3, 4, QVariant()}, {10, 2, u"دوباره"_qs}, {3, 2, u"پرسش"_qs}};
    QTest::newRow("empty text") << u"jet4-table1.mdb"_qs
                                << QList<Edit>{{4, 1, QString(u""_qs)},
                                               {4, 3, QString(u""_qs)},
                                               {4, 4, QString(u""_qs)}};
    QTest::newRow("Persian with ZWNJ and marks")
        << u"jet4-noindex.mdb"_qs
        << QList<Edit>{{0, 0, u"می‌خواهم بدانم"_qs},
                       {0, 2, u"بِسْمِ اللَّهِ الرَّحْمَٰنِ الرَّحِيمِ إِنَّ مَعَ الْعُسْرِ يُسْرًا"_qs}};
    QTest::newRow("Latin, compressed") << u"jet4-noindex.mdb"_qs
                                       << QList<Edit>{{1, 0, u"Quran means recitation"_qs},
                                                      {1, 2, latin.left(900)},
                                                      {1, 3, latin},
                                                      {1, 1, u"Mixed فارسی and Latin"_qs}};
    QTest::newRow("100,000-character answer")
        << u"jet4-table1.mdb"_qs
        << QList<Edit>{{12, 3, QString(100000, QChar(0x0639))}, {0, 3, persian.repeated(6000).left(100000)}};
    QTest::newRow("rows that must move")
        << u"jet4-history.mdb"_qs
        << QList<Edit>{{0, 1, QString(250, QChar(0x0628))},   {1, 1, QString(250, QChar(0x0628))},
                       {2, 1, QString(250, QChar(0x0629))},   {1, 1, u"کوتاه"_qs},
                       {5, 3, QString(20000, QChar(0x0630))}, {7, 2, QVariant()}};
    // A long value over many pages, a short one, a long one again: the pages the first one left
    // free are taken again, piece by piece; then 200 KB pasted into the last record.
    QTest::newRow("a long answer, a short one, a long one again")
        << u"jet4-history.mdb"_qs
        << QList<Edit>{{0, 3, persian.repeated(1200).left(20000)},
                       {0, 3, u"کوتاه"_qs},
                       {0, 3, QString(20000, QChar(0x0634))},
                       {1078, 3, persian.repeated(6000).left(100000)}};
    QTest::newRow("answer of a file with a second index")
        << u"jet4-indexes.mdb"_qs << QList<Edit>{{0, 3, persian.repeated(100)}, {14, 4, u"منبع"_qs}};
}

void TestJetWriter::edits() {
    QFETCH(QString, fixture);
    QFETCH(QList<Edit>, steps);
    const QString path = copyOf(fixture);
    Rows model = readAll(path);
    {
        const auto table = openTable1(path);
        const std::vector<RowKey> keys = table->selectKeys(nullptr);
        for (const Edit& step : steps) {
            const RowKey key = keys.at(size_t(step.row));
            const RecordValues original = table->fetch(key);
            RecordValues values = original;
            values[step.field] = step.value;
            QVector<bool> changed(values.size(), false);
            changed[step.field] = true;
            table->update(key, original, values, changed);
            model[step.row][step.field] = step.value;
            QVERIFY(sameRow(table->fetch(key), model.at(step.row)));
        }
    }
    checkFile(path, model);
}

void TestJetWriter::insertsUntilNewPages_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("inserts");
    QTest::addColumn<int>("leavesAdded");  // pages of the key index
    QTest::addColumn<int>("nodesAdded");
    QTest::addColumn<int>("deletedAfter");  // the last rows, deleted at the end
    QTest::addColumn<int>("leavesGoneAfter");
    QTest::newRow("rows and long values on new pages") << u"jet4-table1.mdb"_qs << 40 << 0 << 0 << 0 << 0;
    // The last leaf (605..1250) is nearly full: it splits, and the root node names one more leaf.
    QTest::newRow("the last leaf of the key index splits")
        << u"jet4-history.mdb"_qs << 100 << 1 << 0 << 0 << 0;
    // The key index is one leaf, which is its root: its page becomes the node above two leaves. The
    // second leaf (the last 33 numbers) is then emptied and given back to the file's free pages.
    QTest::newRow("the key index's only leaf splits, the new leaf emptied again")
        << u"jet4-table1.mdb"_qs << 620 << 1 << 1 << 40 << 1;
}

// Rows are added at the end of the table's order, new pages are taken for them, the key numbers go
// on from the file's own counter, and the key index takes new pages when its leaves are full.
void TestJetWriter::insertsUntilNewPages() {
    QFETCH(QString, fixture);
    QFETCH(int, inserts);
    QFETCH(int, leavesAdded);
    QFETCH(int, nodesAdded);
    QFETCH(int, deletedAfter);
    QFETCH(int, leavesGoneAfter);
    const QString path = copyOf(fixture);
    const qint64 sizeBefore = QFileInfo(path).size();
    const QPair<int, int> indexBefore = indexPages(path);
    Rows model = readAll(path);
    const qsizetype rowsBefore = model.size();
    {
        const auto table = openTable1(path);
        int number = 0;
        for (int n = 0; n < inserts; ++n) {
            RecordValues values(5);
            values[1] = u"پرسش شماره %1 "_qs.arg(n).repeated(10).left(250);
            values[2] = u"پرسش؟"_qs;
            values[3] = n < 40 ? QString(1500 + 200 * n, QChar(0x0627 + n % 20)) : u"پاسخ %1"_qs.arg(n);
            const QVector<bool> changed{false, true, true, true, false};
            const RowKey key = table->insert(values, changed);
            number = n == 0 ? table->fetch(key).at(0).toInt() : number + 1;
            values[0] = QString::number(number);
            model.append(values);
            QVERIFY(sameRow(table->fetch(key), values));
        }
        QCOMPARE(table->selectKeys(nullptr).size(), size_t(rowsBefore + inserts));
        QCOMPARE(table->lastKey(), std::optional<RowKey>(rowsBefore + inserts - 1));
    }
    if (fixture == u"jet4-table1.mdb"_qs)
        QCOMPARE(model.at(rowsBefore).at(0).toInt(), 16);
    // 40 rows of 500 bytes do not fit the table's one page; the answers need long-value pages.
    QVERIFY(QFileInfo(path).size() >= sizeBefore + std::min(inserts, 40) * 4096);
    const QPair<int, int> indexAfter = indexPages(path);
    QCOMPARE(indexAfter.first - indexBefore.first, leavesAdded);
    QCOMPARE(indexAfter.second - indexBefore.second, nodesAdded);
    if (deletedAfter > 0) {
        const auto table = openTable1(path);
        const std::vector<RowKey> keys = table->selectKeys(nullptr);
        for (int n = 1; n <= deletedAfter; ++n) {
            const RowKey key = keys.at(keys.size() - size_t(n));
            table->remove(key, table->fetch(key));
            model.removeLast();
        }
        QCOMPARE(indexAfter.first - indexPages(path).first, leavesGoneAfter);
    }
    checkFile(path, model);
}

void TestJetWriter::deletes_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QList<int>>("rows");       // positions at the start; -1 for every row
    QTest::addColumn<QList<int>>("keyRanges");  // ranges (first, last) of key numbers whose rows go too
    QTest::addColumn<int>("addedAfter");
    QTest::addColumn<int>("leavesGone");  // pages of the key index given back
    QTest::newRow("the last row") << u"jet4-table1.mdb"_qs << QList<int>{14} << QList<int>{} << 0 << 0;
    QTest::newRow("every row, then one added")
        << u"jet4-table1.mdb"_qs << QList<int>{-1} << QList<int>{} << 1 << 0;
    QTest::newRow("every row, no index")
        << u"jet4-noindex.mdb"_qs << QList<int>{-1} << QList<int>{} << 2 << 0;
    QTest::newRow("first, moved, last of a history")
        << u"jet4-history.mdb"_qs << QList<int>{0, 1, 1078, 500} << QList<int>{} << 1 << 0;
    // The history's key index: a node above the leaves 1..301, 302..604 and 605..1250 (its tail).
    QTest::newRow("a middle leaf of the key index emptied")
        << u"jet4-history.mdb"_qs << QList<int>{} << QList<int>{302, 604} << 1 << 1;
    QTest::newRow("the first and the last leaves of the key index emptied")
        << u"jet4-history.mdb"_qs << QList<int>{} << QList<int>{1, 301, 605, 1250} << 2 << 2;
    // The root node is left with no page below: it becomes an empty leaf again (three leaves gone,
    // one more), and takes the next entries.
    QTest::newRow("every row of a history, then two added")
        << u"jet4-history.mdb"_qs << QList<int>{-1} << QList<int>{} << 2 << 2;
}

void TestJetWriter::deletes() {
    QFETCH(QString, fixture);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, keyRanges);
    QFETCH(int, addedAfter);
    QFETCH(int, leavesGone);
    const QString path = copyOf(fixture);
    const int leavesBefore = indexPages(path).first;
    Rows model = readAll(path);
    {
        const auto table = openTable1(path);
        const std::vector<RowKey> keys = table->selectKeys(nullptr);
        QList<int> positions = rows;
        if (rows == QList<int>{-1}) {
            positions.clear();
            for (int i = 0; i < int(keys.size()); ++i) positions.append(i);
        }
        for (qsizetype r = 0; r + 1 < keyRanges.size(); r += 2)
            for (int i = 0; i < int(model.size()); ++i)
                if (const int key = model.at(i).at(0).toInt();
                    key >= keyRanges.at(r) && key <= keyRanges.at(r + 1))
                    positions.append(i);
        QList<int> gone;
        for (const int position : positions) {
            table->remove(keys.at(size_t(position)), table->fetch(keys.at(size_t(position))));
            gone.append(position);
        }
        std::sort(gone.begin(), gone.end(), std::greater<int>());
        for (const int position : gone) model.removeAt(position);
        QCOMPARE(table->selectKeys(nullptr).size(), size_t(model.size()));
        const int columns = int(table->columns().size());
        for (int n = 0; n < addedAfter; ++n) {
            RecordValues values(columns);
            QVector<bool> changed(columns, false);
            const int title = columns == 5 ? 1 : 0;
            values[title] = u"تازه %1"_qs.arg(n);
            changed[title] = true;
            const RowKey key = table->insert(values, changed);
            model.append(table->fetch(key));
        }
    }
    QCOMPARE(leavesBefore - indexPages(path).first, leavesGone);
    checkFile(path, model);
}

// A long run of changes, additions and deletions against a model of the table.
void TestJetWriter::randomSequence() {
    const QString path = copyOf(u"jet4-history.mdb"_qs);
    Rows model = readAll(path);
    QRandomGenerator random(20261213);
    auto text = [&](int kind) -> QVariant {
        switch (kind) {
            case 0:
                return QVariant();
            case 1:
                return QString();
            case 2:
                return u"متن کوتاه %1"_qs.arg(random.bounded(1000));
            case 3:
                return QString(300 + int(random.bounded(1500)), QChar(0x0627 + int(random.bounded(20))));
            default:
                return QString(5000 + int(random.bounded(15000)), QChar(0x0627 + int(random.bounded(20))));
        }
    };
    for (int round = 0; round < 4; ++round) {
        const auto table = openTable1(path);
        std::vector<RowKey> keys = table->selectKeys(nullptr);
        QCOMPARE(keys.size(), size_t(model.size()));
        for (int step = 0; step < 60; ++step) {
            const int what = int(random.bounded(10));
            if (what < 6 && !keys.empty()) {
                const int position = int(random.bounded(int(keys.size())));
                const RecordValues original = table->fetch(keys[size_t(position)]);
                RecordValues values = original;
                QVector<bool> changed(5, false);
                const int field = 1 + int(random.bounded(4));
                values[field] = field == 1 ? QVariant(QString(int(random.bounded(255)), QChar(0x0628)))
                                           : text(int(random.bounded(5)));
                changed[field] = true;
                table->update(keys[size_t(position)], original, values, changed);
                model[position] = values;
            } else if (what < 8) {
                RecordValues values(5);
                values[1] = u"افزوده %1"_qs.arg(step);
                values[3] = text(2 + int(random.bounded(3)));
                const QVector<bool> changed{false, true, false, true, false};
                const RowKey key = table->insert(values, changed);
                keys.push_back(key);
                model.append(table->fetch(key));
                QCOMPARE(model.last().at(3).toString(), values.at(3).toString());
            } else if (!keys.empty()) {
                const int position = int(random.bounded(int(keys.size())));
                table->remove(keys[size_t(position)], table->fetch(keys[size_t(position)]));
                keys.erase(keys.begin() + position);
                model.removeAt(position);
            }
        }
    }
    checkFile(path, model);
}

void TestJetWriter::killedAtEveryWrite_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("insertedBefore");  // rows added to the copy first, in writes of their own
    QTest::addColumn<int>("leavesAdded");     // pages of the key index the changes add
    const QString table1 = u"jet4-table1.mdb"_qs;
    QTest::newRow("post") << u"post"_qs << table1 << 0 << 0;
    QTest::newRow("insert") << u"insert"_qs << table1 << 0 << 0;
    QTest::newRow("delete") << u"delete"_qs << table1 << 0 << 0;
    // The second change overwrites the journal the first one left, which holds more pages.
    QTest::newRow("post, then insert") << u"post,insert"_qs << table1 << 0 << 0;
    // Long values over several pages: one written while another one's pages are freed, and an
    // added record's value placed in pages freed by the change before.
    QTest::newRow("post of a long value that frees another") << u"postlong"_qs << table1 << 0 << 0;
    QTest::newRow("insert of a long value into freed pages") << u"shrink,insertlong"_qs << table1 << 0 << 0;
    // 41 rows fill the history's last leaf of the key index: the next one splits it.
    QTest::newRow("insert that splits a leaf of the key index")
        << u"insert"_qs << u"jet4-history.mdb"_qs << 41 << 1;
}

// The editing program is killed at each of its writes in turn (by a preloaded fault injector,
// outside its code), leaving half of that write's bytes. Opened again, the file holds exactly the
// contents before or after one of its changes, byte for byte, and no journal is left; nor is one
// left when the program ends normally.
void TestJetWriter::killedAtEveryWrite() {
    QFETCH(QString, operation);
    QFETCH(QString, fixture);
    QFETCH(int, insertedBefore);
    QFETCH(int, leavesAdded);
    auto run = [&](const QString& path, const QString& operations, int killAt, int times = 1) {
        QProcess editor;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (killAt > 0) {
            environment.insert(u"LD_PRELOAD"_qs, QStringLiteral(KILL_AT_WRITE));
            environment.insert(u"KILL_AT_WRITE"_qs, QString::number(killAt));
        }
        editor.setProcessEnvironment(environment);
        editor.start(QStringLiteral(JET_EDIT), {path, operations, QString::number(times)});
        editor.waitForFinished(60000);
        return editor.exitStatus() == QProcess::NormalExit && editor.exitCode() == 0 &&
               editor.readAllStandardOutput().startsWith("done");
    };
    auto withBackup = [&](const QString& path) {
        // The first copy of the file is made beforehand, so that the writes counted are the change's.
        QVERIFY(QFile::copy(path, QFileInfo(path).dir().filePath(u"oloom-original.mdb"_qs)));
    };
    // The file the changes start from: the fixture, with the rows added first if any.
    const QString start = copyOf(fixture);
    if (insertedBefore > 0)
        QVERIFY(run(start, u"insert"_qs, 0, insertedBefore));
    auto copyOfStart = [&]() {
        const QString path = copyOf(fixture);
        QFile::remove(path);
        if (!QFile::copy(start, path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
            return QString();
        return path;
    };
    // The file's contents before and after each change.
    QList<QByteArray> states{sha256Of(start)};
    const QStringList operations = operation.split(u',');
    QString finished;
    for (qsizetype done = 1; done <= operations.size(); ++done) {
        finished = copyOfStart();
        withBackup(finished);
        QVERIFY(run(finished, operations.first(done).join(u','), 0));
        QVERIFY(!QFileInfo::exists(finished + u"-journal"_qs));
        states.append(sha256Of(finished));
        QVERIFY(states.last() != states.at(done - 1));
    }
    QCOMPARE(indexPages(finished).first - indexPages(start).first, leavesAdded);
    const Rows expected = readAll(finished);

    int killed = 0;
    for (int k = 1; k < 400; ++k) {
        const QString path = copyOfStart();
        withBackup(path);
        if (run(path, operation, k))
            break;  // fewer writes than k: every write was interrupted once
        ++killed;
        openTable1(path);  // opening undoes an interrupted change
        QVERIFY2(!QFileInfo::exists(path + u"-journal"_qs),
                 qPrintable(u"journal left after a kill at write %1"_qs.arg(k)));
        QVERIFY2(states.contains(sha256Of(path)), qPrintable(u"a mix after a kill at write %1"_qs.arg(k)));
    }
    QVERIFY(killed >= 2 * operations.size());  // at least the journal and a page of the file
    checkFile(finished, expected);
}

// The journal kept between changes, found beside the file at open (the machine stopped after a
// change was saved, before the file was closed): it still holds the old pages of that change but
// is marked done, so it is not played back (that would undo a saved record); it is removed.
void TestJetWriter::journalOfASavedChange() {
    const QString path = copyOf(u"jet4-table1.mdb"_qs);
    const QString stopped = copyOf(u"jet4-table1.mdb"_qs);  // becomes the file as the machine left it
    {
        const auto table = openTable1(path);
        const RecordValues original = table->fetch(3);
        RecordValues values = original;
        values[3] = QString(9000, QChar(0x0633));
        QVector<bool> changed(values.size(), false);
        changed[3] = true;
        table->update(3, original, values, changed);
        QVERIFY(QFileInfo(path + u"-journal"_qs).size() > 0);
        QVERIFY(QFile::remove(stopped));
        QVERIFY(QFile::copy(path, stopped));
        QVERIFY(QFile::copy(path + u"-journal"_qs, stopped + u"-journal"_qs));
    }
    QVERIFY(!QFileInfo::exists(path + u"-journal"_qs));  // closing the file removed it
    const QByteArray saved = sha256Of(stopped);
    checkFile(stopped, readAll(path));
    QCOMPARE(sha256Of(stopped), saved);
    QVERIFY(!QFileInfo::exists(stopped + u"-journal"_qs));
}

void TestJetWriter::refusedLayouts_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("prepare");  // what is done to the copy first
    QTest::addColumn<QString>("message");  // after "<path>: "
    QTest::addColumn<bool>("updatable");
    const QString index =
        u"the field kholase is part of the index kholase of the file, which this program does not "
        u"keep up to date; nothing was written to the file"_qs;
    QTest::newRow("index on the title, title changed") << u"jet4-indexes.mdb"_qs << u"post"_qs << QString()
                                                       << u"the record cannot be saved: "_qs + index << true;
    QTest::newRow("index on the title, row added") << u"jet4-indexes.mdb"_qs << u"insert"_qs << QString()
                                                   << u"the record cannot be added: "_qs + index << true;
    QTest::newRow("index on the title, row deleted") << u"jet4-indexes.mdb"_qs << u"delete"_qs << QString()
                                                     << u"the record cannot be deleted: "_qs + index << true;
    QTest::newRow("open in Access") << u"jet4-table1.mdb"_qs << u"post"_qs << u"ldb"_qs
                                    << u"the record cannot be saved: oloom.ldb is beside the file, so "
                                       u"another program (Access) may have it "
                                       u"open; nothing was written to the file"_qs
                                    << false;
    QTest::newRow("password") << u"jet4-table1.mdb"_qs << u"post"_qs << u"password"_qs
                              << u"the database file cannot be written: it is protected by a password"_qs
                              << false;
    QTest::newRow("encrypted") << u"jet4-table1.mdb"_qs << u"insert"_qs << u"encrypted"_qs
                               << u"the file is encrypted; this program can neither read nor write it"_qs
                               << false;
}

// A change the writer does not handle gives its reason and leaves every byte of the file as it
// was; no journal and no copy of the file are left behind.
void TestJetWriter::refusedLayouts() {
    QFETCH(QString, fixture);
    QFETCH(QString, operation);
    QFETCH(QString, prepare);
    QFETCH(QString, message);
    QFETCH(bool, updatable);
    const QString path = copyOf(fixture);
    if (prepare == u"ldb"_qs) {
        QFile lock(QFileInfo(path).dir().filePath(u"oloom.ldb"_qs));
        QVERIFY(lock.open(QIODevice::WriteOnly));
    } else if (!prepare.isEmpty()) {
        // The password (or the key of encrypted pages) lives in the scrambled part of the first page.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray page = file.read(4096);
        QByteArray clear = JetHeader::unscrambled(page);
        if (prepare == u"password"_qs)
            clear[0x42] = char(uchar(clear[0x42]) ^ 'p');
        else
            clear[0x3E] = 0x5A;
        page = JetHeader::unscrambled(clear);
        QVERIFY(file.seek(0) && file.write(page) == 4096);
    }
    const QByteArray bytes = sha256Of(path);
    if (prepare == u"encrypted"_qs) {
        QVERIFY_THROWS_EXCEPTION(EOleException, openTable1(path));
        try {
            openTable1(path);
        } catch (const EOleException& e) {
            QCOMPARE(e.message(), path + u": "_qs + message);
        }
        QCOMPARE(sha256Of(path), bytes);
        return;
    }
    const auto table = openTable1(path);
    QCOMPARE(table->updatable(), updatable);
    const RecordValues original = table->fetch(2);
    RecordValues values = original;
    values[1] = u"عنوان دیگر"_qs;
    const QVector<bool> changed{false, true, false, false, false};
    try {
        if (operation == u"post"_qs)
            table->update(2, original, values, changed);
        else if (operation == u"insert"_qs)
            table->insert(values, changed);
        else
            table->remove(2, original);
        QFAIL("the change was made");
    } catch (const EOleException& e) {
        QCOMPARE(e.message(), path + u": "_qs + message);
    }
    QCOMPARE(sha256Of(path), bytes);
    QVERIFY(!QFileInfo::exists(path + u"-journal"_qs));
    QVERIFY(!QFileInfo::exists(QFileInfo(path).dir().filePath(u"oloom-original.mdb"_qs)));
    QCOMPARE(table->fetch(2), original);
}

// The same messages as for an SQLite file when another program changed or deleted the record
// since it was read; nothing is written.
void TestJetWriter::changedByAnotherProgram() {
    const QString path = copyOf(u"jet4-table1.mdb"_qs);
    const auto mine = openTable1(path);
    const auto theirs = openTable1(path);
    const RecordValues read5 = mine->fetch(5);
    const RecordValues read6 = mine->fetch(6);
    RecordValues values = read5;
    values[3] = u"پاسخ آنها"_qs;
    const QVector<bool> answer{false, false, false, true, false};
    theirs->update(5, theirs->fetch(5), values, answer);
    theirs->remove(6, theirs->fetch(6));
    const QByteArray bytes = sha256Of(path);
    values[3] = u"پاسخ من"_qs;
    try {
        mine->update(5, read5, values, answer);
        QFAIL("a stale record was saved");
    } catch (const EOleException& e) {
        QCOMPARE(
            e.message(),
            path + u": the record cannot be saved: it was changed by another program since it was read"_qs);
    }
    try {
        mine->remove(6, read6);
        QFAIL("a stale record was deleted");
    } catch (const EOleException& e) {
        QCOMPARE(
            e.message(),
            path + u": the record cannot be deleted: it was deleted by another program since it was read"_qs);
    }
    QCOMPARE(sha256Of(path), bytes);
    QCOMPARE(mine->fetch(5).at(3).toString(), u"پاسخ آنها"_qs);
}

// The first change ever made keeps a copy of the file as it was beside it; later changes leave
// that copy alone.
void TestJetWriter::keepsTheOriginalOnce() {
    const QString path = copyOf(u"jet4-noindex.mdb"_qs);
    const QString original = QFileInfo(path).dir().filePath(u"oloom-original.mdb"_qs);
    const QByteArray before = sha256Of(path);
    for (int n = 0; n < 2; ++n) {
        const auto table = openTable1(path);
        const RecordValues read = table->fetch(n);
        RecordValues values = read;
        values[2] = u"پاسخ %1"_qs.arg(n);
        table->update(n, read, values, {false, false, true, false});
        QCOMPARE(sha256Of(original), before);
    }
    QVERIFY(sha256Of(path) != before);
}

void TestJetWriter::checkBeforeKeeping_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Spoil>("how");
    QTest::addColumn<QString>("found");  // what the message says was found
    QTest::newRow("a piece of the new answer")
        << u"post"_qs << Spoil::LongValueByte << u"the field pasokh reads back otherwise"_qs;
    QTest::newRow("a page of the answer listed free")
        << u"post"_qs << Spoil::UsedPageListedFree << u"is in use but listed as free"_qs;
    QTest::newRow("the added row's page out of the table's map")
        << u"insert"_qs << Spoil::PageLeftOutOfMap << u"is not in its map of pages"_qs;
    QTest::newRow("another record's row")
        << u"post"_qs << Spoil::OtherRowChanged << u"which the change was to leave alone, was changed"_qs;
    QTest::newRow("a piece of the added answer")
        << u"insert"_qs << Spoil::LongValueByte << u"the field pasokh reads back otherwise"_qs;
    QTest::newRow("the deleted row still there")
        << u"delete"_qs << Spoil::DeletionUndone << u"the deleted record is still there"_qs;
}

// A change that does not read back as it was prepared is undone before it is kept: the file keeps
// its old bytes and the save is reported as not done. The change is spoiled on its way to the file,
// as a fault of the writer would leave it.
void TestJetWriter::checkBeforeKeeping() {
    QFETCH(QString, operation);
    QFETCH(Spoil, how);
    QFETCH(QString, found);
    const QString path = copyOf(u"jet4-table1.mdb"_qs);
    const Rows before = readAll(path);
    const auto table = openTable1(path);
    // The first copy of the file is made before, so that only the change is undone.
    QVERIFY(QFile::copy(path, JetTable::backupPath(path)));
    const QByteArray bytes = sha256Of(path);
    const QVector<bool> changed{false, true, false, true, false};
    RecordValues values(5);
    values[1] = u"عنوان تازه"_qs;
    values[3] = QString(9000, QChar(0x0633));  // a chain of long-value pages
    const RowKey key = 3;
    JetTable::setChangeHook([&](JetChange& change) {
        // The table's page of rows: a data page of the table whose definition the change writes.
        quint32 definition = 0;
        for (const auto& [number, page] : change.pages())
            if (JetPage::type(page) == jet::kDefinitionPage)
                definition = number;
        JetRowLocation place = 0;
        for (const auto& [number, page] : change.pages())
            if (JetPage::type(page) == jet::kDataPage && !JetPage::isLongValuePage(page) &&
                JetPage::tableOf(page) == definition && !place)
                place = number << 8 | quint32(JetPage::rowCount(page) - 1);
        QVERIFY(place != 0);
        if (operation != u"insert"_qs)
            place = (place & ~0xFFu) | 3;  // the fourth row of the first page of rows: record 4
        spoil(change, how, place);
    });
    QString message;
    try {
        if (operation == u"post"_qs) {
            RecordValues edited = table->fetch(key);
            edited[1] = values[1];
            edited[3] = values[3];
            table->update(key, table->fetch(key), edited, changed);
        } else if (operation == u"insert"_qs) {
            table->insert(values, changed);
        } else {
            table->remove(key, table->fetch(key));
        }
    } catch (const EOleException& e) {
        message = e.message();
    }
    JetTable::setChangeHook({});
    QVERIFY2(message.contains(u"the record cannot be "_qs) && message.contains(found) &&
                 message.contains(u"reading the change back after writing it found that"_qs) &&
                 message.endsWith(u"the file was put back as it was, so nothing was changed"_qs),
             qPrintable(message));
    QCOMPARE(sha256Of(path), bytes);
    QVERIFY(!JetJournal::pending(path));
    QVERIFY(sameRow(table->fetch(key), before.at(key)));
    // The same change, unspoiled, is kept.
    RecordValues edited = table->fetch(key);
    edited[3] = values[3];
    table->update(key, table->fetch(key), edited, QVector<bool>{false, false, false, true, false});
    Rows expected = before;
    expected[key][3] = values[3];
    checkFile(path, expected);
}

// Runs jet_edit on `path`; with `cutAt` > 0, the machine stops at that step of its writing (the
// injector's power cut, its choice of the unflushed writes drawn from `seed`). Returns "done" when
// it ended normally, "stopped" when the machine stopped, or what went wrong.
static QString runEditor(const QString& path, const QString& operations, int cutAt, int seed = 1,
                         const QString& countTo = QString()) {
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!countTo.isEmpty()) {
        environment.insert(u"LD_PRELOAD"_qs, QStringLiteral(KILL_AT_WRITE));
        environment.insert(u"POWER_CUT_AT"_qs, u"0"_qs);
        environment.insert(u"POWER_CUT_COUNT"_qs, countTo);
    } else if (cutAt > 0) {
        environment.insert(u"LD_PRELOAD"_qs, QStringLiteral(KILL_AT_WRITE));
        environment.insert(u"POWER_CUT_AT"_qs, QString::number(cutAt));
        environment.insert(u"POWER_CUT_SEED"_qs, QString::number(seed));
    }
    editor.setProcessEnvironment(environment);
    editor.start(QStringLiteral(JET_EDIT), {path, operations});
    if (!editor.waitForFinished(60000))
        return u"jet_edit did not end"_qs;
    if (editor.exitStatus() == QProcess::CrashExit && cutAt > 0)
        return u"stopped"_qs;
    if (editor.exitCode() == 0 && editor.readAllStandardOutput().startsWith("done"))
        return u"done"_qs;
    return u"jet_edit %1 failed: %2"_qs.arg(operations,
                                            QString::fromLocal8Bit(editor.readAllStandardError()));
}

// Whether a journal beside `path` holds a change to undo (it starts with its magic).
static bool journalPending(const QString& path) {
    QFile journal(path + u"-journal"_qs);
    return journal.open(QIODevice::ReadOnly) && journal.read(16) == QByteArrayLiteral("MaarefJetJournal");
}

void TestJetWriter::checkAfterStop(const QString& path, const QList<QByteArray>& states,
                                   const QList<Rows>& rows, fixture::jetfiles::CheckerServer& checker,
                                   const QString& where) {
    QVERIFY2(!QFileInfo::exists(path + u"-journal"_qs), qPrintable(where + u": a journal is left"_qs));
    const QString original = QFileInfo(path).dir().filePath(u"oloom-original.mdb"_qs);
    QVERIFY2(!QFileInfo::exists(original) || sha256Of(original) == states.first(),
             qPrintable(where + u": the copy of the file as it was is not that file"_qs));
    // A file the same, byte for byte, as one checked already passes again.
    const QByteArray bytes = sha256Of(path);
    if (checked_.contains(bytes))
        return;
    const QString verdict = checker.verify(path);
    QVERIFY2(verdict.isEmpty(), qPrintable(where + u": "_qs + verdict));
    const std::optional<Rows> libmdb = fixture::libmdb::read(path, u"Table1"_qs);
    QVERIFY2(libmdb, qPrintable(where + u": libmdb cannot read the file"_qs));
    const QStringList wrong =
        fixture::bookkeeping::check(before_.value(path), fixture::bookkeeping::read(path, u"Table1"_qs));
    QVERIFY2(wrong.isEmpty(), qPrintable(where + u": "_qs + wrong.join(u"; "_qs)));
    const qsizetype state = states.indexOf(bytes);
    QVERIFY2(state >= 0, qPrintable(where + u": the file is neither as it was before nor after a change"_qs));
    const Rows a = sortedByFirst(*libmdb);
    const Rows b = sortedByFirst(rows.at(state));
    QCOMPARE(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        QVERIFY2(sameRow(a.at(i), b.at(i)),
                 qPrintable(where + u": libmdb reads row %1 as %2"_qs.arg(i).arg(describe(a.at(i)))));
    QString error;
    const fixture::jetfiles::Dump dumped = checker.dump(path, u"Table1"_qs, &error);
    QVERIFY2(error.isEmpty(), qPrintable(where + u": "_qs + error));
    QCOMPARE(dumped.rows.size(), rows.at(state).size());
    checked_.insert(bytes);
}

void TestJetWriter::powerCutAtEveryStep_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("fixture");
    const QString table1 = u"jet4-table1.mdb"_qs;
    QTest::newRow("post") << u"post"_qs << table1;
    QTest::newRow("delete") << u"delete"_qs << table1;
    QTest::newRow("post, then insert") << u"post,insert"_qs << table1;
}

// The machine stops at each step of the editing program's writing in turn (a preloaded injector
// puts the files as a disk could hold them: what was flushed, and a random part of what was not),
// from the first change's copy of the file to the last change's journal. Opened again, the file is
// exactly as it was before or after one of the changes, sound for this program, libmdb and the
// checker. Where the stop left a journal to play back, the machine also stops at each step of
// that playback, and the next open finishes it.
void TestJetWriter::powerCutAtEveryStep() {
    QFETCH(QString, operation);
    QFETCH(QString, fixture);
    fixture::jetfiles::CheckerServer checker;
    QVERIFY(checker.started());
    const QString start = copyOf(fixture);
    QList<QByteArray> states{sha256Of(start)};
    QList<Rows> rows{readAll(start)};
    const QStringList operations = operation.split(u',');
    for (qsizetype done = 1; done <= operations.size(); ++done) {
        const QString finished = copyOf(fixture);
        const QString outcome = runEditor(finished, operations.first(done).join(u','), 0);
        QVERIFY2(outcome == u"done"_qs, qPrintable(outcome));
        states.append(sha256Of(finished));
        rows.append(readAll(finished));
    }
    // A copy of `from` (and of what lies beside it) in a folder of its own.
    auto copyWithJournal = [&](const QString& from) {
        const QString to = copyOf(fixture);
        for (const QString& name : {u"oloom.mdb"_qs, u"oloom.mdb-journal"_qs, u"oloom-original.mdb"_qs}) {
            QFile::remove(QFileInfo(to).dir().filePath(name));
            const QString source = QFileInfo(from).dir().filePath(name);
            if (QFileInfo::exists(source))
                QFile::copy(source, QFileInfo(to).dir().filePath(name));
        }
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return to;
    };
    int stops = 0;
    int pending = 0;
    int playbackStops = 0;
    for (int k = 1; k < 400; ++k) {
        const QString path = copyOf(fixture);
        const QString outcome = runEditor(path, operation, k, k);
        if (outcome == u"done"_qs)
            break;  // fewer steps than k: the machine stopped once at each
        QVERIFY2(outcome == u"stopped"_qs, qPrintable(outcome));
        ++stops;
        // The playback of a journal holding a change stops at its first and last steps and some
        // between (for every fourth such stop, to keep the run short), and the next open plays it
        // back again.
        if (journalPending(path) && pending++ % 4 == 0) {
            const QString count = QFileInfo(path).dir().filePath(u"steps"_qs);
            QCOMPARE(runEditor(copyWithJournal(path), u"open"_qs, 0, 1, count), u"done"_qs);
            QFile counted(count);
            QVERIFY(counted.open(QIODevice::ReadOnly));
            const int last = counted.readAll().trimmed().toInt();
            QVERIFY(last > 0);
            for (int j = 1; j <= last; j += j < 3 || j > last - 3 ? 1 : std::max(1, (last - 6) / 2)) {
                const QString again = copyWithJournal(path);
                const QString playback = runEditor(again, u"open"_qs, j, 1000 * k + j);
                QVERIFY2(playback == u"stopped"_qs, qPrintable(playback));
                ++playbackStops;
                const QString where = u"stopped at step %1, then at step %2 of the playback"_qs.arg(k).arg(j);
                const QString reopened = runEditor(again, u"open"_qs, 0);
                QVERIFY2(reopened == u"done"_qs, qPrintable(where + u": "_qs + reopened));
                checkAfterStop(again, states, rows, checker, where);
                if (QTest::currentTestFailed())
                    return;
            }
        }
        const QString where = u"stopped at step %1"_qs.arg(k);
        const QString reopened = runEditor(path, u"open"_qs, 0);
        QVERIFY2(reopened == u"done"_qs, qPrintable(where + u": "_qs + reopened));
        checkAfterStop(path, states, rows, checker, where);
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("%d stops, %d of them left a change to undo; %d stops during its playback", stops, pending,
          playbackStops);
    QVERIFY(stops >= 10 * operations.size());
    QVERIFY(playbackStops > 0);
}

QTEST_GUILESS_MAIN(TestJetWriter)
#include "tst_jetwriter.moc"
