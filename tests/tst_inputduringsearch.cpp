// SPDX-License-Identifier: GPL-3.0-or-later
// What the user gives the main window while a search runs beside it, or while the store waits for
// another program's lock, is kept and carried out afterwards in order, on the control it was given
// to; a wait that ends in an error report drops it with the report. After a refused save is
// cancelled while the file cannot be read, the views keep showing the record as last read.
#include "BackgroundSearch.h"
#include "BoxAnswers.h"
#include "FontChooserDialog.h"
#include "HeldInput.h"
#include "SqliteFixture.h"
#include "StoreWait.h"
#include "TADOTable.h"
#include "TApplication.h"
#include "TDBText.h"
#include "TFontDialog.h"
#include "Unit1.h"

#include <QWindow>
#include <QtTest>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace maaref;
using fixture::OtherProgram;

namespace {

// Holds every search started while it lives until open() is called or the search is stopped.
class SearchLatch {
public:
    SearchLatch() : state_(std::make_shared<State>()) {
        BackgroundSearch::setHook([state = state_](std::unique_ptr<KeySearch> search) {
            return std::unique_ptr<KeySearch>(std::make_unique<Held>(std::move(search), state));
        });
    }
    ~SearchLatch() {
        open();
        BackgroundSearch::setHook(nullptr);
    }
    void open() {
        const std::lock_guard<std::mutex> lock(state_->mutex);
        state_->open = true;
        state_->opened.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    class Held : public KeySearch {
    public:
        Held(std::unique_ptr<KeySearch> search, std::shared_ptr<State> state)
            : search_(std::move(search)), state_(std::move(state)) {}
        std::vector<RowKey> run(SearchControl& control) override {
            std::unique_lock<std::mutex> lock(state_->mutex);
            // The stop is a flag without a signal: it is looked at between short waits.
            while (!state_->open && !control.stopRequested())
                state_->opened.wait_for(lock, std::chrono::milliseconds(5));
            lock.unlock();
            return search_->run(control);
        }

    private:
        std::unique_ptr<KeySearch> search_;
        std::shared_ptr<State> state_;
    };
    std::shared_ptr<State> state_;
};

// Another program holding the file locked until it commits.
class FileLock {
public:
    explicit FileLock(const QString& path) : other_(path) { other_.exec(u"BEGIN EXCLUSIVE"_qs); }
    ~FileLock() { release(); }
    void exec(const QString& sql) { other_.exec(sql); }
    void release() {
        if (std::exchange(held_, false))
            other_.exec(u"COMMIT"_qs);
    }

private:
    OtherProgram other_;
    bool held_ = true;
};

HeldInput& heldInput() {
    return TApplication::instance()->heldInput();
}

// The main window on 12 records, shown and active, its search box holding "t1".
class Window {
public:
    Window() {
        fixture::writeDatabase(folder.path(), fixture::rows(12));
        form = std::make_unique<TForm1>();
        form->show();
        QApplication::setActiveWindow(form.get());
        active = QTest::qWaitForWindowActive(form.get());
        form->Edit1->setText(u"t1"_qs);
    }
    TForm1* operator->() const { return form.get(); }
    QWindow* window() const { return form->windowHandle(); }
    // The file as another program reads it: each record's title, question, answer and sources.
    QStringList file() const {
        OtherProgram other(folder.path());
        QStringList out;
        for (const char* field : {"kholase", "porsesh", "pasokh", "pavaraghi"}) {
            QStringList values;
            for (const QVariant& value : other.column(QString::fromLatin1(field))) values << value.toString();
            out << values.join(u'|');
        }
        return out;
    }

    fixture::Folder folder;
    fixture::BoxAnswers boxes;
    std::unique_ptr<TForm1> form;
    bool active = false;
};

// The user's actions, given to the window as the window system gives them: presses at the window's
// coordinates, keys to the window (and from there to the control with the focus).
class User {
public:
    explicit User(Window& w) : w_(w) {}

