// SPDX-License-Identifier: GPL-3.0-or-later
// The text boxes, driven by keys and presses over a real SQLite file: read-only browsing, the edit
// request of the first changing key, hand-over, Esc, refusals and what reaches the file.
#include "JetDatabase.h"
#include "JetFixture.h"
#include "TApplication.h"
#include "ViewFixture.h"

#include <QClipboard>
#include <QTextBlock>

using namespace maaref;
using fixture::OtherProgram;
using Indicator = TitleListModel::Indicator;

namespace {

const QString kPersian = QStringLiteral("پاسخ‌نو");

QString fileField(const QString& path, const QString& field, int row) {
    return OtherProgram(path).column(field).value(row).toString();
}

const QString kCapacity = QStringLiteral("(Text exceeds memo capacity)");

// `size` characters of Persian words, a line break after about every `lineEvery` (0: none).
QString persianWords(qsizetype size, int lineEvery) {
    static const QStringList words =
        QStringLiteral("قرآن آیه سوره پرسش پاسخ معارف کریم رحمت هدایت نور").split(u' ');
    QString out;
    out.reserve(size + 8);
    int sinceBreak = 0;
    for (int i = 0; out.size() < size; ++i) {
        out += words.at(i % words.size());
        sinceBreak += 6;
        const bool lineBreak = lineEvery > 0 && sinceBreak >= lineEvery;
        out += lineBreak ? u'\n' : u' ';
        if (lineBreak)
            sinceBreak = 0;
    }
    out.truncate(size);
    return out;
}

}  // namespace

class TestDBMemo : public QObject {
    Q_OBJECT
private slots:
    void browsingIsReadOnly();
    void changingKeys_data();
    void changingKeys();
    void otherKeysDoNotEdit_data();
    void otherKeysDoNotEdit();
    void readOnlyFile_data();
    void readOnlyFile();
    void answerStoredByNavigation();
    void escapeRestoresBox();
    void focusLeavingHandsOver();
    void emptySet_data();
    void emptySet();
    void refusedPost();
    void textKeptExactly_data();
    void textKeptExactly();
    void lineBreaksStored_data();
    void lineBreaksStored();
    void rightToLeft_data();
    void rightToLeft();
    void longText_data();
    void longText();
    void pasteTooLongToShow_data();
    void pasteTooLongToShow();
};

void TestDBMemo::browsingIsReadOnly() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    fixture::Views v;
    QVERIFY(v.show(v.answer));
    QVERIFY(v.answer->isReadOnly());
    QVERIFY(v.answer->loaded());
    QCOMPARE(v.answer->toPlainText(), u"t1 answer"_qs);
    // Select with the keys and copy: the store goes on browsing.
    // Right to left, Left moves forwards.
    v.key(Qt::Key_Home);
    v.key(Qt::Key_Left, Qt::ShiftModifier);
    v.key(Qt::Key_Left, Qt::ShiftModifier);
    v.key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"t1"_qs);
    QCOMPARE(v.table.state(), DataSetState::Browse);
    QVERIFY(v.answer->isReadOnly());
}

void TestDBMemo::changingKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");
    // The caret stands at the end of "t1 answer", after the word "answer" was selected backwards
    // for the commands that need a selection: Backspace and Delete, cut and paste act on it.
    QTest::newRow("character") << int(Qt::Key_B) << int(Qt::NoModifier) << "t1 b" << true;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "t1 " << true;
    QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << "t1 " << true;
    QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "t1 \n" << true;
    QTest::newRow("cut") << int(Qt::Key_X) << int(Qt::ControlModifier) << "t1 " << true;
    QTest::newRow("paste") << int(Qt::Key_V) << int(Qt::ControlModifier) << "t1 pasted" << true;
    QTest::newRow("undo") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "t1 answer" << false;
}

void TestDBMemo::changingKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, changed);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    fixture::BoxAnswers answers;
    fixture::Views v;
    QGuiApplication::clipboard()->setText(u"pasted"_qs);
    QVERIFY(v.show(v.answer));
    // Right to left, Ctrl+Shift+Right selects the word before the caret.
    v.key(Qt::Key_End, Qt::ControlModifier);
    v.key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    v.key(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(v.answer->toPlainText(), text);
    // The key asked the store to edit: every loaded box is writable, the list shows the I-beam.
    QCOMPARE(v.table.state(), DataSetState::Edit);
    QCOMPARE(v.indicator(0), Indicator::Editing);
    for (const TDBMemo* box : {v.question, v.answer, v.sources}) QVERIFY(!box->isReadOnly());
    QCOMPARE(v.answer->changed(), changed);
    QCOMPARE(fileField(folder.path(), u"pasokh"_qs, 0), u"t1 answer"_qs);
    v.pressNext();
    // A line break typed into a field that had none is stored as CR LF (lineBreaksStored).
    QCOMPARE(fileField(folder.path(), u"pasokh"_qs, 0), QString(text).replace(u"\n"_qs, u"\r\n"_qs));
    QCOMPARE(v.answer->toPlainText(), u"t2 answer"_qs);
    QVERIFY(v.answer->isReadOnly());
    QVERIFY(answers.boxes.isEmpty());
}

