// SPDX-License-Identifier: GPL-3.0-or-later
// Where the search matched, shown in the searched text box over a real SQLite file: the highlight
// over the stored characters, the first match brought into view at every record, what removes
// the highlight, and F3 / Shift+F3 from match to match and from record to record.
#include "MatchStepper.h"
#include "ViewFixture.h"

#include <QScrollBar>
#include <QToolTip>

using namespace maaref;
using fixture::OtherProgram;

namespace {

// A long answer: `lines` lines of plain words, with `word` put at the end of the given lines.
QString longAnswer(int lines, const QString& word, const QList<int>& at) {
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out << QStringLiteral("سطر %1 متن ساده%2").arg(i).arg(at.contains(i) ? u' ' + word : QString());
    return out.join(u'\n');
}

fixture::Row answerRow(const QString& title, const QString& answer) {
    return {title, title + QStringLiteral(" question"), answer, title + QStringLiteral(" sources")};
}

// The highlighted stretches of a box, as text.
QStringList highlighted(const TDBMemo* box) {
    QStringList out;
    for (const QTextEdit::ExtraSelection& selection : box->extraSelections())
        out << selection.cursor.selectedText();
    return out;
}

// True when the current match is drawn wholly inside the box's view.
bool currentInView(TDBMemo* box) {
    const int current = box->matches().current();
    if (current < 0)
        return false;
    const MatchSpan span = box->matches().spans().at(size_t(current));
    QTextCursor start(box->document()), end(box->document());
    start.setPosition(int(span.start));
    end.setPosition(int(span.start + span.length));
    const QRect view = box->viewport()->rect();
    return view.contains(box->cursorRect(start)) && view.contains(box->cursorRect(end));
}

// An answer of `lines` lines with `word` twice on each, the second after about `filler` more
// characters, and where each of them starts.
std::pair<QString, QList<int>> wordOnEveryLine(int lines, const QString& word, int filler = 0) {
    QString text;
    QList<int> starts;
    const QString more = QStringLiteral(" متن ساده و").repeated(1 + filler / 11) + u' ';
    for (int i = 0; i < lines; ++i) {
        text += QStringLiteral("سطر %1 ").arg(i);
        starts << int(text.size());
        text += word + more;
        starts << int(text.size());
        text += word + (i + 1 < lines ? u"\n"_qs : QString());
    }
    return {text, starts};
}

// Where the drawn matches start.
QSet<int> drawnStarts(const TDBMemo* box) {
    QSet<int> out;
    for (const QTextEdit::ExtraSelection& selection : box->extraSelections())
        out.insert(selection.cursor.selectionStart());
    return out;
}

// The matches (of `starts`) that the box shows wholly or in part.
QList<int> inView(TDBMemo* box, const QList<int>& starts) {
    QList<int> out;
    const QRect view = box->viewport()->rect();
    for (const int start : starts) {
        QTextCursor at(box->document());
        at.setPosition(start);
        if (view.intersects(box->cursorRect(at)))
            out << start;
    }
    return out;
}

void search(fixture::Views& v, const QString& expression) {
    v.table.setFiltered(false);
    v.table.setFilter(expression);
    v.table.setFiltered(true);
    QCoreApplication::processEvents();
}

}  // namespace

class TestMatchHighlight : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QToolTip::hideText(); }
    void highlightsStoredSpelling();
    void onlyTheSearchedBox_data();
    void onlyTheSearchedBox();
    void firstMatchInView_data();
    void firstMatchInView();
    void overlayOnly();
    void stepping_data();
    void stepping();
    void steppingSettlesAnEdit();
    void steppingFromTheCaret();
    void steppingPastATextTooLongToShow();
    void noSearchNoSteps();
    void steppingThroughManyMatches_data();
    void steppingThroughManyMatches();
    void highlightFollowsTheView_data();
    void highlightFollowsTheView();
};

