// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's commands pressed with the real pointer in a real X display: moves, a Persian search
// that finds a record stored with Arabic letters, cancel, and the window's hot-spots.
#include "Places.h"
#include "SqliteFixture.h"
#include "XSession.h"

#include <QtTest>

using namespace e2e;

class TestE2eCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<XDisplay> display_;
    QTemporaryDir folder_;

private slots:
    void initTestCase() {
        display_ = std::make_unique<XDisplay>(true);
        QVERIFY2(display_->ok(), qPrintable(display_->error()));
        // The third answer is stored with ARABIC LETTER YEH and KAF, as old databases have it.
        QVector<fixture::Row> rows = fixture::rows(4);
        rows[2].pasokh = QStringLiteral("این \u064A\u0643 \u0643\u062A\u0627\u0628 است");
        fixture::writeDatabase(folder_.filePath(QStringLiteral("oloom.mdb")), rows);
    }

    void movesFollowTheButtons() {
        Reader reader(*display_, folder_.path());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        const struct {
            const char* button;
            QPoint at;
            const char* question;
        } presses[] = {
            {"next", place::next, "t2 question"},
            {"last", place::last, "t4 question"},
            {"next at the end", place::next, "t4 question"},
            {"prior", place::prior, "t3 question"},
            {"first", place::first, "t1 question"},
            {"prior at the start", place::prior, "t1 question"},
        };
        for (const auto& p : presses) {
            reader.click(p.at);
            QVERIFY2(reader.copyText(place::question) == QLatin1String(p.question), p.button);
        }
    }

    void persianSearchFindsArabicSpellingAndCancelShowsAll() {
        Reader reader(*display_, folder_.path());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        reader.click(place::next);
        reader.click(place::searchBox);
        reader.key(QStringLiteral("ctrl+a"));
        reader.type(QStringLiteral("یک کتاب"));  // Persian yeh and keheh
        reader.click(place::inAnswer);
        reader.click(place::search);
        QCOMPARE(reader.copyText(place::question), QStringLiteral("t3 question"));
        // The only match: the moves stay on it.
        reader.click(place::next);
        QCOMPARE(reader.copyText(place::question), QStringLiteral("t3 question"));

        // Cancel shows every record again, from the first.
        reader.click(place::cancel);
        QCOMPARE(reader.copyText(place::question), QStringLiteral("t1 question"));
        reader.click(place::last);
        QCOMPARE(reader.copyText(place::question), QStringLiteral("t4 question"));
    }

    void hotSpots() {
        Reader reader(*display_, folder_.path());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        // Between the minimise and the close spot nothing happens.
        reader.click(place::betweenSpots);
        QTest::qWait(500);
        QVERIFY(reader.running());
        QCOMPARE(reader.windowState(), QStringLiteral("Normal"));
        // The minimise spot gives the window to the window manager, iconified.
        reader.click(place::minimiseSpot);
        QTRY_COMPARE_WITH_TIMEOUT(reader.windowState(), QStringLiteral("Iconic"), 5000);
        QVERIFY(reader.running());
    }

    void closeSpotEndsTheProgram_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("left button") << 1;
        QTest::newRow("right button") << 3;
    }
    void closeSpotEndsTheProgram() {
        QFETCH(int, button);
        Reader reader(*display_, folder_.path());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        reader.click(place::closeSpot, button);
        QCOMPARE(reader.waitForExit(), 0);
    }
};

QTEST_GUILESS_MAIN(TestE2eCommands)
#include "tst_e2e_commands.moc"
