// SPDX-License-Identifier: GPL-3.0-or-later
// The question store's rules, on real SQLite files: moves, flags, settling, filter, failures.
#include "DataLink.h"
#include "ErrorCapture.h"
#include "Exception.h"
#include "FileReader.h"
#include "NoticeLink.h"
#include "SqliteFixture.h"
#include "StoreWiring.h"
#include "TADOConnection.h"
#include "TADOTable.h"
#include "TDataSource.h"

#include <QtTest>
#include <functional>

using namespace maaref;
using fixture::errorOf;
using fixture::OtherProgram;

namespace {

// Records the notices a view would get, and can hand over text like a view with typing in it.
class RecordingLink : public fixture::NoticeLink {
public:
    std::function<void()> handOver;

    void updateData() override {
        notices << QStringLiteral("handover");
        if (handOver)
            std::exchange(handOver, nullptr)();
    }
};

// The three components wired as the window wires them, with a recording link, opened by the loaded
// pass.
struct Store : fixture::StoreWiring {
    RecordingLink link;

    Store() {
        link.setDataSource(&source);
        openNotingErrors();
        link.notices.clear();
    }

    void type(const char* name, const QString& text) {
        QVERIFY(link.edit());
        table.setFieldText(field(name), text);
    }
};

}  // namespace

class TestStore : public QObject {
    Q_OBJECT
private slots:
    void opensOnFirstRecord();
    void moves_data();
    void moves();
    void nextAtEndTwice();
    void settling_data();
    void settling();
    void handOverIsPostedByMove();
    void filteredChanges();
    void filteredSameValueDoesNothing();
    void filterWithoutMatches();
    void refusedFilter();
    void refusedPost_data();
    void refusedPost();
    void closedStore();
    void tableMissingReportsOnce();
    void insertIntoEmptySet();
    void untouchedNewRecordIsDropped();
    void insertBeforeCurrent();
    void deleteRecords();
    void readOnlyFile();
    void largeTableListedInParts_data();
    void largeTableListedInParts();
    void newRowWhileListingIsNotCountedTwice();
    void movesFromTheEndBeforeTheCountSettles();
    void foreignValuesSurviveAnEdit_data();
    void foreignValuesSurviveAnEdit();
};

void TestStore::opensOnFirstRecord() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    Store s;
    QVERIFY(s.openErrors.isEmpty());
    QCOMPARE(s.table.state(), DataSetState::Browse);
    QCOMPARE(s.table.recordCount(), 3);
    QCOMPARE(s.title(), u"t1"_qs);
    QVERIFY(s.table.bof());
    QVERIFY(!s.table.eof());
    QCOMPARE(s.table.fieldText(s.field("pasokh")), u"t1 answer"_qs);
}

void TestStore::moves_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("moves");  // F first, L last, N next, P prior
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("bof");
    QTest::addColumn<bool>("eof");
    QTest::newRow("empty: every move") << 0 << "FLNP" << -1 << true << true;
    QTest::newRow("one row: next") << 1 << "N" << 0 << false << true;
    QTest::newRow("one row: prior") << 1 << "P" << 0 << true << false;
    QTest::newRow("one row: last") << 1 << "L" << 0 << false << true;
    QTest::newRow("many: next") << 3 << "N" << 1 << false << false;
    QTest::newRow("many: to the end and past") << 3 << "NNNN" << 2 << false << true;
    QTest::newRow("many: last") << 3 << "L" << 2 << false << true;
    QTest::newRow("many: last then prior") << 3 << "LP" << 1 << false << false;
    QTest::newRow("many: prior at start") << 3 << "P" << 0 << true << false;
    QTest::newRow("many: last then first") << 3 << "LF" << 0 << true << false;
}