void TestMatchHighlight::highlightsStoredSpelling() {
    // Typed with Persian keheh and yeh; stored with Arabic kaf and yeh and a kasra inside.
    fixture::Folder folder;
    fixture::writeDatabase(
        folder.path(),
        {answerRow(u"t1"_qs,
                   u"در \u0627\u0644\u0643\u0650\u062A\u0627\u0628 و \u0643\u062A\u0627\u0628\u064C."_qs)});
    fixture::Views v;
    QVERIFY(v.show(v.search));
    search(v, u"pasokh like '%\u06A9\u062A\u0627\u0628%'"_qs);
    QCOMPARE(highlighted(v.answer),
             QStringList({u"\u0643\u0650\u062A\u0627\u0628"_qs, u"\u0643\u062A\u0627\u0628\u064C"_qs}));
    QCOMPARE(v.answer->matches().current(), 0);
    QCOMPARE(v.answer->textCursor().position(), 5);
    QVERIFY(!v.answer->textCursor().hasSelection());
}

void TestMatchHighlight::onlyTheSearchedBox_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("box");
    QTest::newRow("question") << u"porsesh like '%question%'"_qs << u"question"_qs;
    QTest::newRow("answer") << u"pasokh like '%ANSWER%'"_qs << u"answer"_qs;
    QTest::newRow("sources") << u"pavaraghi like '%sources%'"_qs << u"sources"_qs;
    QTest::newRow("title: no box") << u"kholase like '%t%'"_qs << QString();
}

void TestMatchHighlight::onlyTheSearchedBox() {
    QFETCH(QString, expression);
    QFETCH(QString, box);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    fixture::Views v;
    QVERIFY(v.show(v.search));
    search(v, expression);
    QCOMPARE(v.table.recordCount(), 2);
    const QList<std::pair<QString, TDBMemo*>> boxes = {
        {u"question"_qs, v.question}, {u"answer"_qs, v.answer}, {u"sources"_qs, v.sources}};
    for (const auto& [name, memo] : boxes) {
        QCOMPARE(memo->searched(), name == box);
        QCOMPARE(highlighted(memo), name == box ? QStringList{name} : QStringList());
    }
    // Cancelling the search takes the highlight away.
    v.table.setFiltered(false);
    for (const auto& [name, memo] : boxes) {
        QVERIFY(!memo->searched());
        QVERIFY(memo->extraSelections().isEmpty());
    }
}

void TestMatchHighlight::firstMatchInView_data() {
    QTest::addColumn<QList<int>>("firstRecordLines");
    QTest::addColumn<QList<int>>("secondRecordLines");
    QTest::newRow("at the start, then far down") << QList<int>{0} << QList<int>{150, 160};
    QTest::newRow("far down, then at the start") << QList<int>{120} << QList<int>{0, 199};
    QTest::newRow("on the last line, then in the middle") << QList<int>{199} << QList<int>{100};
}

void TestMatchHighlight::firstMatchInView() {
    QFETCH(QList<int>, firstRecordLines);
    QFETCH(QList<int>, secondRecordLines);
    const QString word = u"\u0645\u062B\u0627\u0644"_qs;  // مثال
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {answerRow(u"t1"_qs, longAnswer(200, word, firstRecordLines)),
                                           answerRow(u"t2"_qs, longAnswer(200, word, {})),
                                           answerRow(u"t3"_qs, longAnswer(200, word, secondRecordLines))});
    fixture::Views v;
    QVERIFY(v.show(v.search));
    // Scrolled somewhere before the search: the search still brings the match into view.
    v.answer->verticalScrollBar()->setValue(v.answer->verticalScrollBar()->maximum() / 2);
    search(v, QStringLiteral("pasokh like '%") + word + QStringLiteral("%'"));
    QCOMPARE(v.table.recordCount(), 2);
    for (const QList<int>& lines : {firstRecordLines, secondRecordLines}) {
        QCOMPARE(v.answer->matches().spans().size(), size_t(lines.size()));
        QCOMPARE(v.answer->matches().current(), 0);
        QVERIFY(currentInView(v.answer));
        QCOMPARE(v.answer->verticalScrollBar()->value() > 0, lines.first() > 10);
        v.pressNext();
    }
}