void TestDBMemo::otherKeysDoNotEdit_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("copy") << int(Qt::Key_C) << int(Qt::ControlModifier);
    QTest::newRow("select all") << int(Qt::Key_A) << int(Qt::ControlModifier);
    QTest::newRow("arrow") << int(Qt::Key_Right) << int(Qt::NoModifier);
    QTest::newRow("select to the end") << int(Qt::Key_End) << int(Qt::ShiftModifier);
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("function key") << int(Qt::Key_F5) << int(Qt::NoModifier);
    QTest::newRow("alt shortcut") << int(Qt::Key_S) << int(Qt::AltModifier);
}

void TestDBMemo::otherKeysDoNotEdit() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    fixture::Views v;
    QVERIFY(v.show(v.question));
    v.key(key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(v.table.state(), DataSetState::Browse);
    QCOMPARE(v.question->toPlainText(), u"t1 question"_qs);
    QVERIFY(v.question->isReadOnly());
}

void TestDBMemo::readOnlyFile_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("character") << int(Qt::Key_B) << int(Qt::NoModifier);
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::newRow("delete") << int(Qt::Key_Delete) << int(Qt::NoModifier);
    QTest::newRow("enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("cut") << int(Qt::Key_X) << int(Qt::ControlModifier);
    QTest::newRow("paste") << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("undo") << int(Qt::Key_Z) << int(Qt::ControlModifier);
}

void TestDBMemo::readOnlyFile() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    fixture::BoxAnswers answers;
    fixture::Views v;
    QGuiApplication::clipboard()->setText(u"pasted"_qs);
    QVERIFY(v.show(v.answer));
    v.key(Qt::Key_A, Qt::ControlModifier);
    // The first key that would change the text tells why it cannot; the next ones change nothing,
    // silently.
    for (int attempt = 0; attempt < 2; ++attempt) {
        v.key(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(answers.texts(),
                 QStringList{folder.path() + u": the database file cannot be written (it is "
                                             u"read-only); its records can be read but not changed."_qs});
        QCOMPARE(v.answer->toPlainText(), u"t1 answer"_qs);
        QCOMPARE(v.table.state(), DataSetState::Browse);
        QVERIFY(v.answer->isReadOnly());
        QVERIFY(!v.answer->changed());
    }
}

void TestDBMemo::answerStoredByNavigation() {
    // The focus never leaves the box: the store's request hands the text over before posting.
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.answer));
    v.key(Qt::Key_A, Qt::ControlModifier);
    v.type(kPersian);
    QCOMPARE(v.fieldText("pasokh"), u"t1 answer"_qs);
    v.pressNext();
    QCOMPARE(v.answer, QApplication::focusWidget());
    QCOMPARE(fileField(folder.path(), u"pasokh"_qs, 0), kPersian);
    QCOMPARE(v.answer->toPlainText(), u"t2 answer"_qs);
    QCOMPARE(v.table.state(), DataSetState::Browse);
    QVERIFY(answers.boxes.isEmpty());
}

void TestDBMemo::escapeRestoresBox() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    fixture::Views v;
    QVERIFY(v.show(v.question));
    v.key(Qt::Key_End, Qt::ControlModifier);
    v.type(u" one"_qs);
    v.run(u"Tab"_qs);  // hands " one" over
    QCOMPARE(v.answer, QApplication::focusWidget());
    v.question->setFocus();
    v.type(u" two"_qs);
    QCOMPARE(v.question->toPlainText(), u"t1 question one two"_qs);
    v.key(Qt::Key_Escape);
    // Back to what was handed over; the store stays editing.
    QCOMPARE(v.question->toPlainText(), u"t1 question one"_qs);
    QVERIFY(!v.question->changed());
    QCOMPARE(v.table.state(), DataSetState::Edit);
    QCOMPARE(v.indicator(0), Indicator::Editing);
    v.pressNext();
    QCOMPARE(fileField(folder.path(), u"porsesh"_qs, 0), u"t1 question one"_qs);

    // Esc right after typing, with nothing handed over: the next move stores nothing.
    v.type(u"x"_qs);
    v.key(Qt::Key_Escape);
    QCOMPARE(v.question->toPlainText(), u"t2 question"_qs);
    QCOMPARE(v.table.state(), DataSetState::Edit);
    v.pressNext();
    QCOMPARE(v.table.state(), DataSetState::Browse);
    QCOMPARE(fileField(folder.path(), u"porsesh"_qs, 1), u"t2 question"_qs);
}

