// SPDX-License-Identifier: GPL-3.0-or-later
// A search of 100,000 records runs beside the window; what the user does at once after pressing
// search (Next, typing into the answer) is carried out after it, as if the search had ended first.
#include "OtherProgram.h"
#include "Places.h"
#include "XSession.h"

#include <QtTest>

using namespace e2e;

namespace {

constexpr int kRecords = 100000;

// Records t1 … t100000 with answers of some 300 characters; the word is in the answers of t25000,
// t50000, t75000 and t100000. Built by SQLite itself, in a second or so.
void writeLargeDatabase(const QString& path) {
    fixture::OtherProgram db(path);
    db.exec(
        QStringLiteral("CREATE TABLE Table1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, kholase TEXT(255), "
                       "porsesh TEXT, pasokh TEXT, pavaraghi TEXT)"));
    db.exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Table1 (kholase, porsesh, pasokh, pavaraghi) "
                       "SELECT 't' || i, 't' || i || ' question', "
                       "'t' || i || ' answer ' || replace(hex(zeroblob(100)), '00', 'ab ') || "
                       "CASE WHEN i % 25000 = 0 THEN ' zarafshan' ELSE '' END, 't' || i || ' sources' FROM n")
            .arg(kRecords));
}

}  // namespace

class TestE2eInputDuringSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<XDisplay> display_;
    QTemporaryDir folder_;

private slots:
    void initTestCase() {
        display_ = std::make_unique<XDisplay>(true);
        QVERIFY2(display_->ok(), qPrintable(display_->error()));
        writeLargeDatabase(folder_.filePath(QStringLiteral("oloom.mdb")));
    }

    void nextAndTypingRightAfterSearch() {
        Reader reader(*display_, folder_.path());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        reader.click(place::searchBox);
        reader.key(QStringLiteral("ctrl+a"));
        reader.type(QStringLiteral("zarafshan"));
        reader.click(place::inAnswer);

        // Search, Next, a press into the answer box and a word typed, in one go, as fast as the
        // X server takes them.
        const QPoint origin = reader.geometry().topLeft();
        const auto at = [&](const QPoint& p) {
            return QStringList{QStringLiteral("mousemove"), QString::number(origin.x() + p.x()),
                               QString::number(origin.y() + p.y()), QStringLiteral("click"),
                               QStringLiteral("1")};
        };
        // Another program holds the file meanwhile, so that the search surely runs (waiting for it)
        // while they come.
        {
            fixture::OtherProgram other(folder_.filePath(QStringLiteral("oloom.mdb")));
            QVERIFY(QTest::qWaitFor([&] {
                try {
                    other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
                    return true;
                } catch (const std::runtime_error&) {
                    return false;  // the reader is reading a part of the key list: once more
                }
            }));
            display_->tool(QStringLiteral("xdotool"),
                           at(place::search) + at(place::next) + at(place::answer) +
                               QStringList{QStringLiteral("key"), QStringLiteral("ctrl+Home"),
                                           QStringLiteral("type"), QStringLiteral("mine ")});
            other.exec(QStringLiteral("COMMIT"));
        }

        // The second match is current, with the word typed at the start of its answer.
        QTRY_COMPARE_WITH_TIMEOUT(reader.copyText(place::question), QStringLiteral("t50000 question"), 20000);
        QVERIFY(reader.copyText(place::answer).startsWith(QStringLiteral("mine t50000 answer")));
        // A move saves it to the record.
        reader.click(place::next);
        QTRY_COMPARE_WITH_TIMEOUT(reader.copyText(place::question), QStringLiteral("t75000 question"), 20000);
        fixture::OtherProgram file(folder_.filePath(QStringLiteral("oloom.mdb")));
        const QVariantList answers = file.column(QStringLiteral("pasokh"));
        QCOMPARE(answers.size(), kRecords);
        QVERIFY(answers.at(49999).toString().startsWith(QStringLiteral("mine t50000 answer")));
        QVERIFY(answers.at(24999).toString().startsWith(QStringLiteral("t25000 answer")));
    }
};

QTEST_GUILESS_MAIN(TestE2eInputDuringSearch)
#include "tst_e2e_inputduringsearch.moc"
