// SPDX-License-Identifier: GPL-3.0-or-later
// The reader commands on the main window, on real database files: moves, search and cancel, the
// hot-spots and the web link.
#include "BackgroundSearch.h"
#include "BoxAnswers.h"
#include "FilterExpression.h"
#include "SearchExpression.h"
#include "SearchInProgress.h"
#include "ShellOpen.h"
#include "SqliteFixture.h"
#include "TADOTable.h"
#include "TApplication.h"
#include "Unit1.h"

#include <QWindow>
#include <QtTest>
#include <memory>

using namespace maaref;
using fixture::OtherProgram;

namespace {

// Takes the requests to open an address in place of the desktop.
struct RequestRecorder {
    QList<QUrl> urls;
    RequestRecorder() {
        // Each request lands in this recorder's list in order, because the lambda captures this;
        // clearing the hook in the destructor keeps later requests from reaching a destroyed
        // recorder.
        ShellOpen::setHook([this](const QUrl& url) { urls.append(url); });
    }
    ~RequestRecorder() { ShellOpen::setHook(nullptr); }
};

// The main window, shown, in a folder whose oloom.mdb holds `rows` (or no file at all).
class Window {
public:
    // Three fixture rows by default. With std::nullopt no file is written, which the closed-store
    // tests rely on. The file is written in the body, after the members exist, so the form is
    // built in a folder that already holds it.
    explicit Window(std::optional<QVector<fixture::Row>> rows = fixture::rows(3)) {
        if (rows)
            fixture::writeDatabase(folder.path(), *rows);
        form = std::make_unique<TForm1>();
        form->show();
        // The tests that press at window coordinates check this first, since presses on a window
        // the system never showed would prove nothing.
        exposed = QTest::qWaitForWindowExposed(form.get());
    }

    TForm1& operator*() const { return *form; }
    TForm1* operator->() const { return form.get(); }
    // A second connection to the same folder's database, used to read what the form stored and to
    // change the file behind the form's back.
    OtherProgram otherProgram() const { return OtherProgram(folder.path()); }

    // Members are built in declaration order and destroyed in reverse. The folder and the box
    // recorder exist before the constructor writes the file, and they outlive the form, which is
    // declared last.
    fixture::Folder folder;
    // Collects the texts of message boxes the form shows. Most tests end by checking it is empty
    // or holds an exact count.
    fixture::BoxAnswers boxes;
    bool exposed = false;

private:
    std::unique_ptr<TForm1> form;
};

// Clicks five pixels in from the corner, so the press falls inside the control.
void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
}

// Presses the buttons named by letters: F first, P previous, N next, L last.
void press(TForm1& form, const QString& presses) {
    // Each letter is one click, in order, so "LNN" is last, then next twice. A letter outside F,
    // P, N and L fails the test.
    for (const QChar key : presses) {
        switch (key.unicode()) {
            case 'F':
                click(form.SpeedButton3);
                break;
            case 'P':
                click(form.SpeedButton1);
                break;
            case 'N':
                click(form.SpeedButton2);
                break;
            case 'L':
                click(form.SpeedButton4);
                break;
            default:
                QFAIL("unknown button");
        }
    }
}

// The radio button is checked and the text set before SpeedButton8 is pressed, since the
// expression comes from the checked field and the box's text at the time of the press.
void search(TForm1& form, QRadioButton* field, const QString& text) {
    field->setChecked(true);
    form.Edit1->setText(text);
    click(form.SpeedButton8);
}

// Types text into a box key by key, as a keyboard with the Persian layout does.
void type(QWidget* box, const QString& text) {
    // Each character goes as its own key event with Qt::Key_unknown and the character as text, so
    // the box gets key input rather than setText.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Looks the column up by name on each call, so the index always matches the open table.
int pasokh(TForm1& form) {
    return form.ADOTable1->fieldIndex(u"pasokh"_qs);
}

}  // namespace