void TestStore::moves() {
    QFETCH(int, rows);
    QFETCH(QString, moves);
    QFETCH(int, recNo);
    QFETCH(bool, bof);
    QFETCH(bool, eof);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(rows));
    Store s;
    for (const QChar m : moves) {
        switch (m.toLatin1()) {
            case 'F':
                s.table.First();
                break;
            case 'L':
                s.table.Last();
                break;
            case 'N':
                s.table.Next();
                break;
            case 'P':
                s.table.Prior();
                break;
        }
    }
    QCOMPARE(s.table.recNo(), qint64(recNo));
    QCOMPARE(s.table.bof(), bof);
    QCOMPARE(s.table.eof(), eof);
    QCOMPARE(s.title(), recNo < 0 ? QString() : QStringLiteral("t%1").arg(recNo + 1));
}

void TestStore::nextAtEndTwice() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    Store s;
    s.table.Next();
    QCOMPARE(s.link.notices, QStringList{u"scroll 1"_qs});
    s.table.Next();  // reaches the end: the flag is set, nothing moves
    s.table.Next();
    QCOMPARE(s.link.notices, QStringList{u"scroll 1"_qs});
    QCOMPARE(s.title(), u"t2"_qs);
    QVERIFY(s.table.eof());
    s.table.First();
    QCOMPARE(s.link.notices.last(), u"refresh"_qs);
}

void TestStore::settling_data() {
    QTest::addColumn<QString>("move");
    QTest::addColumn<bool>("change");
    for (const char* move : {"next", "prior", "first", "last", "filter on"}) {
        QTest::addRow("%s after a change posts", move) << QString::fromLatin1(move) << true;
        QTest::addRow("%s without a change cancels", move) << QString::fromLatin1(move) << false;
    }
}

void TestStore::settling() {
    QFETCH(QString, move);
    QFETCH(bool, change);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    Store s;
    s.table.Next();  // stand on t2
    QVERIFY(s.link.edit());
    QCOMPARE(s.table.state(), DataSetState::Edit);
    if (change)
        s.table.setFieldText(s.field("pasokh"), u"\u067E\u0627\u0633\u062E \u062A\u0627\u0632\u0647"_qs);
    if (move == u"next")
        s.table.Next();
    else if (move == u"prior")
        s.table.Prior();
    else if (move == u"first")
        s.table.First();
    else if (move == u"last")
        s.table.Last();
    else {
        s.table.setFilter(u"pasokh like '%answer%'"_qs);
        s.table.setFiltered(true);
    }
    QCOMPARE(s.table.state(), DataSetState::Browse);
    OtherProgram other(folder.path());
    QCOMPARE(other.column(u"pasokh"_qs).at(1).toString(),
             change ? u"\u067E\u0627\u0633\u062E \u062A\u0627\u0632\u0647"_qs : u"t2 answer"_qs);
    QCOMPARE(other.column(u"kholase"_qs).at(1).toString(), u"t2"_qs);  // untouched fields stay
}

void TestStore::handOverIsPostedByMove() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    Store s;
    QVERIFY(s.link.edit());
    // Text still in a view reaches the record when the move asks for it.
    s.link.handOver = [&] { s.table.setFieldText(s.field("porsesh"), u"typed"_qs); };
    s.table.Next();
    QCOMPARE(s.title(), u"t2"_qs);
    QCOMPARE(OtherProgram(folder.path()).column(u"porsesh"_qs).at(0).toString(), u"typed"_qs);
}

void TestStore::filteredChanges() {
    fixture::Folder folder;
    QVector<fixture::Row> content = fixture::rows(4);
    content[1].pasokh = u"\u0627\u0644\u0643\u062A\u0627\u0628"_qs;  // stored with Arabic kaf
    content[3].pasokh = u"\u06A9\u062A\u0627\u0628\u200C\u0647\u0627"_qs;
    fixture::writeDatabase(folder.path(), content);
    Store s;
    s.table.Last();
    s.table.setFilter(u"pasokh like '%\u06A9\u062A\u0627\u0628%'"_qs);
    QCOMPARE(s.table.recNo(), 3);  // only stored
    s.link.notices.clear();
    s.table.setFiltered(true);
    QVERIFY(s.table.filtered());
    QCOMPARE(s.table.recordCount(), 2);
    QCOMPARE(s.title(), u"t2"_qs);
    QVERIFY(s.table.bof());
    QCOMPARE(s.link.notices.last(), u"refresh"_qs);
    s.table.Next();
    QCOMPARE(s.title(), u"t4"_qs);
    s.table.setFiltered(false);
    QCOMPARE(s.table.recordCount(), 4);
    QCOMPARE(s.title(), u"t1"_qs);  // the first of all rows, not the match that was current
    QCOMPARE(s.table.filter(), u"pasokh like '%\u06A9\u062A\u0627\u0628%'"_qs);
}

