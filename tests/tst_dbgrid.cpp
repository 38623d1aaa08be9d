// SPDX-License-Identifier: GPL-3.0-or-later
// The title list, driven by keys and presses over a real SQLite file: moves, the window of records,
// the cell editor, new and deleted records, the scroll bar, refusals and what reaches the file.
#include "TApplication.h"
#include "ViewFixture.h"

#include <QAbstractItemModelTester>

using namespace maaref;
using fixture::OtherProgram;
using Indicator = TitleListModel::Indicator;

// Registered so these enums can serve as QTest data columns fetched with QFETCH and compared with
// QCOMPARE.
Q_DECLARE_METATYPE(DataSetState)
Q_DECLARE_METATYPE(Indicator)

namespace {

// With the zero-width non-joiner of Persian typing.
const QString kNew = QStringLiteral("پرسش\u200Cنو");
// Differs from every generated title, so finding it in the file proves that the edit was posted.
const QString kTyped = QStringLiteral("عنوان");

// Reads the titles as stored, through a separate connection to the database file instead of the
// views' store, so only posted changes appear, in storage order.
QStringList fileTitles(const QString& path) {
    QStringList out;
    for (const QVariant& v : OtherProgram(path).column(QStringLiteral("kholase"))) out << v.toString();
    return out;
}

}  // namespace

// Each case builds its own database under fixture::Folder and its own Views. BoxAnswers collects
// the message boxes asked for and supplies their answer. Scripts passed to run are space-separated
// steps: key names, "type:" followed by text, "row:" followed by a row number, and names of other
// widgets or buttons.
class TestDBGrid : public QObject {
    Q_OBJECT
private slots:
    void modelPassesTester();
    void windowFollowsCurrent_data();
    void windowFollowsCurrent();
    void editTitle_data();
    void editTitle();
    void escapeInCell();
    void newRecords_data();
    void newRecords();
    void deleteRecord_data();
    void deleteRecord();
    void readOnlyFile_data();
    void readOnlyFile();
    void scrollBarMovesCurrent_data();
    void scrollBarMovesCurrent();
    void refusedPost_data();
    void refusedPost();
    void emptySet();
    void closedStore();
    void defaultColumnWidth_data();
    void defaultColumnWidth();
    void layout_data();
    void layout();
    void highlightOnlyWithFocus();
    void longTitle();
    void walkFromLastToFirstAndBack();
};

// Drives one long sequence of moves, typing, insert, cancel, delete, scrolling, resizing,
// filtering and closing. The tester reports any inconsistency in the model's signals or data as a
// QtTest failure.
void TestDBGrid::modelPassesTester() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(12));
    fixture::BoxAnswers answers;
    fixture::Views v;
    // Attached before the grid is shown, so every change from the first reset onward is checked.
    QAbstractItemModelTester tester(v.grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(v.show(v.grid));
    v.setVisibleRows(5);
    v.run(QStringLiteral("Down PageDown End Down type:x Down Up Home Insert Esc row:3 CtrlDelete"));
    v.grid->verticalScrollBar()->setSliderPosition(7);
    v.grid->resize(v.grid->width(), 345);
    QCoreApplication::processEvents();
    v.table.setFilter(QStringLiteral("porsesh like '%nothing matches%'"));
    v.table.setFiltered(true);
    // A filter that matches nothing still leaves one blank row, the same as the closed table
    // checked below.
    QCOMPARE(v.rows(), QStringList{QString()});
    v.table.setFiltered(false);
    v.table.Close();
    QCOMPARE(v.rows(), QStringList{QString()});
    // The whole sequence raised exactly one box: the confirmation asked by CtrlDelete.
    QVERIFY(answers.texts() == QStringList{QStringLiteral("Delete record?")});
}

// Each row gives a script, the expected zero-based current record (recNo) and the first record
// shown (top).
void TestDBGrid::windowFollowsCurrent_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<int>("top");
    // 20 records, 5 rows.
    QTest::newRow("at rest") << "" << 0 << 0;
    QTest::newRow("down inside the window") << "Down Down" << 2 << 0;
    // Five Downs from record 0 reach record 5, one past the window 0..4, so the window scrolls by
    // one to top 1.
    QTest::newRow("down past the last row") << "Down Down Down Down Down" << 5 << 1;
    QTest::newRow("page down") << "PageDown" << 5 << 1;
    QTest::newRow("page down and up") << "PageDown PageUp" << 0 << 0;
    // On 20 records End reaches record 19, and the window shows the last five, from top 15.
    QTest::newRow("end") << "End" << 19 << 15;
    // From 19, five Ups reach 14, one above the window 15..19, so the window scrolls up just
    // enough to start at 14.
    QTest::newRow("up past the first row") << "End Up Up Up Up Up" << 14 << 14;
    QTest::newRow("home after end") << "End Home" << 0 << 0;
    QTest::newRow("up at the first record") << "Up" << 0 << 0;
    QTest::newRow("tab and shift tab") << "Tab Tab Backtab" << 1 << 0;
    QTest::newRow("press on a row") << "row:3" << 3 << 0;
    // End shows records 15..19, row:1 selects record 16, and Down reaches 17 without scrolling.
    QTest::newRow("press then down") << "End row:1 Down" << 17 << 15;
    // The list has a single column, so horizontal keys do not change the record.
    QTest::newRow("left and right move nothing") << "Down Left Right" << 1 << 0;
}