void TestMatchHighlight::overlayOnly() {
    const QString answer = u"\u0628\u0627 \u06A9\u062A\u0627\u0628 \u0646\u0648"_qs;  // با کتاب نو
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {answerRow(u"t1"_qs, answer), answerRow(u"t2"_qs, answer)});
    fixture::Views v;
    QVERIFY(v.show(v.search));
    search(v, u"pasokh like '%\u06A9\u062A\u0627\u0628%'"_qs);
    QCOMPARE(v.answer->extraSelections().size(), 1);
    // Nothing of the highlight is in the text or in the record.
    QCOMPARE(v.answer->toPlainText(), answer);
    QCOMPARE(v.fieldText("pasokh"), answer);
    QCOMPARE(v.table.state(), DataSetState::Browse);
    QVERIFY(!v.answer->changed());

    // Beginning to edit keeps it; the first change of the text takes it away.
    v.answer->setFocus();
    v.key(Qt::Key_End, Qt::ControlModifier);
    v.type(u"!"_qs);
    QCOMPARE(v.table.state(), DataSetState::Edit);
    QVERIFY(v.answer->extraSelections().isEmpty());
    v.search->setFocus();  // hands the text over: still no highlight
    QVERIFY(v.answer->extraSelections().isEmpty());

    // What is posted is exactly the text as typed.
    v.pressNext();
    QCOMPARE(OtherProgram(folder.path()).column(u"pasokh"_qs).value(0).toString(), answer + u'!');
    QCOMPARE(v.answer->extraSelections().size(), 1);
}

// The set holds t1 (two matches), t3 (one) and t4 (two); t2 does not match.
void TestMatchHighlight::stepping_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("match");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<int>("wraps");
    const QString fromStart = MatchStepper::wrappedText(true);
    const QString fromEnd = MatchStepper::wrappedText(false);
    QTest::newRow("next in the box") << "search"
                                     << "F3"
                                     << "t1" << 1 << "" << 0;
    QTest::newRow("on to the next record") << "search"
                                           << "F3 F3"
                                           << "t3" << 0 << "" << 0;
    QTest::newRow("from the answer box") << "answer"
                                         << "F3 F3 F3 F3"
                                         << "t4" << 1 << "" << 0;
    QTest::newRow("from the title list") << "grid"
                                         << "F3 F3 F3"
                                         << "t4" << 0 << "" << 0;
    QTest::newRow("wraps to the first") << "search"
                                        << "F3 F3 F3 F3 F3"
                                        << "t1" << 0 << fromStart << 1;
    QTest::newRow("back wraps to the last") << "search"
                                            << "ShiftF3"
                                            << "t4" << 1 << fromEnd << 1;
    QTest::newRow("back in the box") << "search"
                                     << "ShiftF3 ShiftF3"
                                     << "t4" << 0 << fromEnd << 1;
    QTest::newRow("back lands on the last match") << "question"
                                                  << "F3 F3 F3 ShiftF3 ShiftF3"
                                                  << "t1" << 1 << "" << 0;
    QTest::newRow("there and back") << "search"
                                    << "F3 F3 ShiftF3"
                                    << "t1" << 1 << "" << 0;
    QTest::newRow("round and back") << "search"
                                    << "ShiftF3 F3 F3"
                                    << "t1" << 1 << fromStart << 2;
}

void TestMatchHighlight::stepping() {
    QFETCH(QString, focus);
    QFETCH(QString, keys);
    QFETCH(QString, record);
    QFETCH(int, match);
    QFETCH(QString, sign);
    QFETCH(int, wraps);
    const QString word = u"\u0645\u062B\u0627\u0644"_qs;
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {answerRow(u"t1"_qs, longAnswer(100, word, {5, 90})),
                                           answerRow(u"t2"_qs, longAnswer(100, word, {})),
                                           answerRow(u"t3"_qs, longAnswer(100, word, {60})),
                                           answerRow(u"t4"_qs, longAnswer(100, word, {2, 97}))});
    fixture::Views v;
    MatchStepper stepper(v.window, v.table, {v.question, v.answer, v.sources});
    const QHash<QString, QWidget*> places = {{u"search"_qs, v.search},
                                             {u"answer"_qs, v.answer},
                                             {u"grid"_qs, v.grid},
                                             {u"question"_qs, v.question}};
    QVERIFY(v.show(places.value(focus)));
    search(v, QStringLiteral("pasokh like '%") + word + QStringLiteral("%'"));
    QSignalSpy wrapped(&stepper, &MatchStepper::wrapped);
    for (const QString& key : keys.split(u' '))
        v.key(Qt::Key_F3, key == u"ShiftF3" ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(v.fieldText("kholase"), record);
    QCOMPARE(v.answer->matches().current(), match);
    QVERIFY(currentInView(v.answer));
    QCOMPARE(v.answer->textCursor().position(), v.answer->matches().spans().at(size_t(match)).start);
    // The keys leave the focus where it was, and move nothing else.
    QCOMPARE(QApplication::focusWidget(), places.value(focus));
    QCOMPARE(v.grid->currentIndex().row(), int(v.table.recNo()));
    // The last wrap's sign is showing.
    QCOMPARE(wrapped.size(), wraps);
    QCOMPARE(QToolTip::isVisible(), wraps > 0);
    if (wraps > 0)
        QCOMPARE(QToolTip::text(), sign);
}