// QtTest runs the private slots in declaration order. Each slot ending in _data supplies the rows
// for the slot of the same name without it.
class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void expression_data();
    void expression();
    void searchWithoutFieldDoesNothing();
    void moves_data();
    void moves();
    void closedStoreMovesReport_data();
    void closedStoreMovesReport();
    void closedStoreSearchAndCancelReportNothing();
    void navigationSavesPendingAnswer_data();
    void navigationSavesPendingAnswer();
    void searchThenCancelReturnsToFirstRecord();
    void cancelWithoutSearchKeepsRecordAndEdit();
    void searchWithoutMatchesEmptiesViews();
    void persianTypedSearchFindsArabicLetters();
    void refusedExpression();
    void refusedPostInFirstStepKeepsOldSearch();
    void refusedPostInLastStepLeavesFilterOff();
    void longSearchKeepsWindowAliveAndRefusesCommands();
    void longSearchStops_data();
    void longSearchStops();

    void closeHotSpot_data();
    void closeHotSpot();
    void closeHotSpotWithRefusedPostStaysOpen();
    void pressBetweenHotSpotsDoesNothing();
    void minimiseRestoreMinimise();
    void webLinkRequestPerPress();
};

// ---- search expression

void TestCommands::expression_data() {
    // radio is 1 to 3 for RadioButton1 to RadioButton3; typed says whether text replaces the box's
    // starting text.
    QTest::addColumn<int>("radio");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // With nothing typed, the box's starting text is searched as it stands, followed by the field
    // name and percent signs.
    QTest::newRow("starting text") << 1 << false << QString()
                                   << u"porsesh like '%\u062C\u0633\u062A\u062C\u0648....%'"_qs;
    // A single quote is doubled inside the quoted pattern: ab'c becomes '%ab''c%'.
    QTest::newRow("quote in answers") << 2 << true << u"ab'c"_qs << u"pasokh like '%ab''c%'"_qs;
    QTest::newRow("empty in sources") << 3 << true << QString() << u"pavaraghi like '%%'"_qs;
    // Two quotes typed become four in the expression, two doubled quotes.
    QTest::newRow("only quotes") << 1 << true << u"''"_qs << u"porsesh like '%''''%'"_qs;
    // Percent, underscore, star and brackets pass into the pattern unescaped.
    QTest::newRow("pattern characters")
        << 2 << true << u"50% a_b * [x]"_qs << u"pasokh like '%50% a_b * [x]%'"_qs;
    QTest::newRow("blanks kept") << 3 << true << u"  word "_qs << u"pavaraghi like '%  word %'"_qs;
    QTest::newRow("persian") << 1 << true << u"\u0622\u06CC\u0627 \u0643\u062A\u0627\u0628"_qs
                             << u"porsesh like '%\u0622\u06CC\u0627 \u0643\u062A\u0627\u0628%'"_qs;
}

void TestCommands::expression() {
    QFETCH(int, radio);
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Window form;
    // The "starting text" row depends on the box holding this text when the window opens.
    QCOMPARE(form->Edit1->text(), u"\u062C\u0633\u062A\u062C\u0648...."_qs);
    QRadioButton* const radios[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3};
    // The row's number is 1-based; 2 picks RadioButton2, and so the pasokh field.
    radios[radio - 1]->setChecked(true);
    if (typed)
        form->Edit1->setText(text);
    click(form->SpeedButton8);

    QCOMPARE(form->ADOTable1->filter(), expected);
    QVERIFY(form->ADOTable1->filtered());
    QVERIFY(form.boxes.texts().isEmpty());

    // What the provider reads back is the field and the text between two percent signs, unchanged.
    const QString searched = form->Edit1->text();
    // The expected expression is parsed back against the table's fields. Doubled quotes come back
    // single, so the "quote in answers" pattern reads as %ab'c%, matching the box's text ab'c.
    const FilterExpression parsed = FilterExpression::parse(expected, form->ADOTable1->fields());
    const char* const fields[] = {"porsesh", "pasokh", "pavaraghi"};
    QCOMPARE(form->ADOTable1->fields().at(parsed.column()).name, QString::fromLatin1(fields[radio - 1]));
    QCOMPARE(parsed.pattern(), u'%' + searched + u'%');
    // searchExpression, given the field with " like " and the raw text, must build exactly the
    // string the window stored.
    QCOMPARE(searchExpression(QString::fromLatin1(fields[radio - 1]) + u" like "_qs, searched), expected);
}

void TestCommands::searchWithoutFieldDoesNothing() {
    Window form;
    // Moving to the second record first makes it visible that the current record stays put.
    press(*form, u"N"_qs);
    for (QRadioButton* radio : {form->RadioButton1, form->RadioButton2, form->RadioButton3}) {
        // An auto-exclusive button cannot be unchecked while it is the checked one, so exclusivity
        // is turned off before clearing all three.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
    }
    // With no field chosen, the search command sets no filter and leaves t2 current.
    click(form->SpeedButton8);
    QCOMPARE(form->ADOTable1->filter(), QString());
    QVERIFY(!form->ADOTable1->filtered());
    QCOMPARE(form->DBMemo1->toPlainText(), u"t2 question"_qs);
    QVERIFY(form.boxes.texts().isEmpty());
}