void TestStore::filteredSameValueDoesNothing() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    Store s;
    s.table.Next();
    s.type("pasokh", u"pending"_qs);
    s.link.notices.clear();
    s.table.setFiltered(false);
    QVERIFY(s.link.notices.isEmpty());
    QCOMPARE(s.table.state(), DataSetState::Edit);
    QCOMPARE(s.table.recNo(), 1);
    QCOMPARE(OtherProgram(folder.path()).column(u"pasokh"_qs).at(1).toString(), u"t2 answer"_qs);
}

void TestStore::filterWithoutMatches() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    Store s;
    s.table.setFilter(u"porsesh like '%nowhere%'"_qs);
    s.table.setFiltered(true);
    QCOMPARE(s.table.recordCount(), 0);
    QCOMPARE(s.table.recNo(), -1);
    QVERIFY(s.table.bof() && s.table.eof());
    QCOMPARE(s.title(), QString());
    s.table.Next();
    s.table.Last();
    QCOMPARE(s.table.recNo(), -1);
}

void TestStore::refusedFilter() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    Store s;
    s.table.Next();
    s.table.setFilter(u"pasokh like abc"_qs);
    s.link.notices.clear();
    const QString error = errorOf([&] { s.table.setFiltered(true); });
    QVERIFY2(error.contains(u"pasokh like abc"_qs), qPrintable(error));
    QVERIFY(!s.table.filtered());
    QCOMPARE(s.table.recNo(), 1);
    QVERIFY(s.link.notices.isEmpty());
    QCOMPARE(s.table.filter(), u"pasokh like abc"_qs);
    s.table.setFiltered(false);  // a cancel then changes nothing
    QCOMPARE(s.table.recNo(), 1);
}

void TestStore::refusedPost_data() {
    QTest::addColumn<QString>("otherSql");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("afterCancel");  // the answer the record shows once the edit is cancelled
    QTest::newRow("changed by another program") << u"UPDATE Table1 SET pasokh = 'theirs' WHERE ID = 2"_qs
                                                << u"changed by another program"_qs << u"theirs"_qs;
    QTest::newRow("deleted by another program")
        << u"DELETE FROM Table1 WHERE ID = 2"_qs << u"deleted by another program"_qs << QString();
}

void TestStore::refusedPost() {
    QFETCH(QString, otherSql);
    QFETCH(QString, reason);
    QFETCH(QString, afterCancel);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    Store s;
    s.table.Next();
    s.type("pasokh", u"mine"_qs);
    OtherProgram other(folder.path());
    other.exec(otherSql);
    QString error;
    try {
        s.table.Next();
    } catch (const EOleException& e) {  // the provider's error, as Post passes it on
        error = e.message();
    }
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(error.contains(folder.path()));
    QCOMPARE(s.table.state(), DataSetState::Edit);
    QCOMPARE(s.table.recNo(), 1);
    QCOMPARE(s.table.fieldText(s.field("pasokh")), u"mine"_qs);
    QVERIFY(!other.column(u"pasokh"_qs).contains(QVariant(u"mine"_qs)));
    // The user can still drop the edit: the record is read again and shows the other program's
    // values.
    s.table.Cancel();
    QCOMPARE(s.table.state(), DataSetState::Browse);
    QCOMPARE(s.table.recNo(), 1);
    QCOMPARE(s.table.fieldText(s.field("pasokh")), afterCancel);
    if (!afterCancel.isEmpty()) {
        // An edit of what is there now is saved.
        s.type("pasokh", u"mine again"_qs);
        s.table.Next();
        QCOMPARE(s.table.state(), DataSetState::Browse);
        QCOMPARE(s.table.recNo(), 2);
        QCOMPARE(other.column(u"pasokh"_qs).at(1).toString(), u"mine again"_qs);
    } else {
        s.table.Next();
        QCOMPARE(s.table.state(), DataSetState::Browse);
    }
}

