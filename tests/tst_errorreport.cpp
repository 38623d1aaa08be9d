// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the error reports, the application title and the window's first position.
#include "ErrorReport.h"
#include "Exception.h"
#include "WindowPlacement.h"

#include <QtTest>

using namespace maaref;

// Checks, through Qt Test's data-driven slots, the pure text and geometry helpers behind error
// reports and the main window: each *_data slot fills a table of rows, and the slot of the same
// name fetches each row and compares one helper's result with the expected value. The helpers need
// no screen or database, so the test runs without a GUI.
class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    void fullStopRule_data();
    void fullStopRule();
    void topLevelText();
    void providerMessagesAreTrimmed();
    void title_data();
    void title();
    void placement_data();
    void placement();
};

void TestErrorReport::fullStopRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // From these rows, a full stop is added after letters, digits, '/', ':' and '?', but not after
    // '.', '!', ',', ')', '-' or a trailing blank.
    QTest::newRow("letter") << u"Cannot do it"_qs << u"Cannot do it."_qs;
    QTest::newRow("digit") << u"code 7"_qs << u"code 7."_qs;
    QTest::newRow("slash") << u"a/"_qs << u"a/."_qs;
    QTest::newRow("colon") << u"file:"_qs << u"file:."_qs;
    QTest::newRow("question mark") << u"why?"_qs << u"why?."_qs;
    QTest::newRow("persian letter") << u"\u062E\u0637\u0627"_qs << u"\u062E\u0637\u0627."_qs;
    QTest::newRow("full stop") << u"Done."_qs << u"Done."_qs;
    QTest::newRow("exclamation") << u"Stop!"_qs << u"Stop!"_qs;
    QTest::newRow("comma") << u"a,"_qs << u"a,"_qs;
    QTest::newRow("parenthesis") << u"(a)"_qs << u"(a)"_qs;
    QTest::newRow("hyphen") << u"a-"_qs << u"a-"_qs;
    QTest::newRow("blank") << u"a "_qs << u"a "_qs;
    // A null message stays null; no lone full stop is produced.
    QTest::newRow("empty") << QString() << QString();
}

void TestErrorReport::fullStopRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorReportText(message), shown);
}

void TestErrorReport::topLevelText() {
    // The address prints as eight uppercase hex digits (0x4A1B2 gives 0004A1B2), the lines end in
    // CRLF, and the message goes through the full-stop rule.
    QCOMPARE(topLevelReportText(u"EOleSysError"_qs, u"maaref"_qs, 0x4A1B2, u"Error creating object"_qs),
             u"Exception EOleSysError in module maaref at 0004A1B2.\r\nError creating object.\r\n"_qs);
    QCOMPARE(topLevelReportText(u"E"_qs, u"m"_qs, 0, u"Ends."_qs),
             u"Exception E in module m at 00000000.\r\nEnds.\r\n"_qs);
    // An empty message still yields its own empty CRLF-terminated line.
    QCOMPARE(topLevelReportText(u"E"_qs, u"m"_qs, 0, QString()),
             u"Exception E in module m at 00000000.\r\n\r\n"_qs);
    // A real error names the module that raised it and an offset within it.
    try {
        throw EOleSysError(u"broken"_qs);
    } catch (const Exception& e) {
        const QString text = topLevelReportText(e);
        // The module is the test executable itself, so its name is tst_errorreport.
        QVERIFY2(text.startsWith(u"Exception EOleSysError in module tst_errorreport at "_qs),
                 qPrintable(text));
        QVERIFY(text.endsWith(u".\r\nbroken.\r\n"_qs));
    }
}

void TestErrorReport::providerMessagesAreTrimmed() {
    // Trailing blanks, CRLF and the final full stop are stripped from the provider's text.
    QCOMPARE(EOleException(u"Could not find file 'x'.  \r\n"_qs).message(), u"Could not find file 'x'"_qs);
    // The component name comes first, joined by ": ".
    QCOMPARE(EDatabaseError(u"ADOTable1"_qs, u"Cannot do"_qs).message(), u"ADOTable1: Cannot do"_qs);
}

void TestErrorReport::title_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("first letter kept as it is") << u"/work/build/maaref"_qs << u"maaref"_qs;
    // The title is the file name up to its first dot, with every letter after the first
    // lowercased.
    QTest::newRow("dots and case") << u"C:/x/QaReader.Setup.EXE"_qs << u"Qareader"_qs;
    QTest::newRow("one letter") << u"q"_qs << u"q"_qs;
    // Nothing precedes the leading dot, so the title is empty.
    QTest::newRow("starts with a dot") << u"/bin/.hidden"_qs << QString();
}

void TestErrorReport::title() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFromPath(path), title);
}

void TestErrorReport::placement_data() {
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QPoint>("primary");
    QTest::addColumn<QPoint>("expected");
    // For 1280x1024 and a window of 865x682: (1280-865)/2 = 207 and (1024-682)/2 = 171.
    QTest::newRow("one screen") << QRect(0, 0, 1280, 1024) << QPoint(0, 0) << QPoint(207, 171);
    QTest::newRow("odd remainder rounds down") << QRect(0, 0, 1366, 768) << QPoint(0, 0) << QPoint(250, 43);
    QTest::newRow("two screens side by side") << QRect(0, 0, 3840, 1080) << QPoint(0, 0) << QPoint(1487, 199);
    // The window is wider and taller than the desktop, so both coordinates come out as 0 instead
    // of going negative.
    QTest::newRow("narrow and low desktop") << QRect(0, 0, 800, 600) << QPoint(0, 0) << QPoint(0, 0);
}

void TestErrorReport::placement() {
    QFETCH(QRect, desktop);
    QFETCH(QPoint, primary);
    QFETCH(QPoint, expected);
    // Every row uses the same window size, so only the desktop rectangle and the primary point
    // vary.
    QCOMPARE(desktopCentredPosition(desktop, primary, QSize(865, 682)), expected);
}

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