    void click(QWidget* control, QPoint at = {-1, -1}) {
        if (at == QPoint(-1, -1))
            at = control->rect().center();
        QTest::mouseClick(w_.window(), Qt::LeftButton, {}, control->mapTo(w_.form.get(), at));
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(w_.window(), key, modifiers);
    }
    void type(const QString& text) {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, w_.window(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    void typeAtEnd(QWidget* box, const QString& text) {
        click(box);
        key(Qt::Key_End, Qt::ControlModifier);
        type(text);
    }
    void typeOver(QWidget* box, const QString& text) {
        click(box);
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }

    // Words: N P F L (the moves), S (search), Set (settings), Esc, F3, Ins, CtrlDel, Ret, r1-r3 (the
    // radio buttons), g (a press on the grid's first data row), q: a: s: followed by text (typed at
    // the end of the question, answer or sources box), e: followed by text (typed over the search
    // box's text), t: followed by text (typed wherever the focus is).
    void play(const QString& script) {
        TForm1& f = *w_.form;
        for (const QString& word : script.split(u' ', Qt::SkipEmptyParts)) {
            const QString text = word.mid(2);
            if (word == u"N")
                click(f.SpeedButton2);
            else if (word == u"P")
                click(f.SpeedButton1);
            else if (word == u"F")
                click(f.SpeedButton3);
            else if (word == u"L")
                click(f.SpeedButton4);
            else if (word == u"S")
                click(f.SpeedButton8);
            else if (word == u"Set")
                click(f.SpeedButton7);
            else if (word == u"Esc")
                key(Qt::Key_Escape);
            else if (word == u"F3")
                key(Qt::Key_F3);
            else if (word == u"Ins")
                key(Qt::Key_Insert);
            else if (word == u"CtrlDel")
                key(Qt::Key_Delete, Qt::ControlModifier);
            else if (word == u"Ret")
                key(Qt::Key_Return);
            else if (word == u"r1" || word == u"r2" || word == u"r3")
                click(QList<QWidget*>{f.RadioButton1, f.RadioButton2, f.RadioButton3}.at(
                          word.at(1).digitValue() - 1),
                      QPoint(6, 6));
            else if (word == u"g")
                click(f.DBGrid1->viewport(),
                      (f.DBGrid1->visualRect(f.DBGrid1->model()->index(0, 0)) & f.DBGrid1->viewport()->rect())
                          .center());
            else if (word.startsWith(u"q:") || word.startsWith(u"a:") || word.startsWith(u"s:"))
                typeAtEnd(word.at(0) == u'q' ? f.DBMemo1 : word.at(0) == u'a' ? f.DBMemo2 : f.DBMemo3, text);
            else if (word.startsWith(u"e:"))
                typeOver(f.Edit1, text);
            else if (word.startsWith(u"t:"))
                type(text);
            else
                QFAIL(qPrintable(u"unknown action "_qs + word));
        }
    }

private:
    Window& w_;
};

// Everything the user can see or the file holds, one line each, for comparing two runs.
QStringList endState(Window& w, const QStringList& dialogSaw) {
    TForm1& f = *w.form;
    TADOTable& t = *f.ADOTable1;
    QStringList out;
    out << u"filtered %1 by %2"_qs.arg(t.filtered()).arg(t.filter());
    out << u"record %1 of %2, state %3"_qs.arg(t.recNo()).arg(t.recordCount()).arg(int(t.state()));
    out << u"title "_qs + f.DBText1->text();
    out << u"question "_qs + f.DBMemo1->toPlainText();
    out << u"answer "_qs + f.DBMemo2->toPlainText();
    out << u"sources "_qs + f.DBMemo3->toPlainText();
    out << u"search box "_qs + f.Edit1->text();
    out << u"radio %1%2%3"_qs.arg(f.RadioButton1->isChecked())
               .arg(f.RadioButton2->isChecked())
               .arg(f.RadioButton3->isChecked());
    out << u"focus "_qs +
               (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    out << u"answer font "_qs + f.DBMemo2->font().family();
    out << u"dialog saw "_qs + dialogSaw.join(u", "_qs);
    out << u"boxes "_qs + w.boxes.texts().join(u" / "_qs);
    out << w.file();
    return out;
}

// What the store held whenever the font dialog was open; the dialog is confirmed at once.
struct DialogWatch {
    QStringList saw;
    explicit DialogWatch(Window& w) {
        TFontDialog::setHook([this, &w](FontChooserDialog& dialog) {
            saw << u"record %1, filtered %2, searching %3"_qs.arg(w->ADOTable1->recNo())
                       .arg(w->ADOTable1->filtered())
                       .arg(w->ADOTable1->searching());
            dialog.accept();
        });
    }
    ~DialogWatch() { TFontDialog::setHook(nullptr); }
};

}  // namespace

class TestInputDuringSearch : public QObject {
    Q_OBJECT
private slots:
    void keptUntilSearchEnds_data();
    void keptUntilSearchEnds();
    void windowPaintsWhileKeeping();
    void closingDuringSearchCloses();
    void waitForLockKeepsInputForItsControl();
    void waitEndingInReportDropsInput();
    void cancelWhileFileLockedKeepsRecordAsRead();
};

void TestInputDuringSearch::keptUntilSearchEnds_data() {
    QTest::addColumn<QString>("script");
    // True when the script stops the search: the other run does not search at all, and gets the
    // script without its Esc.
    QTest::addColumn<bool>("stops");

    // "t1" is in the questions of t1, t10, t11 and t12; t3 is current when the search starts.
    QTest::newRow("next") << u"N"_qs << false;
    QTest::newRow("last") << u"L"_qs << false;
    QTest::newRow("prior twice") << u"L P P"_qs << false;
    QTest::newRow("typed into the question") << u"q:abc"_qs << false;
    QTest::newRow("typed into the answer, then next") << u"a:abc N"_qs << false;
    QTest::newRow("typed into the sources, then last") << u"s:abc L"_qs << false;
    QTest::newRow("search text changed, search again") << u"e:t2 S N"_qs << false;
    QTest::newRow("another field, search again") << u"r2 e:t11 S"_qs << false;
    QTest::newRow("insert in the grid") << u"g Ins t:new Ret"_qs << false;
    QTest::newRow("ctrl+delete in the grid") << u"g CtrlDel"_qs << false;
    QTest::newRow("F3") << u"F3 F3"_qs << false;
    QTest::newRow("settings") << u"N Set"_qs << false;
    QTest::newRow("Esc after two next") << u"N N Esc"_qs << true;
    QTest::newRow("Esc, then typing") << u"Esc a:abc"_qs << true;
}

void TestInputDuringSearch::keptUntilSearchEnds() {
    QFETCH(QString, script);
    QFETCH(bool, stops);

    // The same input after a search that has run to its end.
    QStringList expected;
    {
        Window w;
        QVERIFY(w.active);
        DialogWatch dialog(w);
        User user(w);
        w->ADOTable1->setBackgroundSearchFrom(-1);
        user.play(u"N N"_qs);
        if (stops)
            w->ADOTable1->setFilter(u"porsesh like '%t1%'"_qs);  // what a stopped search leaves
        else
            user.play(u"S"_qs);
        user.play(QString(script).remove(u"Esc"_qs));
        expected = endState(w, dialog.saw);
    }

    Window w;
    QVERIFY(w.active);
    DialogWatch dialog(w);
    User user(w);
    w->ADOTable1->setBackgroundSearchFrom(0);
    SearchLatch latch;
    user.play(u"N N S"_qs);
    QVERIFY(w->ADOTable1->searching());
    const QStringList before = endState(w, dialog.saw);
    user.play(script);
    if (!stops) {
        // Nothing shows yet: no record moved, no text or caret went anywhere, no dialog opened.
        QVERIFY(w->ADOTable1->searching());
        QVERIFY(heldInput().keeping());
        QCOMPARE(endState(w, dialog.saw), before);
        latch.open();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!w->ADOTable1->searching() && !heldInput().keeping(), 10000);
    QCOMPARE(endState(w, dialog.saw), expected);
}

void TestInputDuringSearch::windowPaintsWhileKeeping() {
    Window w;
    User user(w);
    w->ADOTable1->setBackgroundSearchFrom(0);
    SearchLatch latch;
    user.play(u"S"_qs);
    user.play(u"a:abc"_qs);
    QVERIFY(heldInput().keeping());
    // The window answers to being painted, and still shows no caret in the box nor the text.
    w->DBMemo2->viewport()->update();
    struct Painted : QObject {
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override {
            painted |= event->type() == QEvent::Paint;
            return false;
        }
    } painted;
    w->DBMemo2->viewport()->installEventFilter(&painted);
    QTRY_VERIFY(painted.painted);
    QVERIFY(w->ADOTable1->searching());
    QCOMPARE(w->DBMemo2->toPlainText(), u"t1 answer"_qs);
    QVERIFY(!w->DBMemo2->hasFocus());
    QCOMPARE(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
             Qt::BusyCursor);
    latch.open();
    QTRY_VERIFY_WITH_TIMEOUT(!heldInput().keeping(), 10000);
    QVERIFY(w->DBMemo2->hasFocus());
    QCOMPARE(w->DBMemo2->toPlainText(), u"t1 answerabc"_qs);
}

void TestInputDuringSearch::closingDuringSearchCloses() {
    Window w;
    User user(w);
    w->ADOTable1->setBackgroundSearchFrom(0);
    SearchLatch latch;
    user.play(u"S N a:abc"_qs);
    QVERIFY(w->ADOTable1->searching());
    QTest::mousePress(w.window(), Qt::LeftButton, {}, w->Shape2->mapTo(w.form.get(), QPoint(8, 8)));
    QVERIFY(!w->isVisible());
    QVERIFY(!w->ADOTable1->searching());
    QVERIFY(!heldInput().keeping());
    QCOMPARE(w.file().at(2).split(u'|').at(0), u"t1 answer"_qs);
}

// Keys given while a save waits for another program's lock go, after the wait, to the control
// they were given to, in order, after the move that waited.
void TestInputDuringSearch::waitForLockKeepsInputForItsControl() {
    Window w;
    User user(w);
    user.play(u"a:mine"_qs);
    QCOMPARE(w->ADOTable1->state(), DataSetState::Edit);
    auto lock = std::make_unique<FileLock>(w.folder.path());
    bool inWait = false;
    // Runs from the loop the wait keeps going: types, presses Next again (within the double-click
    // time of the first press, as a quick user does), and then the other program lets go.
    QTimer::singleShot(0, [&] {
        inWait = StoreWait::waiting();
        user.type(u"xy"_qs);
        user.click(w->SpeedButton2);
        lock.reset();
    });
    user.play(u"N"_qs);
    QVERIFY(inWait);
    QTRY_VERIFY_WITH_TIMEOUT(!heldInput().keeping(), 10000);
    QCOMPARE(w.boxes.texts(), QStringList());
    // The first Next saved "mine" and moved on; the keys went into the answer of t2, and the
    // second Next saved that.
    QCOMPARE(w.file().at(2).split(u'|').mid(0, 3),
             QStringList({u"t1 answermine"_qs, u"xyt2 answer"_qs, u"t3 answer"_qs}));
    QCOMPARE(w->ADOTable1->recNo(), 2);
    QCOMPARE(w->DBMemo2->toPlainText(), u"t3 answer"_qs);
}

// A wait that ends in an error report drops the input given meanwhile with the report: a space
// does not answer the report, the letters go into no other control.
void TestInputDuringSearch::waitEndingInReportDropsInput() {
    Window w;
    User user(w);
    user.play(u"a:mine"_qs);
    FileLock lock(w.folder.path());
    QTimer::singleShot(0, [&] {
        user.type(u" abc"_qs);
        user.click(w->SpeedButton4);
    });
    user.play(u"N"_qs);
    QTRY_VERIFY_WITH_TIMEOUT(!heldInput().keeping(), 10000);
    QCOMPARE(w.boxes.texts().size(), 1);
    QVERIFY2(w.boxes.texts().at(0).contains(u"locked by another program"_qs),
             qPrintable(w.boxes.texts().at(0)));
    QVERIFY(w.boxes.texts().at(0).contains(u"was not carried out"_qs));
    // Still on t1, being edited, with only what was typed before the wait.
    QCOMPARE(w->ADOTable1->recNo(), 0);
    QCOMPARE(w->ADOTable1->state(), DataSetState::Edit);
    QCOMPARE(w->DBMemo2->toPlainText(), u"t1 answermine"_qs);
    QCOMPARE(w->DBText1->text(), u"t1"_qs);
    QCOMPARE(w->Edit1->text(), u"t1"_qs);
}

// The save refused for a lock is cancelled (Esc in the title list) while the lock holds: the
// report says the record could not be read again, and every view shows the record as last read.
// Once the lock is gone, the next cancel shows what the file holds.
void TestInputDuringSearch::cancelWhileFileLockedKeepsRecordAsRead() {
    Window w;
    User user(w);
    user.play(u"a:mine"_qs);
    auto lock = std::make_unique<FileLock>(w.folder.path());
    lock->exec(u"UPDATE Table1 SET kholase = 'theirs', pasokh = 'their answer' WHERE ID = 1"_qs);
    user.play(u"N"_qs);
    QCOMPARE(w.boxes.texts().size(), 1);
    QVERIFY(w.boxes.texts().at(0).contains(u"locked by another program"_qs));

    w->DBGrid1->setFocus();
    user.play(u"Esc"_qs);
    QTRY_VERIFY_WITH_TIMEOUT(!heldInput().keeping(), 10000);
    QCOMPARE(w.boxes.texts().size(), 2);
    QVERIFY2(w.boxes.texts().at(1).contains(u"could not be read again"_qs),
             qPrintable(w.boxes.texts().at(1)));
    QCOMPARE(w->ADOTable1->state(), DataSetState::Browse);
    QCOMPARE(w->DBMemo2->toPlainText(), u"t1 answer"_qs);
    QCOMPARE(w->DBText1->text(), u"t1"_qs);
    QCOMPARE(w->DBGrid1->model()->index(0, 0).data().toString(), u"t1"_qs);

    lock.reset();
    user.play(u"Esc"_qs);
    QCOMPARE(w.boxes.texts().size(), 2);
    QCOMPARE(w->DBMemo2->toPlainText(), u"their answer"_qs);
    QCOMPARE(w->DBText1->text(), u"theirs"_qs);
    QCOMPARE(w->DBGrid1->model()->index(0, 0).data().toString(), u"theirs"_qs);
}

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    TestInputDuringSearch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inputduringsearch.moc"