// After each script the store, the visible window, the highlighted row, the scroll bar, the title
// label and the answer box must all agree on one record.
void TestDBGrid::windowFollowsCurrent() {
    QFETCH(QString, script);
    QFETCH(int, recNo);
    QFETCH(int, top);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(20));
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.grid));
    v.setVisibleRows(5);
    QCOMPARE(v.grid->visibleRowCount(), 5);
    v.run(script);
    QCOMPARE(v.table.recNo(), recNo);
    QCOMPARE(v.rows(), fixture::titles(20).mid(top, 5));
    // The current row is the record's place within the window: recNo minus top.
    QCOMPARE(v.currentRow(), recNo - top);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(v.indicator(row), row == recNo - top ? Indicator::Browsing : Indicator::None);
    // The scroll bar's value tracks the current record, not the top row.
    QCOMPARE(v.grid->verticalScrollBar()->value(), recNo);
    // Generated titles are numbered from 1, so record 0 is t1 and its answer is "t1 answer".
    QCOMPARE(v.title->text(), QStringLiteral("t%1").arg(recNo + 1));
    QCOMPARE(v.fieldText("pasokh"), QStringLiteral("t%1 answer").arg(recNo + 1));
    QCOMPARE(v.answer->toPlainText(), QStringLiteral("t%1 answer").arg(recNo + 1));
    QVERIFY(answers.boxes.isEmpty());
}

// Crosses each way of opening the cell editor with each way of handing the typed text over.
// "moves" is true when the hand-over also moves to another record, which posts the edit.
void TestDBGrid::editTitle_data() {
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("handOver");
    QTest::addColumn<bool>("moves");
    const QList<std::pair<QString, bool>> handOvers = {
        {QStringLiteral("Enter"), false}, {QStringLiteral("title"), false}, {QStringLiteral("search"), false},
        {QStringLiteral("row:0"), true},  {QStringLiteral("next"), true},   {QStringLiteral("Down"), true}};
    // An empty entry opens nothing explicitly: typing alone starts the editor.
    for (const QString& open :
         {QStringLiteral("F2"), QStringLiteral("Enter"), QStringLiteral("cell"), QString()}) {
        for (const auto& [handOver, moves] : handOvers) {
            const QString name =
                (open.isEmpty() ? QStringLiteral("typing") : open) + QStringLiteral(", ") + handOver;
            QTest::newRow(qPrintable(name)) << open << handOver << moves;
        }
    }
}

void TestDBGrid::editTitle() {
    QFETCH(QString, open);
    QFETCH(QString, handOver);
    QFETCH(bool, moves);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.grid));
    // Down first, so record 1 (t2) is the one edited. An editor opened explicitly starts with its
    // whole text selected, so typing replaces it.
    v.run(QStringLiteral("Down ") + open);
    if (!open.isEmpty()) {
        QVERIFY(v.cellEditor());
        QCOMPARE(v.cellEditor()->text(), u"t2"_qs);
        QCOMPARE(v.cellEditor()->selectedText(), u"t2"_qs);
    }
    v.type(kTyped);
    QVERIFY(v.cellEditor());
    QCOMPARE(v.cellEditor()->text(), kTyped);
    // Typed, not yet handed over: the record and the label still have the old title.
    QCOMPARE(v.table.state(), DataSetState::Edit);
    QCOMPARE(v.indicator(1), Indicator::Editing);
    QCOMPARE(v.title->text(), u"t2"_qs);
    QCOMPARE(v.fieldText("kholase"), u"t2"_qs);

    v.run(handOver);
    // A hand-over that moves posts at once, so the file already holds the typed title.
    if (moves) {
        QCOMPARE(v.table.state(), DataSetState::Browse);
        QCOMPARE(fileTitles(folder.path()), (QStringList{u"t1"_qs, kTyped, u"t3"_qs}));
    } else {
        // A press on the title row leaves the editor open; the other ways close it.
        QCOMPARE(v.cellEditor() != nullptr, handOver == u"title"_qs);
        QCOMPARE(v.title->text(), kTyped);
        QCOMPARE(v.fieldText("kholase"), kTyped);
        QCOMPARE(v.table.state(), DataSetState::Edit);
        // Handing over never posts.
        QCOMPARE(fileTitles(folder.path()), fixture::titles(3));
        // pressNext moves on, and that move posts the handed-over edit.
        v.pressNext();
        QCOMPARE(fileTitles(folder.path()), (QStringList{u"t1"_qs, kTyped, u"t3"_qs}));
    }
    // Either way, the store's row 1 reads the typed title.
    QCOMPARE(v.table.fieldTextAt(1, v.table.fieldIndex(u"kholase"_qs)), kTyped);
    QVERIFY(answers.boxes.isEmpty());
}

