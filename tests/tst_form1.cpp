// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's life: start-up with and without a database, errors, and closing.
#include "BoxAnswers.h"
#include "MessageBox.h"
#include "SqliteFixture.h"
#include "TADOTable.h"
#include "TApplication.h"
#include "Unit1.h"

#include <QtTest>

using namespace maaref;
using fixture::OtherProgram;

class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void startsOnFirstRecord();
    void startsOnALongRecord();
    void missingDatabaseReportsTwice();
    void missingTableReportsOnce();
    void handlerErrorsReachTheReport();
    void closingSavesPendingEdit();
    void closingWithRefusedPostStaysOpen();
    void closingWhenEditCannotBeSaved_data();
    void closingWhenEditCannotBeSaved();
};

void TestForm1::startsOnFirstRecord() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    // The recorder is made before the window so that it also catches every message box raised
    // while the window is being built; each box is kept in boxes instead of being shown.
    fixture::BoxAnswers recorder;
    TForm1 form;
    // Building the window sets the global Form1 to it.
    QCOMPARE(Form1, &form);
    QVERIFY(recorder.boxes.isEmpty());
    // Opening on a file with three rows leaves the table browsing the first record, whose answer
    // the second memo shows.
    QCOMPARE(form.ADOTable1->state(), DataSetState::Browse);
    QCOMPARE(form.DBMemo2->toPlainText(), u"t1 answer"_qs);
    QCOMPARE(
        form.windowTitle(),
        u"\u0648\u0644\u06CC\u0646\u062F\u0648 \u0645\u0639\u0627\u0631\u0641 \u0642\u0631\u0622\u0646"_qs);
    // 865 by 682 is the size the window is expected to open at, without a frame.
    QCOMPARE(form.size(), QSize(865, 682));
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
}

void TestForm1::startsOnALongRecord() {
    // A first record holding a 3 MB line and a 1.2 MB title: the window opens and shows what fits.
    fixture::Folder folder;
    QVector<fixture::Row> rows = fixture::rows(2);
    // The title gets 1,200,000 characters and the question 3,000,000, both on the first record.
    rows[0].kholase = QString(1'200'000, u'\u0639');
    rows[0].porsesh = QString(3'000'000, u'\u0633');
    fixture::writeDatabase(folder.path(), rows);
    fixture::BoxAnswers recorder;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.grab().isNull());
    QVERIFY(recorder.boxes.isEmpty());
    // The question is too long for its memo, which shows this notice instead of the text, while
    // the title below still holds all 1,200,000 characters.
    QCOMPARE(form.DBMemo1->toPlainText(), u"(Text exceeds memo capacity)"_qs);
    QCOMPARE(form.DBMemo2->toPlainText(), u"t1 answer"_qs);
    QCOMPARE(form.DBText1->text().size(), 1'200'000);
}

// No database is written, so the folder's path names no file when the window opens.
void TestForm1::missingDatabaseReportsTwice() {
    fixture::Folder folder;
    fixture::BoxAnswers recorder;
    TForm1 form;
    // The same missing-file error is expected in exactly two boxes during construction.
    QCOMPARE(recorder.boxes.size(), 2);
    // The message ends in a quote, which sorts before ".": no full stop is added.
    const QString expected = QStringLiteral("Could not find file '%1'").arg(folder.path());
    for (const MessageBoxRequest& box : recorder.boxes) {
        QCOMPARE(box.text, expected);
        QCOMPARE(box.caption, TApplication::instance()->title());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.direction, Qt::LeftToRight);
    }
    QVERIFY(!form.ADOTable1->active());
    QCOMPARE(form.DBMemo1->toPlainText(), QString());
    // A failed open leaves no file behind at the path.
    QVERIFY(!QFile::exists(folder.path()));
}

void TestForm1::missingTableReportsOnce() {
    fixture::Folder folder;
    // A file that exists but holds only a Questions table gives one report, naming the missing
    // Table1.
    OtherProgram(folder.path()).exec(u"CREATE TABLE Questions (kholase TEXT)"_qs);
    fixture::BoxAnswers recorder;
    TForm1 form;
    QCOMPARE(recorder.boxes.size(), 1);
    QVERIFY(recorder.boxes.at(0).text.contains(u"no table named Table1"_qs));
}

void TestForm1::handlerErrorsReachTheReport() {
    fixture::Folder folder;
    fixture::BoxAnswers recorder;
    TForm1 form;
    // The two boxes from opening without a database are cleared so that only the button press's
    // report is counted.
    recorder.boxes.clear();
    // A press on the next-question button with the store closed: the handler's error is shown
    // by the report from the message loop, and the program goes on.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.SpeedButton2, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(recorder.boxes.at(0).text, u"ADOTable1: Cannot perform this operation on a closed dataset."_qs);
    QVERIFY(form.isVisible());
}

void TestForm1::closingSavesPendingEdit() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    fixture::BoxAnswers recorder;
    {
        TForm1 form;
        form.show();
        form.ADOTable1->Edit();
        form.ADOTable1->setFieldText(form.ADOTable1->fieldIndex(u"pasokh"_qs), u"kept"_qs);
        // close() posts the pending edit and returns true, with no box shown.
        QVERIFY(form.close());
    }
    QVERIFY(recorder.boxes.isEmpty());
    QCOMPARE(OtherProgram(folder.path()).column(u"pasokh"_qs).at(0).toString(), u"kept"_qs);
}

