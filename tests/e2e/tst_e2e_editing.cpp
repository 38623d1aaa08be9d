// SPDX-License-Identifier: GPL-3.0-or-later
// Editing with real keys in a real X display: what is typed reaches the file when the user moves on
// or closes the window.
#include "Places.h"
#include "SqliteFixture.h"
#include "XSession.h"

#include <QtTest>

using namespace e2e;

// Each test starts its own reader on a fresh small database in a temporary folder and shares only
// the X display made in initTestCase. The file is always read back through fixture::OtherProgram,
// not through the reader.
class TestE2eEditing : public QObject {
    Q_OBJECT
    std::unique_ptr<XDisplay> display_;

private slots:
    void initTestCase() {
        display_ = std::make_unique<XDisplay>(true);
        // If the display fails to start, no test can run, so initTestCase stops here and reports
        // the display's error text.
        QVERIFY2(display_->ok(), qPrintable(display_->error()));
    }

    void typedTextIsSavedWhenLeaving_data() {
        QTest::addColumn<QPoint>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QPoint>("leaveBy");
        QTest::addColumn<QString>("questionAfter");  // empty: the window closes
        // Each row pairs a box with the column that stores it and with the press that leaves it.
        // questionAfter is what the question box then shows, so a press on grid row 3 brings up
        // t3.
        QTest::newRow("answer, then next question")
            << place::answer << "pasokh" << place::next << "t2 question";
        QTest::newRow("question, then a press on the grid's third row")
            << place::question << "porsesh" << place::gridRow(3) << "t3 question";
        QTest::newRow("sources, then the close hot-spot")
            << place::sources << "pavaraghi" << place::closeSpot << QString();
    }
    void typedTextIsSavedWhenLeaving() {
        QFETCH(QPoint, box);
        QFETCH(QString, field);
        QFETCH(QPoint, leaveBy);
        QFETCH(QString, questionAfter);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("oloom.mdb"));
        // Four rows make sure the next record and grid row 3 exist. The column is read before the
        // reader opens the file, so it holds the stored text.
        fixture::writeDatabase(file, fixture::rows(4));
        const QVariantList before = fixture::OtherProgram(file).column(field);

        Reader reader(*display_, folder.path());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        reader.click(box);
        // Ctrl+End puts the cursor after the stored text, so the typed words are appended rather
        // than inserted.
        reader.key(QStringLiteral("ctrl+End"));
        reader.type(QStringLiteral(" افزوده شد"));
        reader.click(leaveBy);