void TestDBGrid::escapeInCell() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.grid));
    // A change in a text box, handed over when the focus goes to the list.
    v.answer->setFocus();
    // Ctrl+End puts the cursor after the last character, so " more" is appended to the answer.
    v.key(Qt::Key_End, Qt::ControlModifier);
    v.type(u" more"_qs);
    // Focus leaving the text box hands its text to the record.
    v.grid->setFocus();
    QCOMPARE(v.fieldText("pasokh"), u"t1 answer more"_qs);

    // Esc with typing in the cell: the cell returns to the field, the record stays being edited.
    v.run(u"F2 type:abc Esc"_qs);
    QVERIFY(!v.cellEditor());
    // The row shows the field's title, t1, again; the typed "abc" is gone.
    QCOMPARE(v.rows().at(0), u"t1"_qs);
    QCOMPARE(v.table.state(), DataSetState::Edit);
    QCOMPARE(v.indicator(0), Indicator::Editing);
    // The earlier answer change is still in the record. Only the cell's text was dropped.
    QCOMPARE(v.fieldText("pasokh"), u"t1 answer more"_qs);

    // Esc again: the store cancels, dropping the change in every view.
    v.run(u"Esc"_qs);
    QCOMPARE(v.table.state(), DataSetState::Browse);
    QCOMPARE(v.indicator(0), Indicator::Browsing);
    QCOMPARE(v.answer->toPlainText(), u"t1 answer"_qs);

    // Esc on a new record removes it.
    v.run(u"Down Insert"_qs);
    // Insert adds a blank record at the current place, row 1, raising the count from 3 to 4.
    QCOMPARE(v.table.recordCount(), 4);
    QCOMPARE(v.indicator(1), Indicator::Inserting);
    v.run(u"Esc"_qs);
    QCOMPARE(v.table.recordCount(), 3);
    // With the insert removed, t2 is current again.
    QCOMPARE(v.title->text(), u"t2"_qs);
    // Moving across all the records would post any pending edit. The file shows that none was
    // stored.
    v.run(u"Home End"_qs);
    QCOMPARE(OtherProgram(folder.path()).column(u"pasokh"_qs).at(0).toString(), u"t1 answer"_qs);
    QCOMPARE(fileTitles(folder.path()), fixture::titles(3));
    QVERIFY(answers.boxes.isEmpty());
}

// Each row gives the list's rows (shown), the titles in the file (stored) and the store's state
// once the script ends.
void TestDBGrid::newRecords_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<DataSetState>("state");
    const QStringList three = fixture::titles(3);
    const QStringList withNew = three + QStringList{kNew};
    // The list shows the new record where it was inserted, but the file lists it after the three
    // existing ones, in storage order.
    QTest::newRow("insert, type, move")
        << "Down Insert type:" + kNew + " Down" << QStringList{u"t1"_qs, kNew, u"t2"_qs, u"t3"_qs} << withNew
        << DataSetState::Browse;
    // Down on the last record appends a blank record instead of stopping. Nothing is stored until
    // that record is posted.
    QTest::newRow("down at the last appends")
        << "End Down" << three + QStringList{QString()} << three << DataSetState::Insert;
    QTest::newRow("tab at the last appends")
        << "End Tab" << three + QStringList{QString()} << three << DataSetState::Insert;
    // A second Down on an untouched appended record does not append another.
    QTest::newRow("down on an untouched appended record stays")
        << "End Down Down" << three + QStringList{QString()} << three << DataSetState::Insert;
    // Once something is typed, Down posts the record and appends a fresh blank one, so the store
    // ends in Insert.
    QTest::newRow("typed append is stored by down, which appends again")
        << "End Down type:" + kNew + " Down" << withNew + QStringList{QString()} << withNew
        << DataSetState::Insert;
    // An untouched new record is dropped, not stored, when the user moves up or leaves the list.
    QTest::newRow("untouched append dropped by up")
        << "End Down Up" << three << three << DataSetState::Browse;
    QTest::newRow("untouched append dropped by leaving for a text box")
        << "End Down memo" << three << three << DataSetState::Browse;
    QTest::newRow("untouched append dropped by leaving for the search box")
        << "End Down search" << three << three << DataSetState::Browse;
    QTest::newRow("untouched insert dropped by esc")
        << "Down Insert Esc" << three << three << DataSetState::Browse;
    QTest::newRow("untouched insert dropped by down")
        << "Down Insert Down" << three << three << DataSetState::Browse;
    QTest::newRow("untouched insert dropped by a press on another row")
        << "Down Down Insert row:0" << three << three << DataSetState::Browse;
    // Leaving for a text box keeps a typed new record; the following "next" posts it.
    QTest::newRow("typed append survives leaving, stored by the next move")
        << "End Down type:" + kNew + " memo next" << withNew << withNew << DataSetState::Browse;
    // Insert on the first record puts the blank at the top. Insert again posts the typed one and
    // opens another blank above it.
    QTest::newRow("typed insert stored by insert")
        << "Insert type:" + kNew + " Insert" << QStringList{QString(), kNew} + three << withNew
        << DataSetState::Insert;
}