// ---- navigation

void TestCommands::moves_data() {
    // rowCount rows are written. A null searchText means no search; presses are the letters for
    // press().
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QString>("question");

    QTest::newRow("next") << 12 << QString() << u"N"_qs << u"t2 question"_qs;
    // Last goes to t12; the two nexts then stay on t12.
    QTest::newRow("next past the end") << 12 << QString() << u"LNN"_qs << u"t12 question"_qs;
    QTest::newRow("prior at the start") << 12 << QString() << u"PP"_qs << u"t1 question"_qs;
    QTest::newRow("prior after the end") << 12 << QString() << u"LNP"_qs << u"t11 question"_qs;
    QTest::newRow("last then first") << 12 << QString() << u"LF"_qs << u"t1 question"_qs;
    // With no rows every move leaves the memo empty, and no box appears.
    QTest::newRow("empty table") << 0 << QString() << u"FNPL"_qs << QString();
    // "t1" is in the questions of t1, t10, t11 and t12.
    QTest::newRow("search: next") << 12 << u"t1"_qs << u"N"_qs << u"t10 question"_qs;
    QTest::newRow("search: last") << 12 << u"t1"_qs << u"L"_qs << u"t12 question"_qs;
    // With four matches, five nexts from t1 stop at t12, the fourth.
    QTest::newRow("search: next past the end") << 12 << u"t1"_qs << u"NNNNN"_qs << u"t12 question"_qs;
    QTest::newRow("search: first") << 12 << u"t1"_qs << u"LPF"_qs << u"t1 question"_qs;
    // Next goes to t10; two priors stop at t1, the first match.
    QTest::newRow("search: prior at the start") << 12 << u"t1"_qs << u"NPP"_qs << u"t1 question"_qs;
    QTest::newRow("search without matches") << 12 << u"zz"_qs << u"NPLF"_qs << QString();
}

void TestCommands::moves() {
    QFETCH(int, rowCount);
    QFETCH(QString, searchText);
    QFETCH(QString, presses);
    QFETCH(QString, question);
    Window form(fixture::rows(rowCount));
    // isNull rather than isEmpty: the data rows pass QString() to mean no search.
    if (!searchText.isNull())
        search(*form, form->RadioButton1, searchText);
    press(*form, presses);
    QCOMPARE(form->DBMemo1->toPlainText(), question);
    // The memo and the table's porsesh field must agree, showing the view follows the current
    // record.
    QCOMPARE(form->ADOTable1->fieldText(form->ADOTable1->fieldIndex(u"porsesh"_qs)), question);
    QCOMPARE(form.boxes.texts(), QStringList());
}

void TestCommands::closedStoreMovesReport_data() {
    QTest::addColumn<QString>("presses");
    QTest::newRow("first") << u"F"_qs;
    QTest::newRow("prior") << u"P"_qs;
    QTest::newRow("next") << u"N"_qs;
    QTest::newRow("last") << u"L"_qs;
}

void TestCommands::closedStoreMovesReport() {
    QFETCH(QString, presses);
    // No database file is written, so the table stays closed.
    Window form(std::nullopt);
    // Boxes shown while the window opened on a missing file are cleared, so only the presses below
    // are counted.
    form.boxes.clear();
    // Each command is pressed twice, and each press shows the same message once, giving two texts.
    press(*form, presses + presses);
    const QString closed = u"ADOTable1: Cannot perform this operation on a closed dataset."_qs;
    QCOMPARE(form.boxes.texts(), QStringList({closed, closed}));
    // The error message does not close the window.
    QVERIFY(form->isVisible());
}

void TestCommands::closedStoreSearchAndCancelReportNothing() {
    Window form(std::nullopt);
    form.boxes.clear();
    // On a closed table the search stores and turns on the filter without showing any box.
    search(*form, form->RadioButton2, u"x"_qs);
    QVERIFY(form.boxes.texts().isEmpty());
    QCOMPARE(form->ADOTable1->filter(), u"pasokh like '%x%'"_qs);
    QVERIFY(form->ADOTable1->filtered());
    QCOMPARE(form->DBMemo2->toPlainText(), QString());
    // SpeedButton5 turns the filter off, again silently, and the table stays inactive.
    click(form->SpeedButton5);
    QVERIFY(form.boxes.texts().isEmpty());
    QVERIFY(!form->ADOTable1->filtered());
    QVERIFY(!form->ADOTable1->active());
}