void TestStore::closedStore() {
    fixture::Folder folder;  // no oloom.mdb here
    Store s;
    QCOMPARE(s.openErrors.size(), 2);  // the connection fails, then the table's own try
    QCOMPARE(s.openErrors.at(0), s.openErrors.at(1));
    QVERIFY(s.openErrors.at(0).contains(folder.path()));
    QVERIFY(!QFile::exists(folder.path()));
    const QString closed = u"ADOTable1: Cannot perform this operation on a closed dataset"_qs;
    QCOMPARE(errorOf([&] { s.table.First(); }), closed);
    QCOMPARE(errorOf([&] { s.table.Last(); }), closed);
    QCOMPARE(errorOf([&] { s.table.Next(); }), closed);
    QCOMPARE(errorOf([&] { s.table.Prior(); }), closed);
    QCOMPARE(errorOf([&] {
                 s.table.setFiltered(false);
                 s.table.setFilter(u"pasokh like '%a%'"_qs);
                 s.table.setFiltered(true);
             }),
             QString());
    QVERIFY(s.table.filtered());
    QVERIFY(!s.link.edit());
    QCOMPARE(s.table.fieldText(0), QString());
}

void TestStore::tableMissingReportsOnce() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {}, u"CREATE TABLE Table1 (kholase TEXT)"_qs);
    Store s;
    QCOMPARE(s.openErrors.size(), 1);
    QVERIFY2(s.openErrors.at(0).contains(u"no field named porsesh"_qs), qPrintable(s.openErrors.at(0)));
    QVERIFY(!s.table.active());
}

void TestStore::insertIntoEmptySet() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {});
    Store s;
    QVERIFY(s.table.bof() && s.table.eof());
    s.type("kholase", u"\u0639\u0646\u0648\u0627\u0646 \u062A\u0627\u0632\u0647"_qs);
    QCOMPARE(s.table.state(), DataSetState::Insert);
    QCOMPARE(s.table.recordCount(), 1);
    s.table.Next();  // settles: the new record is added
    QCOMPARE(s.table.state(), DataSetState::Browse);
    QCOMPARE(s.table.recordCount(), 1);
    OtherProgram other(folder.path());
    QCOMPARE(other.column(u"kholase"_qs),
             QVariantList{u"\u0639\u0646\u0648\u0627\u0646 \u062A\u0627\u0632\u0647"_qs});
    QCOMPARE(other.column(u"pasokh"_qs), QVariantList{QVariant()});
}

void TestStore::untouchedNewRecordIsDropped() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    Store s;
    s.table.Append();
    QCOMPARE(s.table.recNo(), 2);
    QCOMPARE(s.table.recordCount(), 3);
    s.table.Prior();
    QCOMPARE(s.table.recordCount(), 2);
    QCOMPARE(OtherProgram(folder.path()).column(u"kholase"_qs).size(), 2);
}

void TestStore::insertBeforeCurrent() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    Store s;
    s.table.Next();
    s.table.Insert();
    QCOMPARE(s.table.recNo(), 1);
    QCOMPARE(s.table.fieldTextAt(2, s.field("kholase")), u"t2"_qs);
    s.table.setFieldText(s.field("kholase"), u"new"_qs);
    s.table.Post();
    QCOMPARE(s.title(), u"new"_qs);
    QCOMPARE(s.table.recNo(), 1);
    QCOMPARE(s.table.fieldTextAt(2, s.field("kholase")), u"t2"_qs);
    QCOMPARE(OtherProgram(folder.path()).column(u"kholase"_qs),
             (QVariantList{u"t1"_qs, u"t2"_qs, u"t3"_qs, u"new"_qs}));
}