void TestDBGrid::newRecords() {
    QFETCH(QString, script);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, stored);
    QFETCH(DataSetState, state);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.grid));
    v.run(script);
    QCOMPARE(v.rows(), shown);
    QCOMPARE(fileTitles(folder.path()), stored);
    QCOMPARE(v.table.state(), state);
    // The indicator and the title label follow whichever row is current once the script ends.
    const int current = v.currentRow();
    QCOMPARE(v.indicator(current),
             state == DataSetState::Insert ? Indicator::Inserting : Indicator::Browsing);
    QCOMPARE(v.title->text(), shown.at(current));
    QVERIFY(answers.boxes.isEmpty());
}

void TestDBGrid::deleteRecord_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("current");
    // Deleting t2 makes the following record, t3, current.
    QTest::newRow("ok") << "Down" << QMessageBox::Ok << QStringList{u"t1"_qs, u"t3"_qs} << u"t3"_qs;
    // Deleting the last record makes the one before it current.
    QTest::newRow("ok on the last") << "End" << QMessageBox::Ok << QStringList{u"t1"_qs, u"t2"_qs}
                                    << u"t2"_qs;
    QTest::newRow("cancel") << "Down" << QMessageBox::Cancel << fixture::titles(3) << u"t2"_qs;
    // A pending cell edit does not prevent the delete; the edited record is the one removed.
    QTest::newRow("ok while editing the cell")
        << "Down F2 type:x" << QMessageBox::Ok << QStringList{u"t1"_qs, u"t3"_qs} << u"t3"_qs;
    // On an unposted inserted record OK only discards it: the file keeps all three titles, and t2
    // is current again.
    QTest::newRow("ok on a new record drops it")
        << "Down Insert" << QMessageBox::Ok << fixture::titles(3) << u"t2"_qs;
}

void TestDBGrid::deleteRecord() {
    QFETCH(QString, script);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, stored);
    QFETCH(QString, current);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    fixture::BoxAnswers answers;
    answers.answer = answer;
    fixture::Views v;
    QVERIFY(v.show(v.grid));
    v.run(script + u" CtrlDelete"_qs);
    // Whatever the answer, the question is asked once, with this fixed caption, text, icon and
    // buttons, and OK as the default.
    QCOMPARE(answers.boxes.size(), 1);
    const MessageBoxRequest& box = answers.boxes.at(0);
    QCOMPARE(box.caption, u"Confirm"_qs);
    QCOMPARE(box.text, u"Delete record?"_qs);
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.defaultButton, QMessageBox::Ok);
    QCOMPARE(fileTitles(folder.path()), stored);
    QCOMPARE(v.title->text(), current);
    QCOMPARE(v.rows(), stored);
}

void TestDBGrid::readOnlyFile_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("tells");  // the user tried to change, add or delete a record
    QTest::newRow("typing") << "type:x" << true;
    QTest::newRow("backspace") << "Backspace" << true;
    QTest::newRow("typing into the open editor") << "F2 type:x Backspace Enter" << true;
    QTest::newRow("insert") << "Insert" << true;
    // Down or Tab on the last record would append a record, but here that raises no box.
    QTest::newRow("down at the last") << "End Down" << false;
    QTest::newRow("tab at the last") << "End Tab" << false;
    QTest::newRow("ctrl delete") << "CtrlDelete" << true;
}