void TestCommands::navigationSavesPendingAnswer_data() {
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QString>("question");
    QTest::newRow("first") << u"F"_qs << u"t1 question"_qs;
    QTest::newRow("prior") << u"P"_qs << u"t1 question"_qs;
    QTest::newRow("next") << u"N"_qs << u"t3 question"_qs;
    QTest::newRow("last") << u"L"_qs << u"t3 question"_qs;
}

void TestCommands::navigationSavesPendingAnswer() {
    QFETCH(QString, presses);
    QFETCH(QString, question);
    Window form;
    // Record t2 is made current and its answer is changed but not posted.
    press(*form, u"N"_qs);
    form->ADOTable1->Edit();
    form->ADOTable1->setFieldText(pasokh(*form), u"\u067E\u0627\u0633\u062E \u062A\u0627\u0632\u0647"_qs);
    // Every move posts first, so the state is Browse afterwards. With three rows, first and prior
    // from t2 both reach t1; next and last both reach t3.
    press(*form, presses);
    QCOMPARE(form->ADOTable1->state(), DataSetState::Browse);
    QCOMPARE(form->DBMemo1->toPlainText(), question);
    // Reading row 1 through the other connection shows the post reached the file, not only the
    // form's buffer.
    QCOMPARE(form.otherProgram().column(u"pasokh"_qs).at(1).toString(),
             u"\u067E\u0627\u0633\u062E \u062A\u0627\u0632\u0647"_qs);
    QVERIFY(form.boxes.texts().isEmpty());
}

// ---- search and cancel

void TestCommands::searchThenCancelReturnsToFirstRecord() {
    // Twelve rows; four nexts make t5 current before the search.
    Window form(fixture::rows(12));
    press(*form, u"NNNN"_qs);
    search(*form, form->RadioButton1, u"t1"_qs);
    // "t1" matches t1, t10, t11 and t12. After the search t1 is current, so one next shows t10.
    QCOMPARE(form->ADOTable1->recordCount(), 4);
    press(*form, u"N"_qs);
    QCOMPARE(form->DBMemo1->toPlainText(), u"t10 question"_qs);

    // Cancel drops the filter and returns to the first of all twelve records, neither t5 nor t10.
    // All three memos follow.
    click(form->SpeedButton5);
    QVERIFY(!form->ADOTable1->filtered());
    QCOMPARE(form->ADOTable1->recordCount(), 12);
    QCOMPARE(form->DBMemo1->toPlainText(), u"t1 question"_qs);
    QCOMPARE(form->DBMemo2->toPlainText(), u"t1 answer"_qs);
    QCOMPARE(form->DBMemo3->toPlainText(), u"t1 sources"_qs);
    // The expression stays stored until the next search replaces it.
    QCOMPARE(form->ADOTable1->filter(), u"porsesh like '%t1%'"_qs);

    // The same search again makes the first match current again.
    press(*form, u"L"_qs);
    // The box still holds t1 and RadioButton1 is still checked, so pressing search again repeats
    // the same search and makes t1 current after L moved away.
    click(form->SpeedButton8);
    QCOMPARE(form->DBMemo1->toPlainText(), u"t1 question"_qs);
    // From t10, searching again also returns to t1, the first match.
    press(*form, u"N"_qs);
    click(form->SpeedButton8);
    QCOMPARE(form->DBMemo1->toPlainText(), u"t1 question"_qs);
    QVERIFY(form.boxes.texts().isEmpty());
}

// ---- a search that runs beside the window

namespace {

// Another program holding the file locked: a search waits for it, and runs for as long as it holds.
class FileLock {
public:
    // The lock is taken in the constructor; held_ starts true to match it.
    explicit FileLock(const QString& path) : other_(path) { other_.exec(u"BEGIN EXCLUSIVE"_qs); }
    ~FileLock() { release(); }
    // std::exchange clears held_ and returns the old value, so COMMIT runs once even when both the
    // test and the destructor release.
    void release() {
        if (std::exchange(held_, false))
            other_.exec(u"COMMIT"_qs);
    }

private:
    OtherProgram other_;
    bool held_ = true;
};

// Counts the times a widget is painted.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // The bool adds 0 or 1. Returning false lets each event through, so the sign is still
        // painted.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

}  // namespace