        // An empty questionAfter means the press closed the window, so the test checks the exit
        // code instead of the question shown.
        if (questionAfter.isEmpty())
            QCOMPARE(reader.waitForExit(), 0);
        else
            QCOMPARE(reader.copyText(place::question), questionAfter);
        // Only the first record changes. For example, "t1 answer" becomes "t1 answer افزوده شد"
        // while the other three values stay as they were.
        QVariantList expected = before;
        expected[0] = before[0].toString() + QStringLiteral(" افزوده شد");
        // The write may land a little after the press, so the column is polled for up to 5
        // seconds. The integrity check then shows the file is still sound.
        QTRY_COMPARE_WITH_TIMEOUT(fixture::OtherProgram(file).column(field), expected, 5000);
        QCOMPARE(fixture::OtherProgram(file).integrity(), QStringLiteral("ok"));
    }

    void escapeDropsTheTypingAndNothingIsWritten() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("oloom.mdb"));
        fixture::writeDatabase(file, fixture::rows(2));
        Reader reader(*display_, folder.path());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        reader.click(place::answer);
        reader.type(QStringLiteral("غلط"));
        reader.key(QStringLiteral("Escape"));
        // After Escape the box shows the stored answer again, and the move to the next record
        // writes nothing.
        QCOMPARE(reader.copyText(place::answer), QStringLiteral("t1 answer"));
        reader.click(place::next);
        QCOMPARE(reader.copyText(place::question), QStringLiteral("t2 question"));
        QCOMPARE(fixture::OtherProgram(file).column(QStringLiteral("pasokh")),
                 (QVariantList{QStringLiteral("t1 answer"), QStringLiteral("t2 answer")}));
    }

    void closingWhenTheEditCannotBeSaved() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("oloom.mdb"));
        fixture::writeDatabase(file, fixture::rows(2));
        Reader reader(*display_, folder.path());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        reader.click(place::answer);
        reader.key(QStringLiteral("ctrl+End"));
        reader.type(QStringLiteral(" typed"));
        // Record 1 is changed behind the reader while its answer holds unsaved typing, so this
        // edit is the one that cannot be saved.
        fixture::OtherProgram(file).exec(QStringLiteral("UPDATE Table1 SET pasokh = 'theirs' WHERE ID = 1"));
        // The helper returns the whole file, or an empty array if the file cannot be opened. It is
        // first read after the other program's change, so a later equal read proves the reader
        // wrote nothing.
        const auto bytes = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();

        // The close spot asks; Enter takes the default, keep editing: the window and the typing stay.
        reader.click(place::closeSpot);
        // Two windows means the main window plus the question box; falling back to one means the
        // box has closed.
        QTRY_COMPARE_WITH_TIMEOUT(reader.windows().size(), 2, 10000);
        reader.key(QStringLiteral("Return"));
        QTRY_COMPARE_WITH_TIMEOUT(reader.windows().size(), 1, 5000);
        QVERIFY(reader.running());
        QCOMPARE(reader.copyText(place::answer), QStringLiteral("t1 answer typed"));

        // Asked again, close without saving: the program ends normally and the file is untouched.
        reader.click(place::closeSpot);
        QTRY_COMPARE_WITH_TIMEOUT(reader.windows().size(), 2, 10000);
        reader.key(QStringLiteral("alt+c"));
        QCOMPARE(reader.waitForExit(), 0);
        // Both the raw bytes and the column are checked, so the other program's "theirs" must
        // survive unchanged.
        QVERIFY(bytes() == before);
        QCOMPARE(fixture::OtherProgram(file).column(QStringLiteral("pasokh")),
                 (QVariantList{QStringLiteral("theirs"), QStringLiteral("t2 answer")}));
    }

    // Ctrl+Delete from the grid's open cell: the question box takes the focus, and when it closes
    // the grid has it back, so the next key (Insert) still reaches the grid.
    void gridKeepsTheFocusAfterDeletingFromItsCell() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("oloom.mdb"));
        fixture::writeDatabase(file, fixture::rows(4));
        Reader reader(*display_, folder.path());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        reader.click(place::gridRow(2));
        QTest::qWait(600);                // no double click
        reader.click(place::gridRow(2));  // a press on the current row opens its cell
        reader.key(QStringLiteral("ctrl+Delete"));
        // Return accepts the question and deletes row 2, so t2 leaves the kholase column.
        QTRY_COMPARE_WITH_TIMEOUT(reader.windows().size(), 2, 10000);
        reader.key(QStringLiteral("Return"));
        QTRY_COMPARE_WITH_TIMEOUT(reader.windows().size(), 1, 5000);
        // Insert opens a new row and Down saves it, so "new" follows t1, t3 and t4 in the column.
        reader.key(QStringLiteral("Insert"));
        reader.type(QStringLiteral("new"));
        reader.key(QStringLiteral("Down"));
        QTRY_COMPARE_WITH_TIMEOUT(fixture::OtherProgram(file).column(QStringLiteral("kholase")),
                                  (QVariantList{QStringLiteral("t1"), QStringLiteral("t3"),
                                                QStringLiteral("t4"), QStringLiteral("new")}),
                                  5000);
        reader.click(place::closeSpot);
        QCOMPARE(reader.waitForExit(), 0);
    }
};

QTEST_GUILESS_MAIN(TestE2eEditing)
#include "tst_e2e_editing.moc"