// Records that cannot be changed: nothing changes, and the first try to change, add or delete one
// tells why, once.
void TestDBGrid::readOnlyFile() {
    QFETCH(QString, script);
    QFETCH(bool, tells);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    // folder.path() names the database file itself, as the expected message shows. Removing its
    // write bits makes the records unchangeable.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    fixture::BoxAnswers answers;
    fixture::Views v;
    // The read-only file still opens with no errors recorded.
    QVERIFY(v.openErrors.isEmpty());
    QVERIFY(v.show(v.grid));
    const QStringList told =
        tells ? QStringList{folder.path() +
                            u": the database file cannot be written (it is read-only); its "
                            u"records can be read but not changed."_qs}
              : QStringList();
    // The script runs twice, and the expected texts are the same list each time, so the second
    // attempt must not add a second box.
    for (int attempt = 0; attempt < 2; ++attempt) {
        v.run(script);
        QCOMPARE(answers.texts(), told);
        QCOMPARE(v.table.state(), DataSetState::Browse);
        QCOMPARE(v.rows(), fixture::titles(3));
        // Any editor left open still shows the field's unchanged title.
        if (v.cellEditor())
            QCOMPARE(v.cellEditor()->text(), v.fieldText("kholase"));
    }
}

void TestDBGrid::scrollBarMovesCurrent_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<int>("top");
    // 20 records, 5 rows; the third record's title is being typed when the bar is used.
    QTest::newRow("line down") << "" << int(QAbstractSlider::SliderSingleStepAdd) << 0 << 5 << 1;
    // Two PageDowns reach record 10 in window 6..10, and four Ups reach 6 at the top. The line
    // step up then scrolls to top 5 and makes record 5 current.
    QTest::newRow("line up") << "PageDown PageDown Up Up Up Up" << int(QAbstractSlider::SliderSingleStepSub)
                             << 0 << 5 << 5;
    QTest::newRow("line down from the middle")
        << "Down Down" << int(QAbstractSlider::SliderSingleStepAdd) << 0 << 5 << 1;
    // A page moves the current record by five, from 2 to 7, and the window scrolls so 7 is its
    // bottom row, from top 3.
    QTest::newRow("page down") << "Down Down" << int(QAbstractSlider::SliderPageStepAdd) << 0 << 7 << 3;
    // From 19 a page up reaches 14, and the window scrolls back to start there.
    QTest::newRow("page up") << "End" << int(QAbstractSlider::SliderPageStepSub) << 0 << 14 << 14;
    QTest::newRow("to the end") << "" << int(QAbstractSlider::SliderToMaximum) << 0 << 19 << 15;
    QTest::newRow("to the start") << "End" << int(QAbstractSlider::SliderToMinimum) << 0 << 0 << 0;
    // Dragging to position 10 makes record 10 current, shown as the bottom row of window 6..10.
    QTest::newRow("drag") << "" << int(QAbstractSlider::SliderMove) << 10 << 10 << 6;
}

void TestDBGrid::scrollBarMovesCurrent() {
    QFETCH(QString, start);
    QFETCH(int, action);
    QFETCH(int, position);
    QFETCH(int, recNo);
    QFETCH(int, top);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(20));
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.grid));
    v.setVisibleRows(5);
    v.run(start);
    // The record whose title is typed before the bar is used. It indexes the expected titles
    // below.
    const qint64 edited = v.table.recNo();
    v.run(u"F2 type:"_qs + kTyped);
    QScrollBar* bar = v.grid->verticalScrollBar();
    if (action == QAbstractSlider::SliderMove)
        bar->setSliderPosition(position);
    else
        bar->triggerAction(QAbstractSlider::SliderAction(action));
    QCOMPARE(v.table.recNo(), recNo);
    QStringList titles = fixture::titles(20);
    // The typed title must appear in the expected rows at the edited record's place.
    titles[edited] = kTyped;
    QCOMPARE(v.rows(), titles.mid(top, 5));
    QCOMPARE(bar->value(), recNo);
    // The edit was stored before the move.
    QCOMPARE(v.table.state(), DataSetState::Browse);
    QCOMPARE(fileTitles(folder.path()).at(edited), kTyped);
    QVERIFY(answers.boxes.isEmpty());
}

// Each row is a different way of leaving an edited record, and each one tries to post the edit.
void TestDBGrid::refusedPost_data() {
    QTest::addColumn<QString>("move");
    QTest::newRow("down") << "Down";
    QTest::newRow("tab") << "Tab";
    QTest::newRow("press on another row") << "row:0";
    QTest::newRow("next-question button") << "next";
    QTest::newRow("scroll bar") << "scrollPageDown";
    QTest::newRow("insert") << "Insert";
}