void TestStore::deleteRecords() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    Store s;
    s.table.Last();
    s.table.Delete();  // the last: the one before it becomes current
    QCOMPARE(s.title(), u"t2"_qs);
    s.table.First();
    s.table.Delete();  // the first: the one that followed becomes current
    QCOMPARE(s.title(), u"t2"_qs);
    s.table.Delete();
    QCOMPARE(s.table.recordCount(), 0);
    QVERIFY(s.table.bof() && s.table.eof());
    QVERIFY(errorOf([&] { s.table.Delete(); }).contains(u"empty dataset"_qs));
    QVERIFY(OtherProgram(folder.path()).column(u"kholase"_qs).isEmpty());
}

void TestStore::readOnlyFile() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Store s;
    QVERIFY(s.openErrors.isEmpty());
    QVERIFY(!s.table.canModify());
    QCOMPARE(errorOf([&] { s.link.edit(); }), u"ADOTable1: Cannot modify a read-only dataset"_qs);
    QCOMPARE(s.table.state(), DataSetState::Browse);
    s.table.Next();
    QCOMPARE(s.title(), u"t2"_qs);
}

void TestStore::largeTableListedInParts_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("gaps");  // deleted by another program before opening
    QTest::newRow("dense keys") << 3000 << QString();
    QTest::newRow("sparse keys") << 3000 << u"DELETE FROM Table1 WHERE ID % 3 = 0"_qs;
    QTest::newRow("many parts") << 20000 << u"DELETE FROM Table1 WHERE ID % 7 = 0"_qs;
}

void TestStore::largeTableListedInParts() {
    QFETCH(int, rows);
    QFETCH(QString, gaps);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(rows));
    if (!gaps.isEmpty())
        OtherProgram(folder.path()).exec(gaps);
    const QVariantList titles = OtherProgram(folder.path()).column(u"kholase"_qs);
    Store s;
    QVERIFY(!s.table.keysListed());  // open did not read every row
    QCOMPARE(s.title(), u"t1"_qs);
    // Last reads keys from the end: the last record is there at once, its place counted from the
    // end until the listing settles the count, and it stays current when it does.
    s.table.Last();
    QCOMPARE(s.title(), titles.last().toString());
    QTRY_VERIFY(s.table.keysListed());
    QCOMPARE(s.table.recordCount(), qint64(titles.size()));
    QCOMPARE(s.table.recNo(), qint64(titles.size() - 1));
    QCOMPARE(s.title(), titles.last().toString());
    // Every row is met once, in table order, walking from the start of a fresh open.
    Store again;
    QStringList seen;
    while (!again.table.eof()) {
        seen << again.title();
        again.table.Next();
    }
    QCOMPARE(seen.size() - 1, titles.size() - 1);  // the last title is met twice (Next at end stays)
    seen.removeLast();
    for (int i = 0; i < titles.size(); i += 97) QCOMPARE(seen.at(i), titles.at(i).toString());
    // Idle moments finish the listing; a count that differs from the estimate refreshes the views.
    Store idle;
    QTRY_VERIFY(idle.table.keysListed());
    QCOMPARE(idle.table.recordCount(), qint64(titles.size()));
    QCoreApplication::processEvents();  // the refresh is queued behind the last part
    QCOMPARE(idle.link.notices.contains(u"refresh"_qs), !gaps.isEmpty());
}

void TestStore::newRowWhileListingIsNotCountedTwice() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(1000));
    Store s;
    QVERIFY(!s.table.keysListed());
    s.table.Next();
    s.table.Insert();
    s.table.setFieldText(s.field("kholase"), u"new"_qs);
    s.table.Post();  // the new row gets the highest key, which the listing has not reached
    s.table.Last();
    QCOMPARE(s.table.recordCount(), 1001);
    QCOMPARE(s.title(), u"t1000"_qs);
    s.table.setRecNo(1);
    QCOMPARE(s.title(), u"new"_qs);
}