void TestDBMemo::focusLeavingHandsOver() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.question));
    v.key(Qt::Key_A, Qt::ControlModifier);
    v.type(u"q"_qs);
    // Tab moves the focus on, without typing a tab, and hands the text over without posting.
    v.run(u"Tab"_qs);
    QCOMPARE(v.answer, QApplication::focusWidget());
    QCOMPARE(v.question->toPlainText(), u"q"_qs);
    QCOMPARE(v.fieldText("porsesh"), u"q"_qs);
    QCOMPARE(fileField(folder.path(), u"porsesh"_qs, 0), u"t1 question"_qs);
    v.key(Qt::Key_A, Qt::ControlModifier);
    v.type(u"a"_qs);
    // A press on another row of the list: the answer box hands over as the focus leaves it, then
    // the move posts both.
    v.run(u"row:2"_qs);
    QCOMPARE(fileField(folder.path(), u"porsesh"_qs, 0), u"q"_qs);
    QCOMPARE(fileField(folder.path(), u"pasokh"_qs, 0), u"a"_qs);
    QCOMPARE(v.title->text(), u"t3"_qs);
    QVERIFY(answers.boxes.isEmpty());
}

void TestDBMemo::emptySet_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("typed") << kPersian << QStringList{kPersian};
    QTest::newRow("nothing typed") << QString() << QStringList();
}

void TestDBMemo::emptySet() {
    QFETCH(QString, typed);
    QFETCH(QStringList, stored);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {});
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.sources));
    QCOMPARE(v.sources->toPlainText(), QString());
    // The first changing key (undo, when nothing is typed) begins a new record.
    if (typed.isEmpty())
        v.key(Qt::Key_Z, Qt::ControlModifier);
    else
        v.type(typed);
    QCOMPARE(v.table.state(), DataSetState::Insert);
    QCOMPARE(v.indicator(0), Indicator::Inserting);
    v.pressNext();
    QCOMPARE(v.table.state(), DataSetState::Browse);
    QStringList file;
    for (const QVariant& value : OtherProgram(folder.path()).column(u"pavaraghi"_qs))
        file << value.toString();
    QCOMPARE(file, stored);
    QCOMPARE(v.sources->toPlainText(), typed);
    QVERIFY(answers.boxes.isEmpty());
}

void TestDBMemo::refusedPost() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.answer));
    v.key(Qt::Key_A, Qt::ControlModifier);
    v.type(u"mine"_qs);
    OtherProgram(folder.path()).exec(u"UPDATE Table1 SET pasokh = 'theirs' WHERE ID = 1"_qs);
    v.pressNext();
    QCOMPARE(answers.boxes.size(), 1);
    QVERIFY2(answers.boxes.at(0).text.contains(u"changed by another program"_qs),
             qPrintable(answers.boxes.at(0).text));
    QCOMPARE(v.table.recNo(), 0);
    QCOMPARE(v.table.state(), DataSetState::Edit);
    QCOMPARE(v.answer->toPlainText(), u"mine"_qs);
    QVERIFY(!v.answer->isReadOnly());
    QCOMPARE(fileField(folder.path(), u"pasokh"_qs, 0), u"theirs"_qs);
    // Typing goes on in the same record.
    v.type(u"!"_qs);
    QCOMPARE(v.answer->toPlainText(), u"mine!"_qs);
    // Esc in the list drops the edit: the box shows what the other program wrote, and an edit of
    // that is saved.
    v.run(u"cell Esc"_qs);
    QCOMPARE(v.table.state(), DataSetState::Browse);
    QCOMPARE(v.answer->toPlainText(), u"theirs"_qs);
    v.answer->setFocus();
    v.key(Qt::Key_A, Qt::ControlModifier);
    v.type(u"again"_qs);
    v.pressNext();
    QCOMPARE(answers.boxes.size(), 1);
    QCOMPARE(v.table.recNo(), 1);
    QCOMPARE(fileField(folder.path(), u"pasokh"_qs, 0), u"again"_qs);
}