void TestMatchHighlight::steppingSettlesAnEdit() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(),
                           {answerRow(u"t1"_qs, u"one word"_qs), answerRow(u"t2"_qs, u"two words"_qs)});
    fixture::Views v;
    MatchStepper stepper(v.window, v.table, {v.question, v.answer, v.sources});
    QVERIFY(v.show(v.search));
    search(v, u"pasokh like '%word%'"_qs);
    v.answer->setFocus();
    v.key(Qt::Key_Home, Qt::ControlModifier);
    v.type(u"A "_qs);
    // The edit took the highlight away: F3 moves on to the next record, saving the edit first.
    v.key(Qt::Key_F3);
    QCOMPARE(v.fieldText("kholase"), u"t2"_qs);
    QCOMPARE(v.table.state(), DataSetState::Browse);
    QCOMPARE(OtherProgram(folder.path()).column(u"pasokh"_qs).value(0).toString(), u"A one word"_qs);
    QCOMPARE(highlighted(v.answer), QStringList{u"word"_qs});
}

void TestMatchHighlight::steppingFromTheCaret() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {answerRow(u"t1"_qs, u"ab ab ab ab"_qs)});
    fixture::Views v;
    MatchStepper stepper(v.window, v.table, {v.question, v.answer, v.sources});
    QVERIFY(v.show(v.search));
    search(v, u"pasokh like '%ab%'"_qs);
    // The reader put the caret inside the third match: F3 goes to the fourth, Shift+F3 to the third.
    QTextCursor caret = v.answer->textCursor();
    caret.setPosition(7);
    v.answer->setTextCursor(caret);
    v.key(Qt::Key_F3);
    QCOMPARE(v.answer->matches().current(), 3);
    caret.setPosition(7);
    v.answer->setTextCursor(caret);
    v.key(Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(v.answer->matches().current(), 2);
}

void TestMatchHighlight::steppingPastATextTooLongToShow() {
    // The second answer is one paragraph longer than the box takes in: it shows a message instead.
    QString tooLong = u"ab "_qs.repeated(40'000);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {answerRow(u"t1"_qs, u"ab"_qs), answerRow(u"t2"_qs, tooLong),
                                           answerRow(u"t3"_qs, u"x ab"_qs)});
    fixture::Views v;
    MatchStepper stepper(v.window, v.table, {v.question, v.answer, v.sources});
    QVERIFY(v.show(v.search));
    search(v, u"pasokh like '%ab%'"_qs);
    v.key(Qt::Key_F3);
    QCOMPARE(v.fieldText("kholase"), u"t2"_qs);
    QVERIFY(!v.answer->loaded());
    QVERIFY(v.answer->extraSelections().isEmpty());
    v.key(Qt::Key_F3);
    QCOMPARE(v.fieldText("kholase"), u"t3"_qs);
    QCOMPARE(highlighted(v.answer), QStringList{u"ab"_qs});
}

void TestMatchHighlight::noSearchNoSteps() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    fixture::Views v;
    MatchStepper stepper(v.window, v.table, {v.question, v.answer, v.sources});
    QVERIFY(v.show(v.search));
    v.key(Qt::Key_F3);
    v.key(Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(v.table.recNo(), 0);
    // A search without matches: nothing to step to.
    search(v, u"pasokh like '%nowhere%'"_qs);
    v.key(Qt::Key_F3);
    QCOMPARE(v.table.recordCount(), 0);
    QVERIFY(!QToolTip::isVisible());
}

void TestMatchHighlight::steppingThroughManyMatches_data() {
    QTest::addColumn<int>("filler");
    QTest::newRow("short lines") << 0;
    // Past the start whose matches are found at once: the rest are found beside the window.
    QTest::newRow("a text of 130,000 characters") << 420;
}