void TestDBGrid::refusedPost() {
    QFETCH(QString, move);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.grid));
    v.run(u"Down F2 type:mine"_qs);
    // A separate connection changes the same record's title after the edit began, so posting the
    // user's edit is refused.
    OtherProgram(folder.path()).exec(u"UPDATE Table1 SET kholase = 'theirs' WHERE ID = 2"_qs);
    v.run(move);
    // Exactly one box reports the refused post.
    QCOMPARE(answers.boxes.size(), 1);
    QVERIFY2(answers.boxes.at(0).text.contains(u"changed by another program"_qs),
             qPrintable(answers.boxes.at(0).text));
    QCOMPARE(answers.boxes.at(0).icon, QMessageBox::Critical);
    // The move did not happen; the store and the views keep the user's title.
    QCOMPARE(v.table.recNo(), 1);
    QCOMPARE(v.table.state(), DataSetState::Edit);
    QCOMPARE(v.rows(), (QStringList{u"t1"_qs, u"mine"_qs, u"t3"_qs}));
    QCOMPARE(v.title->text(), u"mine"_qs);
    QCOMPARE(v.indicator(1), Indicator::Editing);
    QCOMPARE(v.grid->verticalScrollBar()->value(), 1);
    // The other program's title stays in the file; the user's title was not written over it.
    QCOMPARE(fileTitles(folder.path()), (QStringList{u"t1"_qs, u"theirs"_qs, u"t3"_qs}));
    // The user can drop the edit and go on.
    v.grid->setFocus();
    // The first Esc closes the cell editor and the second cancels the record, as in escapeInCell.
    // Down then moves with nothing to post, so no second box appears.
    v.run(u"Esc Esc Down"_qs);
    QCOMPARE(v.table.state(), DataSetState::Browse);
    QCOMPARE(v.title->text(), u"t3"_qs);
    QCOMPARE(answers.boxes.size(), 1);
}

void TestDBGrid::emptySet() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {});
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.grid));
    // An empty table still shows one blank row, marked as browsing.
    QCOMPARE(v.rows(), QStringList{QString()});
    QCOMPARE(v.indicator(0), Indicator::Browsing);
    QCOMPARE(v.title->text(), QString());
    QCOMPARE(v.answer->toPlainText(), QString());
    // Nothing to delete, no question asked.
    v.run(u"CtrlDelete Up"_qs);
    QVERIFY(answers.boxes.isEmpty());
    // Typing begins a new record; it is handed over on Enter, kept when the focus leaves, and
    // stored by the next move.
    v.type(kNew);
    QCOMPARE(v.table.state(), DataSetState::Insert);
    QCOMPARE(v.indicator(0), Indicator::Inserting);
    v.run(u"Enter search"_qs);
    QCOMPARE(v.table.state(), DataSetState::Insert);
    QCOMPARE(v.title->text(), kNew);
    QCOMPARE(fileTitles(folder.path()), QStringList());
    v.pressNext();
    QCOMPARE(fileTitles(folder.path()), QStringList{kNew});
    QCOMPARE(v.rows(), QStringList{kNew});
    QVERIFY(answers.boxes.isEmpty());
}

void TestDBGrid::closedStore() {
    fixture::Folder folder;  // no database here
    fixture::BoxAnswers answers;
    fixture::Views v;
    // With no database file, opening records two errors.
    QCOMPARE(v.openErrors.size(), 2);
    QVERIFY(v.show(v.grid));
    QCOMPARE(v.rows(), QStringList{QString()});
    // Unlike the blank row of an empty but open table, the closed store's blank row has no
    // indicator.
    QCOMPARE(v.indicator(0), Indicator::None);
    // Every kind of input must be ignored here: no editor, no box, no new record and no move.
    v.run(u"Down type:x F2 Enter Insert End Tab CtrlDelete row:0 scrollPageDown"_qs);
    QVERIFY(answers.boxes.isEmpty());
    QVERIFY(!v.cellEditor());
    QCOMPARE(v.rows(), QStringList{QString()});
    QCOMPARE(v.title->text(), QString());
    QVERIFY(v.answer->isReadOnly());
    // Nothing was created at the database path.
    QVERIFY(!QFile::exists(folder.path()));
}

// displayWidth is the declared length of kholase. The closed-store row has no field, so its value
// is unused.
void TestDBGrid::defaultColumnWidth_data() {
    QTest::addColumn<QString>("createSql");
    QTest::addColumn<int>("displayWidth");
    QTest::newRow("text(255)")
        << "CREATE TABLE Table1 (kholase TEXT(255), porsesh TEXT, pasokh TEXT, pavaraghi TEXT)" << 255;
    QTest::newRow("varchar(20)")
        << "CREATE TABLE Table1 (kholase VARCHAR(20), porsesh TEXT, pasokh TEXT, pavaraghi TEXT)" << 20;
    QTest::newRow("narrower than the title")
        << "CREATE TABLE Table1 (kholase VARCHAR(1), porsesh TEXT, pasokh TEXT, pavaraghi TEXT)" << 1;
    QTest::newRow("closed store") << QString() << 0;
}