void TestForm1::closingWithRefusedPostStaysOpen() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    fixture::BoxAnswers recorder;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ADOTable1->Edit();
    form.ADOTable1->setFieldText(form.ADOTable1->fieldIndex(u"pasokh"_qs), u"mine"_qs);
    // Another program changes row 1 after the edit began, so posting on close meets a conflict.
    OtherProgram(folder.path()).exec(u"UPDATE Table1 SET pasokh = 'theirs' WHERE ID = 1"_qs);
    // The refused post keeps the window open, reports once, and leaves the table editing with the
    // user's text.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(recorder.boxes.size(), 1);
    QVERIFY(recorder.boxes.at(0).text.contains(u"changed by another program"_qs));
    QCOMPARE(form.ADOTable1->state(), DataSetState::Edit);
    QCOMPARE(form.ADOTable1->fieldText(form.ADOTable1->fieldIndex(u"pasokh"_qs)), u"mine"_qs);
}

// Each value sets up one way the post on close fails.
enum class SaveFault { RowDeleted, RowChanged, FileRemoved, TriggerAborts, ConstraintRefuses };

void TestForm1::closingWhenEditCannotBeSaved_data() {
    QTest::addColumn<SaveFault>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("row deleted by another program")
        << SaveFault::RowDeleted << u"deleted by another program"_qs;
    QTest::newRow("row changed by another program")
        << SaveFault::RowChanged << u"changed by another program"_qs;
    QTest::newRow("file removed") << SaveFault::FileRemoved << u"moved or deleted while it was open"_qs;
    QTest::newRow("trigger aborts") << SaveFault::TriggerAborts << u"no edits today"_qs;
    QTest::newRow("constraint refuses") << SaveFault::ConstraintRefuses << u"CHECK constraint failed"_qs;
}

void TestForm1::closingWhenEditCannotBeSaved() {
    QFETCH(SaveFault, fault);
    QFETCH(QString, reason);
    fixture::Folder folder;
    const QString check =
        fault == SaveFault::ConstraintRefuses ? u" CHECK (pasokh NOT LIKE '%typed%')"_qs : QString();
    fixture::writeDatabase(
        folder.path(), fixture::rows(2),
        u"CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, kholase TEXT, porsesh TEXT, pasokh TEXT"_qs + check +
            u", pavaraghi TEXT)"_qs);
    fixture::BoxAnswers answers;
    // Every box is answered with Cancel until the last close, which means keep editing.
    answers.answer = QMessageBox::Cancel;
    // A reference, so that it follows the boxes the recorder adds later.
    const QList<MessageBoxRequest>& boxes = answers.boxes;
    // Held by pointer so the window can be destroyed before the file is compared.
    auto form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Typed into the answer box, not yet handed over: closing hands it over and posts.
    form->DBMemo2->setFocus();
    form->DBMemo2->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->DBMemo2, u" typed"_qs);
    // Typing alone puts the table into editing.
    QCOMPARE(form->ADOTable1->state(), DataSetState::Edit);

    switch (fault) {
        case SaveFault::RowDeleted:
            OtherProgram(folder.path()).exec(u"DELETE FROM Table1 WHERE ID = 1"_qs);
            break;
        case SaveFault::RowChanged:
            OtherProgram(folder.path()).exec(u"UPDATE Table1 SET pasokh = 'theirs' WHERE ID = 1"_qs);
            break;
        case SaveFault::FileRemoved:
            // The open file is deleted from under the window.
            QVERIFY(QFile::remove(folder.path()));
            break;
        case SaveFault::TriggerAborts:
            OtherProgram(folder.path())
                .exec(
                    u"CREATE TRIGGER refuse BEFORE UPDATE ON Table1 BEGIN SELECT RAISE(ABORT, 'no edits today'); END"_qs);
            break;
        case SaveFault::ConstraintRefuses:
            // Nothing is done here; the CHECK is already part of the table.
            break;
    }
    // The file's bytes after the fault and before any close; for a removed file the open fails and
    // this stays empty.
    QByteArray before;
    if (QFile file(folder.path()); file.open(QIODevice::ReadOnly))
        before = file.readAll();

    // Keep editing, also the default: the window stays with the typed text, still editing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(boxes.size(), attempt + 1);
        const MessageBoxRequest& box = boxes.last();
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));
        QVERIFY2(box.text.contains(u"Keep editing, or close without saving"_qs), qPrintable(box.text));
        QCOMPARE(box.buttons, QMessageBox::Cancel | QMessageBox::Discard);
        QCOMPARE(box.defaultButton, QMessageBox::Cancel);
        QCOMPARE(form->ADOTable1->state(), DataSetState::Edit);
        QCOMPARE(form->DBMemo2->toPlainText(), u"t1 answer typed"_qs);
        QCOMPARE(form->ADOTable1->fieldText(form->ADOTable1->fieldIndex(u"pasokh"_qs)),
                 u"t1 answer typed"_qs);
    }

    // Close without saving: the window closes and the file is as the other program left it.
    answers.answer = QMessageBox::Discard;
    // With Discard the close succeeds, adding a third box.
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    QCOMPARE(boxes.size(), 3);
    // Destroying the window here releases the file before it is read.
    form.reset();
    if (fault == SaveFault::FileRemoved) {
        QVERIFY(!QFile::exists(folder.path()));
    } else {
        QFile file(folder.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Nothing was written: the bytes match the snapshot and no row holds the typed answer.
        QVERIFY(file.readAll() == before);
        QVERIFY(!OtherProgram(folder.path()).column(u"pasokh"_qs).contains(u"t1 answer typed"_qs));
    }
}

int main(int argc, char* argv[]) {
    // The tests use TApplication::instance(), so the application exists before qExec runs them.
    TApplication app(argc, argv);
    TestForm1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1.moc"