void TestMatchHighlight::steppingThroughManyMatches() {
    QFETCH(int, filler);
    // Far more matches than the box shows at once: F3 visits each in text order, down to the last
    // line, and Shift+F3 comes back the same way; each one is drawn as current where it shows.
    const QString word = u"\u0645\u062B\u0627\u0644"_qs;
    const auto parts = wordOnEveryLine(300, word, filler);
    const QString& answer = parts.first;
    const QList<int>& starts = parts.second;
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {answerRow(u"t1"_qs, answer), answerRow(u"t2"_qs, u"no"_qs)});
    fixture::Views v;
    MatchStepper stepper(v.window, v.table, {v.question, v.answer, v.sources});
    QVERIFY(v.show(v.search));
    search(v, QStringLiteral("pasokh like '%") + word + QStringLiteral("%'"));
    QCOMPARE(v.answer->matches().spans().size(), size_t(starts.size()));
    const auto check = [&](int match) {
        QCOMPARE(v.answer->matches().current(), match);
        QCOMPARE(v.answer->textCursor().position(), starts.at(match));
        QVERIFY(currentInView(v.answer));
        QVERIFY(drawnStarts(v.answer).contains(starts.at(match)));
    };
    check(0);
    for (int match = 1; match < starts.size(); ++match) {
        v.key(Qt::Key_F3);
        check(match);
    }
    QVERIFY(v.answer->verticalScrollBar()->value() > 0);
    for (int match = int(starts.size()) - 2; match >= starts.size() - 40; --match) {
        v.key(Qt::Key_F3, Qt::ShiftModifier);
        check(match);
    }
    // The caret put back at the top: F3 goes on from there.
    QTextCursor caret = v.answer->textCursor();
    caret.setPosition(starts.at(10) + 1);
    v.answer->setTextCursor(caret);
    v.key(Qt::Key_F3);
    check(11);
}

void TestMatchHighlight::highlightFollowsTheView_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("filler");
    QTest::newRow("scrolled to the middle") << "middle" << 0;
    QTest::newRow("scrolled to the end") << "end" << 0;
    QTest::newRow("scrolled back to the top") << "top" << 0;
    QTest::newRow("made taller") << "taller" << 0;
    QTest::newRow("a text of 170,000 characters, scrolled to the end") << "end" << 420;
    QTest::newRow("a text of 170,000 characters, scrolled to the middle") << "middle" << 420;
}

void TestMatchHighlight::highlightFollowsTheView() {
    QFETCH(QString, how);
    QFETCH(int, filler);
    const QString word = u"\u0645\u062B\u0627\u0644"_qs;
    const auto parts = wordOnEveryLine(400, word, filler);
    const QString& answer = parts.first;
    const QList<int>& starts = parts.second;
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {answerRow(u"t1"_qs, answer)});
    fixture::Views v;
    QVERIFY(v.show(v.search));
    search(v, QStringLiteral("pasokh like '%") + word + QStringLiteral("%'"));
    QScrollBar* bar = v.answer->verticalScrollBar();
    if (how == u"top") {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        bar->setValue(0);
    } else if (how == u"middle") {
        bar->setValue(bar->maximum() / 2);
    } else if (how == u"end") {
        bar->setValue(bar->maximum());
    } else {
        v.answer->resize(v.answer->width(), 400);
    }
    QCoreApplication::processEvents();
    QVERIFY(v.answer->grab().size().isValid());  // painted
    const QList<int> shown = inView(v.answer, starts);
    QVERIFY(shown.size() >= 2);
    if (how != u"top" && how != u"taller")
        QVERIFY(!shown.contains(starts.first()));
    // The matches of a long text past its start are found beside the window, and drawn once found.
    QTRY_VERIFY(drawnStarts(v.answer).contains(shown.last()));
    const QSet<int> drawn = drawnStarts(v.answer);
    for (const int start : shown) QVERIFY2(drawn.contains(start), qPrintable(QString::number(start)));
    // The text is the record's, untouched.
    QCOMPARE(v.answer->toPlainText(), answer);
    QVERIFY(!v.answer->changed());
}

QTEST_MAIN(TestMatchHighlight)
#include "tst_matchhighlight.moc"