void TestDBMemo::longText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::newRow("ordinary answer") << persianWords(3000, 0) << true;
    QTest::newRow("90 kB of words, one paragraph") << persianWords(90'000, 0) << true;
    QTest::newRow("1 MB of words in lines") << persianWords(1'000'000, 80) << true;
    QTest::newRow("300 kB of words, one paragraph") << persianWords(300'000, 0) << false;
    QTest::newRow("10 MB of words in lines") << persianWords(10'000'000, 80) << false;
    QTest::newRow("10 MB of words, one paragraph") << persianWords(10'000'000, 0) << false;
    QTest::newRow("3 MB line without blanks") << QString(3'000'000, u'\u0633') << false;
    QTest::newRow("100 kB line without blanks, then words") << QString(100'000, u'x') + u" a b"_qs << false;
}

void TestDBMemo::longText() {
    QFETCH(QString, text);
    QFETCH(bool, fits);
    fixture::Folder folder;
    QVector<fixture::Row> rows = fixture::rows(2);
    rows[1].pasokh = text;
    fixture::writeDatabase(folder.path(), rows);
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.answer));
    v.pressNext();
    QCOMPARE(v.table.recNo(), 1);
    QVERIFY(v.answer->grab().size().isValid());  // painted
    QCOMPARE(v.answer->loaded(), fits);
    QVERIFY(v.answer->toPlainText() == (fits ? text : kCapacity));
    QVERIFY(answers.boxes.isEmpty());
    if (fits)
        return;

    // No typing reaches the box or the record, and Enter or a double click only tries again.
    v.answer->setFocus();
    v.run(u"type:abc Backspace Enter"_qs);
    QTest::mouseDClick(v.answer->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(v.answer->toPlainText(), kCapacity);
    QVERIFY(v.answer->isReadOnly());
    QCOMPARE(v.table.state(), DataSetState::Browse);

    // Editing another field of the record saves that field, and the long one stays whole.
    v.question->setFocus();
    v.key(Qt::Key_A, Qt::ControlModifier);
    v.type(u"new question"_qs);
    QCOMPARE(v.table.state(), DataSetState::Edit);
    QCOMPARE(v.answer->toPlainText(), kCapacity);
    QVERIFY(v.answer->isReadOnly());
    v.pressNext();  // the last record: the edit is posted, the record stays current
    QCOMPARE(v.table.state(), DataSetState::Browse);
    QVERIFY(answers.boxes.isEmpty());
    OtherProgram other(folder.path());
    QCOMPARE(other.column(u"porsesh"_qs).at(1).toString(), u"new question"_qs);
    QVERIFY(other.column(u"pasokh"_qs).at(1).toString() == text);
    v.table.Prior();
    QCOMPARE(v.answer->toPlainText(), u"t1 answer"_qs);
    QVERIFY(v.answer->loaded());
}

void TestDBMemo::textKeptExactly_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // The box adds "." at the end; everything else in the field stays as it was.
    QTest::newRow("windows line breaks") << "one\r\ntwo"
                                         << "one\r\ntwo.";
    QTest::newRow("unix line breaks") << "one\ntwo"
                                      << "one\ntwo.";
    QTest::newRow("no-break space and zero-width non-joiner")
        << QStringLiteral("a\u00A0b\u200Cc") << QStringLiteral("a\u00A0b\u200Cc.");
    QTest::newRow("empty field") << QString() << ".";
}

void TestDBMemo::textKeptExactly() {
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {fixture::Row{u"t"_qs, QVariant(),
                                                        stored.isNull() ? QVariant() : stored, QVariant()}});
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.answer));
    v.key(Qt::Key_End, Qt::ControlModifier);
    v.type(u"."_qs);
    v.pressNext();
    QCOMPARE(fileField(folder.path(), u"pasokh"_qs, 0), expected);
    QVERIFY(answers.boxes.isEmpty());
}

void TestDBMemo::lineBreaksStored_data() {
    QTest::addColumn<bool>("access");  // an Access file, else SQLite
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // Enter and "x" typed at the end of the answer.
    QTest::newRow("sqlite, no line break yet") << false << "one"
                                               << "one\r\nx";
    QTest::newRow("sqlite, no value") << false << QString() << "\r\nx";
    QTest::newRow("sqlite, unix line breaks") << false << "one\ntwo"
                                              << "one\ntwo\nx";
    QTest::newRow("sqlite, windows line breaks") << false << "one\r\ntwo"
                                                 << "one\r\ntwo\r\nx";
    QTest::newRow("access, no line break yet") << true << "one"
                                               << "one\r\nx";
    QTest::newRow("access, no value") << true << QString() << "\r\nx";
    QTest::newRow("access, unix line breaks") << true << "one\ntwo"
                                              << "one\r\ntwo\r\nx";
}