// Last right after opening reads keys from the end; moves, appends and deletes there work on
// the right records before the count is known, and the current record stays when it settles.
void TestStore::movesFromTheEndBeforeTheCountSettles() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(12000));
    OtherProgram(folder.path()).exec(u"DELETE FROM Table1 WHERE ID % 7 = 0"_qs);
    QStringList titles;
    for (const QVariant& title : OtherProgram(folder.path()).column(u"kholase"_qs))
        titles << title.toString();
    const qint64 n = titles.size();
    Store s;
    s.table.Last();
    QVERIFY(!s.table.keysListed());
    const qint64 estimate = s.table.recordCount();
    QVERIFY(estimate > n);
    QCOMPARE(s.table.recNo(), estimate - 1);
    QVERIFY(s.table.eof());
    QCOMPARE(s.title(), titles.at(n - 1));
    s.table.Prior();
    s.table.Prior();
    QCOMPARE(s.title(), titles.at(n - 3));
    QCOMPARE(s.table.MoveBy(-5000), -5000);  // beyond the first part read from the end
    QCOMPARE(s.title(), titles.at(n - 5003));
    s.table.Next();
    QCOMPARE(s.title(), titles.at(n - 5002));
    QCOMPARE(s.table.fieldTextAt(s.table.recNo() - 1, s.field("kholase")), titles.at(n - 5003));
    // An appended record goes last; deleting it makes the record before it current.
    s.table.Append();
    s.table.setFieldText(s.field("kholase"), u"new"_qs);
    s.table.Post();
    QCOMPARE(s.table.recordCount(), estimate + 1);
    s.table.Prior();
    QCOMPARE(s.title(), titles.at(n - 1));
    s.table.Last();
    QCOMPARE(s.title(), u"new"_qs);
    s.table.Delete();
    QCOMPARE(s.title(), titles.at(n - 1));
    QVERIFY(!s.table.keysListed());
    s.link.notices.clear();
    QTRY_VERIFY(s.table.keysListed());
    QCoreApplication::processEvents();
    QVERIFY(s.link.notices.contains(u"refresh"_qs));
    QCOMPARE(s.table.recordCount(), n);
    QCOMPARE(s.table.recNo(), n - 1);
    QCOMPARE(s.title(), titles.at(n - 1));
    s.table.setRecNo(n - 5003);
    QCOMPARE(s.title(), titles.at(n - 5003));
}

void TestStore::foreignValuesSurviveAnEdit_data() {
    QTest::addColumn<QString>("value");
    // Values another program may have written into a text field, as SQL. Bytes that are not
    // UTF-8 read back as U+FFFD; the record must not seem changed by another program for it.
    QTest::newRow("bytes that are not UTF-8") << u"CAST(x'61C3' AS TEXT)"_qs;
    QTest::newRow("a lone continuation byte") << u"CAST(x'80' AS TEXT)"_qs;
    QTest::newRow("a surrogate encoded alone") << u"CAST(x'EDA080' AS TEXT)"_qs;
    QTest::newRow("an overlong encoding") << u"CAST(x'C0AF' AS TEXT)"_qs;
    QTest::newRow("a byte-order mark first") << u"CAST(x'EFBBBF61' AS TEXT)"_qs;
    QTest::newRow("a noncharacter first") << u"CAST(x'EFBFBE61' AS TEXT)"_qs;
    QTest::newRow("nul inside") << u"CAST(x'610062' AS TEXT)"_qs;
    QTest::newRow("bytes") << u"x'00FF'"_qs;
    QTest::newRow("a whole number") << u"42"_qs;
    QTest::newRow("a fraction") << u"0.1"_qs;
}

// Another program's value in one field of a record: an edit of another field saves, and leaves
// that value as it was, byte for byte.
void TestStore::foreignValuesSurviveAnEdit() {
    QFETCH(QString, value);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    OtherProgram other(folder.path());
    other.exec(u"UPDATE Table1 SET porsesh = %1 WHERE ID = 2"_qs.arg(value));
    const auto stored = [&] { return fixture::FileReader(folder.path()).typeAndHex("porsesh", 2); };
    const QString before = stored();
    Store s;
    s.table.Next();
    s.type("pasokh", u"mine"_qs);
    const QString error = errorOf([&] { s.table.Next(); });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(s.table.recNo(), 2);
    QCOMPARE(other.column(u"pasokh"_qs).at(1).toString(), u"mine"_qs);
    QCOMPARE(stored(), before);
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