void TestCommands::longSearchKeepsWindowAliveAndRefusesCommands() {
    Window form(fixture::rows(12));
    form->ADOTable1->setBackgroundSearchFrom(0);
    // Record index 2 is made current so the check after the wait can show the search has not moved
    // it.
    press(*form, u"NN"_qs);
    // The sign is found as a child of the form before the search, and the filter is installed on
    // it to count paints.
    auto* sign = form->findChild<SearchInProgress*>();
    QVERIFY(sign);
    PaintCounter painted;
    sign->installEventFilter(&painted);

    // The lock is taken after the moves and before the search, so the moves read freely and only
    // the search waits.
    FileLock lock(form.folder.path());
    search(*form, form->RadioButton1, u"t1"_qs);
    QVERIFY(form->ADOTable1->searching());
    QVERIFY(sign->isVisible());
    // While the search waits, an override cursor is set and its shape is the busy cursor.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);

    // (What is given meanwhile is kept for after the search: tst_inputduringsearch.)
    // The window goes on painting the sign while the search waits for the file.
    QTRY_VERIFY_WITH_TIMEOUT(painted.paints >= 3, 10000);
    QVERIFY(form->ADOTable1->searching());
    // t3, index 2, stays current during the wait.
    QCOMPARE(form->ADOTable1->recNo(), 2);

    // Releasing the lock lets the search finish; after that the sign is hidden and no override
    // cursor remains.
    lock.release();
    QTRY_VERIFY_WITH_TIMEOUT(!form->ADOTable1->searching(), 10000);
    QVERIFY(!sign->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(form->ADOTable1->filtered());
    // The four matches for t1, with the first one current.
    QCOMPARE(form->ADOTable1->recordCount(), 4);
    QCOMPARE(form->DBMemo1->toPlainText(), u"t1 question"_qs);
    // Commands work again.
    press(*form, u"N"_qs);
    QCOMPARE(form->DBMemo1->toPlainText(), u"t10 question"_qs);
    QVERIFY(form.boxes.texts().isEmpty());
}

void TestCommands::longSearchStops_data() {
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Esc") << true;
    QTest::newRow("cancel button") << false;
}

void TestCommands::longSearchStops() {
    // true stops the search with Esc in the search box; false uses the cancel button.
    QFETCH(bool, byEsc);
    Window form(fixture::rows(12));
    form->ADOTable1->setBackgroundSearchFrom(0);
    press(*form, u"NN"_qs);
    auto* sign = form->findChild<SearchInProgress*>();
    FileLock lock(form.folder.path());
    search(*form, form->RadioButton2, u"t1"_qs);
    QVERIFY(form->ADOTable1->searching());
    // Either way the stop takes effect at once: searching, the sign and the cursor are checked
    // without waiting.
    if (byEsc)
        QTest::keyClick(form->Edit1, Qt::Key_Escape);
    else
        click(form->SpeedButton5);
    QVERIFY(!form->ADOTable1->searching());
    QVERIFY(!sign->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    lock.release();
    // The stopped search ends in its own time; once its object is gone, it has changed nothing.
    QTRY_VERIFY_WITH_TIMEOUT(form->ADOTable1->findChildren<BackgroundSearch*>().isEmpty(), 10000);
    // Lets events still queued when the search object went be handled before the checks below.
    QCoreApplication::processEvents();
    // As it was before the search: all records, the same one current.
    QVERIFY(!form->ADOTable1->filtered());
    QCOMPARE(form->ADOTable1->recordCount(), 12);
    // Index 2 is t3, the record current before the search began.
    QCOMPARE(form->ADOTable1->recNo(), 2);
    QCOMPARE(form->DBMemo1->toPlainText(), u"t3 question"_qs);
    QVERIFY(form.boxes.texts().isEmpty());
}

void TestCommands::cancelWithoutSearchKeepsRecordAndEdit() {
    Window form;
    press(*form, u"NN"_qs);
    // Record t3 is made current and its answer is changed but not posted.
    form->ADOTable1->Edit();
    form->ADOTable1->setFieldText(pasokh(*form), u"pending"_qs);
    // Cancel without a search neither posts nor drops the edit. The form keeps "pending" in Edit
    // state, and the file still holds "t3 answer" at index 2.
    click(form->SpeedButton5);
    QCOMPARE(form->ADOTable1->state(), DataSetState::Edit);
    QCOMPARE(form->ADOTable1->recNo(), 2);
    QCOMPARE(form->ADOTable1->fieldText(pasokh(*form)), u"pending"_qs);
    QCOMPARE(form.otherProgram().column(u"pasokh"_qs).at(2).toString(), u"t3 answer"_qs);
    QVERIFY(form.boxes.texts().isEmpty());
}

void TestCommands::searchWithoutMatchesEmptiesViews() {
    Window form;
    // No source holds the text, so the search leaves zero records and three empty memos. Cancel
    // then brings back all three records with t1 current.
    search(*form, form->RadioButton3, u"no such source"_qs);
    QCOMPARE(form->ADOTable1->recordCount(), 0);
    QCOMPARE(form->DBMemo1->toPlainText(), QString());
    QCOMPARE(form->DBMemo2->toPlainText(), QString());
    QCOMPARE(form->DBMemo3->toPlainText(), QString());
    click(form->SpeedButton5);
    QCOMPARE(form->ADOTable1->recordCount(), 3);
    QCOMPARE(form->DBMemo1->toPlainText(), u"t1 question"_qs);
    QVERIFY(form.boxes.texts().isEmpty());
}

void TestCommands::persianTypedSearchFindsArabicLetters() {
    // Stored with Arabic kaf (U+0643) and Arabic yeh (U+064A); typed with the Persian keheh and yeh.
    const QString stored = u"\u0643\u062A\u0627\u0628 \u062F\u064A\u0646\u064A"_qs;
    // The typed string differs from the stored one in those letters only, yet the search below
    // finds the record.
    const QString typed = u"\u06A9\u062A\u0627\u0628 \u062F\u06CC\u0646\u06CC"_qs;
    QVector<fixture::Row> rows = fixture::rows(3);
    // Only the second row's question holds the stored words, so exactly one match is expected.
    rows[1].porsesh = u"\u067E\u0631\u0633\u0634 \u062F\u0631\u0628\u0627\u0631\u0647 "_qs + stored;
    Window form(rows);

    // Focusing and selecting all lets the typed keys replace the starting text rather than add to
    // it.
    form->Edit1->setFocus();
    form->Edit1->selectAll();
    type(form->Edit1, typed);
    QCOMPARE(form->Edit1->text(), typed);
    // Typing alone starts no search.
    QCOMPARE(form->ADOTable1->filter(), QString());
    QCOMPARE(form->ADOTable1->recordCount(), 3);

    click(form->SpeedButton8);
    // The one match is row index 1, so its answer is t2 answer.
    QCOMPARE(form->ADOTable1->recordCount(), 1);
    QCOMPARE(form->DBMemo1->toPlainText(), rows[1].porsesh.toString());
    QCOMPARE(form->DBMemo2->toPlainText(), u"t2 answer"_qs);
    QVERIFY(form.boxes.texts().isEmpty());
}

void TestCommands::refusedExpression() {
    // Four rows; next makes t2 current before the table is renamed.
    Window form(fixture::rows(4));
    press(*form, u"N"_qs);
    // Another program takes the table away: the provider cannot apply the filter.
    form.otherProgram().exec(u"ALTER TABLE Table1 RENAME TO Archived"_qs);

    // The refused filter shows exactly one non-empty box. The expression is still stored, but it
    // is not turned on, and t2 (index 1) stays current.
    search(*form, form->RadioButton2, u"x"_qs);
    QCOMPARE(form.boxes.texts().size(), 1);
    QVERIFY(!form.boxes.texts().at(0).isEmpty());
    QVERIFY(!form->ADOTable1->filtered());
    QCOMPARE(form->ADOTable1->filter(), u"pasokh like '%x%'"_qs);
    QCOMPARE(form->ADOTable1->recNo(), 1);
    QCOMPARE(form->DBMemo1->toPlainText(), u"t2 question"_qs);

    // Cancel then changes nothing; once the table is back, a search runs as usual.
    click(form->SpeedButton5);
    // Still one: cancel shows no further box.
    QCOMPARE(form.boxes.texts().size(), 1);
    QCOMPARE(form->DBMemo1->toPlainText(), u"t2 question"_qs);
    form.otherProgram().exec(u"ALTER TABLE Archived RENAME TO Table1"_qs);
    search(*form, form->RadioButton1, u"t3"_qs);
    // Still one box after the table returns. Among t1 to t4, "t3" matches only t3.
    QCOMPARE(form.boxes.texts().size(), 1);
    QVERIFY(form->ADOTable1->filtered());
    QCOMPARE(form->ADOTable1->recordCount(), 1);
    QCOMPARE(form->DBMemo1->toPlainText(), u"t3 question"_qs);
}

// The search for t1 leaves four records with t1 current, and the answer of t1 is edited.
void TestCommands::refusedPostInFirstStepKeepsOldSearch() {
    Window form(fixture::rows(12));
    search(*form, form->RadioButton1, u"t1"_qs);
    form->ADOTable1->Edit();
    form->ADOTable1->setFieldText(pasokh(*form), u"mine"_qs);
    // The other connection changes record ID 1 first, so posting "mine" is refused as changed by
    // another program.
    form.otherProgram().exec(u"UPDATE Table1 SET pasokh = 'theirs' WHERE ID = 1"_qs);

    // A search posts first. Here the post is refused, so the t1 filter stays in force with four
    // records and the edit still pending.
    search(*form, form->RadioButton1, u"t2"_qs);
    QCOMPARE(form.boxes.texts().size(), 1);
    QVERIFY(form.boxes.texts().at(0).contains(u"changed by another program"_qs));
    QVERIFY(form->ADOTable1->filtered());
    QCOMPARE(form->ADOTable1->filter(), u"porsesh like '%t1%'"_qs);
    QCOMPARE(form->ADOTable1->recordCount(), 4);
    QCOMPARE(form->ADOTable1->state(), DataSetState::Edit);
    QCOMPARE(form->ADOTable1->fieldText(pasokh(*form)), u"mine"_qs);
}

// Without an earlier search the same refused post stores the new t2 expression, but the filter is
// not turned on: three records, and the edit is still pending.
void TestCommands::refusedPostInLastStepLeavesFilterOff() {
    Window form;
    form->ADOTable1->Edit();
    form->ADOTable1->setFieldText(pasokh(*form), u"mine"_qs);
    form.otherProgram().exec(u"UPDATE Table1 SET pasokh = 'theirs' WHERE ID = 1"_qs);

    search(*form, form->RadioButton1, u"t2"_qs);
    QCOMPARE(form.boxes.texts().size(), 1);
    QVERIFY(form.boxes.texts().at(0).contains(u"changed by another program"_qs));
    QVERIFY(!form->ADOTable1->filtered());
    QCOMPARE(form->ADOTable1->filter(), u"porsesh like '%t2%'"_qs);
    QCOMPARE(form->ADOTable1->recordCount(), 3);
    QCOMPARE(form->ADOTable1->state(), DataSetState::Edit);
    QCOMPARE(form->ADOTable1->fieldText(pasokh(*form)), u"mine"_qs);
}

// ---- hot-spots and the web link

void TestCommands::closeHotSpot_data() {
    // The close hot-spot must answer every mouse button the same way.
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestCommands::closeHotSpot() {
    QFETCH(Qt::MouseButton, button);
    Window form;
    form->ADOTable1->Edit();
    form->ADOTable1->setFieldText(pasokh(*form), u"kept"_qs);
    // A press on Shape2 posts the pending answer, so the file holds "kept" at row 0, and then
    // hides the window.
    QTest::mousePress(form->Shape2, button, {}, QPoint(8, 8));
    QVERIFY(!form->isVisible());
    QCOMPARE(form.otherProgram().column(u"pasokh"_qs).at(0).toString(), u"kept"_qs);
    QVERIFY(form.boxes.texts().isEmpty());
}

void TestCommands::closeHotSpotWithRefusedPostStaysOpen() {
    Window form;
    form->ADOTable1->Edit();
    form->ADOTable1->setFieldText(pasokh(*form), u"mine"_qs);
    form.otherProgram().exec(u"UPDATE Table1 SET pasokh = 'theirs' WHERE ID = 1"_qs);
    // When the post is refused, one box is shown and the window stays open with the edit pending.
    QTest::mousePress(form->Shape2, Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY(form->isVisible());
    QCOMPARE(form.boxes.texts().size(), 1);
    QCOMPARE(form->ADOTable1->state(), DataSetState::Edit);
}

void TestCommands::pressBetweenHotSpotsDoesNothing() {
    Window form;
    // The presses below go to window coordinates, so the window must have been exposed.
    QVERIFY(form.exposed);
    RequestRecorder requests;
    QWindow* window = form->windowHandle();
    // Presses at window coordinates reach whatever control lies there.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // A press and release with each button at (820, 20) closes nothing, minimises nothing,
        // requests no address and shows no box.
        QTest::mousePress(window, button, {}, QPoint(820, 20));
        QTest::mouseRelease(window, button, {}, QPoint(820, 20));
    }
    QVERIFY(form->isVisible());
    QVERIFY(!form->windowState().testFlag(Qt::WindowMinimized));
    QVERIFY(requests.urls.isEmpty());
    QVERIFY(form.boxes.texts().isEmpty());

    // Just right of the gap lies the close hot-spot.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(830, 20));
    // A left press ten pixels to the right, at (830, 20), hides the window.
    QVERIFY(!form->isVisible());
}

void TestCommands::minimiseRestoreMinimise() {
    Window form;
    QVERIFY(form.exposed);
    // The counter refers to stateChanges, which is declared before it. The filter is removed from
    // the form at the end, before the counter is destroyed.
    int stateChanges = 0;
    struct StateChangeCounter : QObject {
        int& count;
        explicit StateChangeCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::WindowStateChange)
                ++count;
            return false;
        }
    } counter(stateChanges);
    form->installEventFilter(&counter);

    // The state change may come later, so QTRY waits for it. A minimised window still counts as
    // visible.
    QTest::mousePress(form->Shape3, Qt::LeftButton, {}, QPoint(8, 8));
    QTRY_VERIFY(form->windowState().testFlag(Qt::WindowMinimized));
    QVERIFY(form->isVisible());

    // A second press while minimised changes nothing.
    const int afterFirst = stateChanges;
    // processEvents gives any state change caused by the right press the chance to arrive before
    // the count is compared.
    QTest::mousePress(form->Shape3, Qt::RightButton, {}, QPoint(8, 8));
    QCoreApplication::processEvents();
    QCOMPARE(stateChanges, afterFirst);

    // The desktop restores the window: the change comes from the window system, not from the form.
    form->windowHandle()->showNormal();
    QTRY_VERIFY(!form->windowState().testFlag(Qt::WindowMinimized));
    QVERIFY(stateChanges > afterFirst);

    // The middle button minimises again; the QWindow's own states are waited for too, not only the
    // widget's state.
    QTest::mousePress(form->Shape3, Qt::MiddleButton, {}, QPoint(8, 8));
    QTRY_VERIFY(form->windowState().testFlag(Qt::WindowMinimized));
    QTRY_VERIFY(form->windowHandle()->windowStates().testFlag(Qt::WindowMinimized));
    form->removeEventFilter(&counter);
}

void TestCommands::webLinkRequestPerPress() {
    Window form;
    RequestRecorder requests;
    QCOMPARE(form->Label1->text(), u"maaref.example.org"_qs);

    // Four presses in all: left, left again, right at the corner (1, 1) and middle at (160, 136).
    // The release between them requests nothing, so four equal addresses are expected.
    QTest::mousePress(form->Shape1, Qt::LeftButton, {}, QPoint(80, 60));
    QTest::mouseRelease(form->Shape1, Qt::LeftButton, {}, QPoint(80, 60));
    QTest::mousePress(form->Shape1, Qt::LeftButton, {}, QPoint(80, 60));
    QTest::mousePress(form->Shape1, Qt::RightButton, {}, QPoint(1, 1));
    QTest::mousePress(form->Shape1, Qt::MiddleButton, {}, QPoint(160, 136));
    const QUrl site(u"http://maaref.example.org"_qs);
    QCOMPARE(requests.urls, QList<QUrl>({site, site, site, site}));

    // A click on the address text itself does nothing.
    click(form->Label1);
    // Still four: the click on the label adds no request.
    QCOMPARE(requests.urls.size(), 4);
    QVERIFY(form->isVisible());
    QVERIFY(form.boxes.texts().isEmpty());
}

int main(int argc, char* argv[]) {
    // TApplication is constructed before the test object, since the tests create widgets. qExec
    // runs every slot and returns non-zero when any test failed.
    TApplication app(argc, argv);
    TestCommands test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commands.moc"
