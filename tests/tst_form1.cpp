// The main window's life: start-up with and without a database, errors, and closing.
#include "MessageBox.h"
#include "SqliteFixture.h"
#include "TADOTable.h"
#include "TApplication.h"
#include "Unit1.h"

#include <QtTest>

using namespace maaref;
using fixture::OtherProgram;

namespace {

// Answers every message box with OK and remembers what it said.
struct BoxRecorder {
    QList<MessageBoxRequest> boxes;
    BoxRecorder() {
        MessageBox::setHook([this](const MessageBoxRequest& r) {
            boxes.append(r);
            return QMessageBox::Ok;
        });
    }
    ~BoxRecorder() { MessageBox::setHook(nullptr); }
};

}  // namespace

class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void startsOnFirstRecord();
    void missingDatabaseReportsTwice();
    void missingTableReportsOnce();
    void handlerErrorsReachTheReport();
    void closingSavesPendingEdit();
    void closingWithRefusedPostStaysOpen();
};

void TestForm1::startsOnFirstRecord() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    BoxRecorder recorder;
    TForm1 form;
    QCOMPARE(Form1, &form);
    QVERIFY(recorder.boxes.isEmpty());
    QCOMPARE(form.ADOTable1->state(), DataSetState::Browse);
    QCOMPARE(form.DBMemo2->toPlainText(), u"t1 answer"_qs);
    QCOMPARE(form.windowTitle(), u"\u0648\u0644\u06CC\u0646\u062F\u0648 \u0645\u0639\u0627\u0631\u0641 \u0642\u0631\u0622\u0646"_qs);
    QCOMPARE(form.size(), QSize(865, 682));
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
}

void TestForm1::missingDatabaseReportsTwice() {
    fixture::Folder folder;
    BoxRecorder recorder;
    TForm1 form;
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
    QVERIFY(!QFile::exists(folder.path()));
}

void TestForm1::missingTableReportsOnce() {
    fixture::Folder folder;
    OtherProgram(folder.path()).exec(u"CREATE TABLE Questions (kholase TEXT)"_qs);
    BoxRecorder recorder;
    TForm1 form;
    QCOMPARE(recorder.boxes.size(), 1);
    QVERIFY(recorder.boxes.at(0).text.contains(u"no table named Table1"_qs));
}

void TestForm1::handlerErrorsReachTheReport() {
    fixture::Folder folder;
    BoxRecorder recorder;
    TForm1 form;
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
    BoxRecorder recorder;
    {
        TForm1 form;
        form.show();
        form.ADOTable1->Edit();
        form.ADOTable1->setFieldText(form.ADOTable1->fieldIndex(u"pasokh"_qs), u"kept"_qs);
        QVERIFY(form.close());
    }
    QVERIFY(recorder.boxes.isEmpty());
    QCOMPARE(OtherProgram(folder.path()).column(u"pasokh"_qs).at(0).toString(), u"kept"_qs);
}

void TestForm1::closingWithRefusedPostStaysOpen() {
    fixture::Folder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(2));
    BoxRecorder recorder;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ADOTable1->Edit();
    form.ADOTable1->setFieldText(form.ADOTable1->fieldIndex(u"pasokh"_qs), u"mine"_qs);
    OtherProgram(folder.path()).exec(u"UPDATE Table1 SET pasokh = 'theirs' WHERE ID = 1"_qs);
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
    QCOMPARE(recorder.boxes.size(), 1);
    QVERIFY(recorder.boxes.at(0).text.contains(u"changed by another program"_qs));
    QCOMPARE(form.ADOTable1->state(), DataSetState::Edit);
    QCOMPARE(form.ADOTable1->fieldText(form.ADOTable1->fieldIndex(u"pasokh"_qs)), u"mine"_qs);
}

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    TestForm1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1.moc"