// A line break typed into a box is stored as CR LF in an Access file, as every program that reads
// one expects; an SQLite file keeps the form the field already has.
void TestDBMemo::lineBreaksStored() {
    QFETCH(bool, access);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    fixture::Folder folder;
    const QVariant value = stored.isNull() ? QVariant() : QVariant(stored);
    if (access) {
        QVERIFY(fixture::jetfiles::copyFixture(u"jet4-table1.mdb"_qs, folder.path()));
        const auto table = openJetDatabase(folder.path())->openTable(u"Table1"_qs);
        RecordValues values = table->fetch(0);
        const RecordValues read = values;
        values[3] = value;
        table->update(0, read, values, {false, false, false, true, false});
    } else {
        fixture::writeDatabase(folder.path(), {fixture::Row{u"t"_qs, QVariant(), value, QVariant()}});
    }
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.answer));
    v.key(Qt::Key_End, Qt::ControlModifier);
    v.key(Qt::Key_Return);
    v.type(u"x"_qs);
    v.pressNext();
    QVERIFY2(answers.boxes.isEmpty(), qPrintable(answers.texts().join(u'\n')));
    const QString inFile =
        access ? openJetDatabase(folder.path())->openTable(u"Table1"_qs)->fetch(0).at(3).toString()
               : fileField(folder.path(), u"pasokh"_qs, 0);
    QCOMPARE(inFile, expected);
}

void TestDBMemo::rightToLeft_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("right to left") << Qt::RightToLeft;
    QTest::newRow("left to right") << Qt::LeftToRight;
}

void TestDBMemo::rightToLeft() {
    QFETCH(Qt::LayoutDirection, direction);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), {fixture::Row{u"t"_qs, u"Latin first"_qs, QVariant(), QVariant()}});
    fixture::Views v(direction);
    QVERIFY(v.show(v.question));
    // Even a paragraph that begins with a Latin word reads in the window's direction, and starts
    // at its edge.
    QCOMPARE(v.question->document()->firstBlock().textDirection(), direction);
    v.key(Qt::Key_Home);
    const bool atRight = v.question->cursorRect().x() > v.question->viewport()->width() / 2;
    QCOMPARE(atRight, direction == Qt::RightToLeft);
}

void TestDBMemo::pasteTooLongToShow_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("replaceAll");
    QTest::addColumn<QString>("then");  // what follows the paste: the user's actions
    QTest::addColumn<bool>("kept");
    const QString paragraph = persianWords(300'000, 0);
    const QString lines = persianWords(2'100'000, 80);
    QTest::newRow("a long paragraph at the end, saved by the next move")
        << paragraph << false << "next" << true;
    QTest::newRow("over the whole text, in lines, past the capacity") << lines << true << "next" << true;
    QTest::newRow("handed over as the focus leaves") << paragraph << false << "search next" << true;
    QTest::newRow("typing and Enter leave it as it is")
        << paragraph << false << "type:abc Enter next" << true;
    QTest::newRow("Esc drops it") << paragraph << false << "Esc next" << false;
}

void TestDBMemo::pasteTooLongToShow() {
    QFETCH(QString, pasted);
    QFETCH(bool, replaceAll);
    QFETCH(QString, then);
    QFETCH(bool, kept);
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    fixture::BoxAnswers answers;
    fixture::Views v;
    QVERIFY(v.show(v.answer));
    v.key(replaceAll ? Qt::Key_A : Qt::Key_End, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(pasted);
    v.key(Qt::Key_V, Qt::ControlModifier);
    // The box shows the message, keeps the text to hand over and takes no more typing.
    QCOMPARE(v.table.state(), DataSetState::Edit);
    QCOMPARE(v.answer->toPlainText(), kCapacity);
    QVERIFY(v.answer->changed());
    QVERIFY(v.answer->isReadOnly());
    QCOMPARE(fileField(folder.path(), u"pasokh"_qs, 0), u"t1 answer"_qs);

    v.run(then);
    QCOMPARE(v.table.recNo(), 1);
    QVERIFY(answers.boxes.isEmpty());
    // The whole text as it would have read in the box, its line breaks stored as CR LF (the field
    // had none).
    QString expected = kept ? (replaceAll ? QString() : u"t1 answer"_qs) + pasted : u"t1 answer"_qs;
    expected.replace(u"\n"_qs, u"\r\n"_qs);
    QVERIFY(fileField(folder.path(), u"pasokh"_qs, 0) == expected);
    QCOMPARE(v.answer->toPlainText(), u"t2 answer"_qs);
    v.table.Prior();
    QCOMPARE(v.answer->toPlainText(), kept ? kCapacity : u"t1 answer"_qs);
}

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    TestDBMemo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dbmemo.moc"