// The title column is as wide as the wider of two values: the field's display width in '0' digits
// plus 4 pixels, and the header text in 8-point Tahoma plus 4. For VARCHAR(1) that is one digit
// plus 4, so the header text decides the width.
void TestDBGrid::defaultColumnWidth() {
    QFETCH(QString, createSql);
    QFETCH(int, displayWidth);
    fixture::Folder folder;
    if (!createSql.isEmpty())
        fixture::writeDatabase(folder.path(), fixture::rows(2), createSql);
    fixture::BoxAnswers answers;
    fixture::Views v;
    const QFontMetrics cell(v.grid->font());
    const QFontMetrics title(QFont(u"Tahoma"_qs, 8));
    // With no open field, 64 pixels is the expected field width.
    const int fieldWidth = createSql.isEmpty() ? 64 : cell.horizontalAdvance(u'0') * displayWidth + 4;
    const int expected = qMax(fieldWidth, title.horizontalAdvance(u"\u0639\u0646\u0648\u0627\u0646"_qs) + 4);
    QCOMPARE(v.grid->columnWidth(0), expected);
    // The indicator column (the vertical header) is 11 pixels wide.
    QCOMPARE(v.grid->verticalHeader()->width(), 11);
}

void TestDBGrid::layout_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("right to left") << Qt::RightToLeft;
    QTest::newRow("left to right") << Qt::LeftToRight;
}

void TestDBGrid::layout() {
    QFETCH(Qt::LayoutDirection, direction);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    fixture::Views v(direction);
    QVERIFY(v.show(v.grid));
    const QAbstractItemModel* model = v.grid->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"\u0639\u0646\u0648\u0627\u0646"_qs);
    const QFont titleFont = model->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>();
    QCOMPARE(titleFont.family(), u"Tahoma"_qs);
    // The header font is Tahoma sized in pixels (11), not in points.
    QCOMPARE(titleFont.pixelSize(), 11);
    // Mirrored right to left: the indicator column at the right edge, the scroll bar at the left.
    const int viewportX = v.grid->viewport()->geometry().center().x();
    const bool rtl = direction == Qt::RightToLeft;
    // Right to left, the indicator column's centre lies right of the viewport's centre; left to
    // right, it lies to the left.
    QCOMPARE(v.grid->verticalHeader()->geometry().center().x() > viewportX, rtl);
    QVERIFY(v.grid->verticalScrollBar()->isVisible());
    QScrollBar* bar = v.grid->verticalScrollBar();
    QCOMPARE(bar->mapTo(v.grid, bar->rect().center()).x() < viewportX, rtl);
    // The title, the cells and the cell editor start at the leading edge.
    QCOMPARE(bool(QStyle::visualAlignment(direction, v.grid->horizontalHeader()->defaultAlignment()) &
                  Qt::AlignRight),
             rtl);
    // F2 opens the editor on the first record, so its alignment can be checked.
    v.run(u"F2"_qs);
    QVERIFY(v.cellEditor());
    // visualAlignment maps a leading alignment to the side that suits the direction, so AlignRight
    // here means leading only when the layout is right to left.
    QCOMPARE(bool(QStyle::visualAlignment(direction, v.cellEditor()->alignment()) & Qt::AlignRight), rtl);
    const Qt::Alignment alignment = QStyle::visualAlignment(
        direction, Qt::Alignment(model->index(0, 0).data(Qt::TextAlignmentRole).toInt()));
    QCOMPARE(bool(alignment & Qt::AlignRight), rtl);
}

void TestDBGrid::highlightOnlyWithFocus() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    fixture::Views v;
    QVERIFY(v.show(v.grid));
    v.run(u"Down"_qs);
    // With focus, the only selected index is the current cell.
    QCOMPARE(v.grid->selectionModel()->selectedIndexes(), QModelIndexList{v.grid->currentIndex()});
    v.run(u"search"_qs);
    // Giving focus to the search box clears the selection but keeps the current row and its
    // indicator.
    QVERIFY(v.grid->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(v.currentRow(), 1);
    QCOMPARE(v.indicator(1), Indicator::Browsing);
}

void TestDBGrid::longTitle() {
    // The list and the title label lay out the start of a long title; the record keeps all of it,
    // and the cell editor, which would cut it, does not open on it.
    fixture::Folder folder;
    QVector<fixture::Row> rows = fixture::rows(2);
    QString title;
    while (title.size() < 1'200'000) title += u"\u067E\u0631\u0633\u0634 \u0648 \u067E\u0627\u0633\u062E "_qs;
    rows[1].kholase = title;
    fixture::writeDatabase(folder.path(), rows);
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.grid));
    v.key(Qt::Key_Down);
    QCOMPARE(v.table.recNo(), 1);
    // QVERIFY is used instead of QCOMPARE, so a failure does not print a string of over a million
    // characters.
    QVERIFY(v.title->text() == title);
    // The whole window must render with such a title.
    QVERIFY(!v.window.grab().isNull());
    const QModelIndex cell = v.grid->model()->index(1, 0);
    const QString shown = cell.data(Qt::DisplayRole).toString();
    // The list's DisplayRole text is a prefix of the title, under 5000 characters, while EditRole
    // gives the whole title.
    QVERIFY(shown.size() < 5000 && title.startsWith(shown));
    QVERIFY(cell.data(Qt::EditRole).toString() == title);

    // F2 opens no editor on this title, so "x" and Enter change nothing and the store stays in
    // Browse.
    v.run(u"F2 type:x Enter"_qs);
    QVERIFY(!v.cellEditor());
    QCOMPARE(v.table.state(), DataSetState::Browse);
    // An edit of another field leaves the title whole in the file.
    v.answer->setFocus();
    v.type(u"x"_qs);
    // Prior posts the answer edit, and the file must then still hold the whole title.
    v.table.Prior();
    QVERIFY(answers.boxes.isEmpty());
    QVERIFY(OtherProgram(folder.path()).column(u"kholase"_qs).at(1).toString() == title);
}

// Last, then Prior to the first record and Next back to the last, on a table with gaps in its keys
// that is listed in parts: every step shows the right record in the store, in the title and in the
// grid's rows, and the place (RecNo) moves by one, counted from the end until the count settles.
void TestDBGrid::walkFromLastToFirstAndBack() {
    fixture::Folder folder;
    // 1500 rows give the walk enough records for the key list to come in parts.
    fixture::writeDatabase(folder.path(), fixture::rows(1500));
    // Removes every seventh ID and the IDs 600 to 750, leaving gaps in the keys.
    OtherProgram(folder.path()).exec(u"DELETE FROM Table1 WHERE ID % 7 = 0 OR ID BETWEEN 600 AND 750"_qs);
    // The file's titles in storage order give the expected record at each place.
    const QStringList titles = fileTitles(folder.path());
    const qint64 n = titles.size();
    fixture::BoxAnswers answers;
    fixture::Views v;  // not shown: idle moments would finish the listing before the walk
    auto check = [&](qint64 at, const char* how) {
        const QString where = u"%1, record %2"_qs.arg(QLatin1String(how)).arg(at);
        // Counted from the end, the place is the estimated count's, until the listing settles it.
        const qint64 recNo = v.table.keysListed() ? at : v.table.recordCount() - (n - at);
        QVERIFY2(v.table.recNo() == recNo,
                 qPrintable(where + u": RecNo %1, wanted %2"_qs.arg(v.table.recNo()).arg(recNo)));
        QVERIFY2(v.fieldText("kholase") == titles.at(at),
                 qPrintable(where + u": the store reads '%1'"_qs.arg(v.fieldText("kholase"))));
        QVERIFY2(v.fieldText("pasokh") == titles.at(at) + u" answer"_qs, qPrintable(where));
        QVERIFY2(v.title->text() == titles.at(at),
                 qPrintable(where + u": the title shows "_qs + v.title->text()));
        const QStringList rows = v.rows();
        const int current = v.currentRow();
        QVERIFY2(current >= 0 && current < rows.size(), qPrintable(where));
        // The grid's top record is the current record's place minus its row in the window.
        const qint64 top = at - current;
        QVERIFY2(top >= 0 && rows == titles.mid(top, rows.size()),
                 qPrintable(where + u": the grid shows "_qs + rows.join(u' ')));
    };
    // Last must not need the full key list, so the count is still an estimate right after it.
    v.table.Last();
    QVERIFY(!v.table.keysListed());
    check(n - 1, "Last");
    // The loop stops at the first failure, so one wrong step does not repeat its message thousands
    // of times.
    for (qint64 at = n - 2; at >= 0 && !QTest::currentTestFailed(); --at) {
        v.table.Prior();
        check(at, "Prior");
    }
    if (QTest::currentTestFailed())
        return;
    // The store reports bof only after a move before the first record is attempted.
    QVERIFY(!v.table.bof());
    v.table.Prior();
    // Prior on the first record sets bof and stays on record 0.
    QVERIFY(v.table.bof());
    check(0, "Prior at the first");
    for (qint64 at = 1; at < n && !QTest::currentTestFailed(); ++at) {
        v.table.Next();
        check(at, "Next");
    }
    if (QTest::currentTestFailed())
        return;
    v.table.Next();
    // Next on the last record sets eof and stays on record n - 1.
    QVERIFY(v.table.eof());
    check(n - 1, "Next at the last");
    QVERIFY(answers.boxes.isEmpty());
}

// A TApplication is created before the test object, instead of using a QTEST main macro, and the
// test is then run with the command-line arguments.
int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    TestDBGrid test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dbgrid.moc"
