// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a table of a PostgreSQL server (the private cluster of tests/server/pgcluster.sh):
// the records shown, an edit saved on the server, a folded search found through the server's index;
// two windows on one table, each showing what the other saves; a table that does not announce its
// changes saying so once.
#include "Places.h"
#include "ServerConnection.h"
#include "ServerFixture.h"
#include "XSession.h"

#include <QtTest>

using namespace e2e;
using fixture::ServerCluster;

class TestE2eServer : public QObject {
    Q_OBJECT
    std::unique_ptr<XDisplay> display_;
    std::optional<ServerCluster> cluster_;

    QString columnOf(const QString& uri, const QString& field, int id) const {
        maaref::PgSession session(uri, false);
        const maaref::PgResult r =
            session.exec(QStringLiteral("SELECT %1 FROM \"Table1\" WHERE id = $1").arg(field), {id},
                         QStringLiteral("read"));
        return r.rows() ? r.text(0, 0) : QString();
    }

private slots:
    void initTestCase() {
        cluster_ = ServerCluster::fromEnvironment();
        if (!cluster_)
            QSKIP("no PostgreSQL test cluster: run through ctest, whose fixture starts one");
        display_ = std::make_unique<XDisplay>(true);
        QVERIFY2(display_->ok(), qPrintable(display_->error()));
    }

    void editAndFoldedSearchOnTheServer() {
        const QString uri = fixture::freshServerTable(4);
        // The word stored with ARABIC LETTER KAF and a kasra in the third answer.
        maaref::PgSession(uri, false)
            .exec(QStringLiteral("UPDATE \"Table1\" SET pasokh = $1 WHERE id = 3"),
                  {QStringLiteral("پاسخ سوم در \u0627\u0644\u0643\u0650\u062A\u0627\u0628")},
                  QStringLiteral("prepare"));
        QStringList report;
        QVERIFY2(maaref::prepareServer(uri, QStringLiteral("Table1"), report),
                 qPrintable(report.join(u'\n')));

        QTemporaryDir folder;
        Reader reader(*display_, folder.path(), {QStringLiteral(MAAREF_BINARY), uri}, QProcessEnvironment());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        QCOMPARE(reader.copyText(place::question), QStringLiteral("پرسش 1"));

        // An edit, saved when the user moves on.
        reader.click(place::answer);
        reader.key(QStringLiteral("ctrl+End"));
        reader.type(QStringLiteral(" افزوده شد"));
        reader.click(place::next);
        QCOMPARE(reader.copyText(place::question), QStringLiteral("پرسش 2"));
        QTRY_COMPARE_WITH_TIMEOUT(columnOf(uri, QStringLiteral("pasokh"), 1),
                                  QStringLiteral("پاسخ 1 افزوده شد"), 5000);

        // The Persian spelling finds the Arabic one.
        reader.click(place::searchBox);
        reader.key(QStringLiteral("ctrl+a"));
        reader.type(QStringLiteral("کتاب"));
        reader.click(place::inAnswer);
        reader.click(place::search);
        QTRY_COMPARE_WITH_TIMEOUT(reader.copyText(place::question), QStringLiteral("پرسش 3"), 5000);

        reader.click(place::closeSpot);
        QCOMPARE(reader.waitForExit(), 0);
    }

    void answerSavedInOneWindowShowsInTheOther() {
        const QString uri = fixture::freshServerTable(3);
        QStringList report;
        QVERIFY2(maaref::prepareServer(uri, QStringLiteral("Table1"), report),
                 qPrintable(report.join(u'\n')));
        QTemporaryDir firstFolder;
        QTemporaryDir secondFolder;
        Reader first(*display_, firstFolder.path(), {QStringLiteral(MAAREF_BINARY), uri},
                     QProcessEnvironment());
        QVERIFY2(first.waitForMainWindow(), qPrintable(first.output()));
        Reader second(*display_, secondFolder.path(), {QStringLiteral(MAAREF_BINARY), uri},
                      QProcessEnvironment());
        QVERIFY2(second.waitForMainWindow(), qPrintable(second.output()));
        // The windows overlap: the one worked in is brought to the front first.
        const auto toFront = [this](const Reader& reader) {
            display_->tool(QStringLiteral("xdotool"),
                           {QStringLiteral("windowactivate"), QStringLiteral("--sync"), reader.windowId()});
        };
        QCOMPARE(second.copyText(place::answer), QStringLiteral("پاسخ 1"));

        toFront(first);
        first.click(place::answer);
        first.key(QStringLiteral("ctrl+End"));
        first.type(QStringLiteral(" از همکار"));
        first.click(place::next);
        QTRY_COMPARE_WITH_TIMEOUT(columnOf(uri, QStringLiteral("pasokh"), 1),
                                  QStringLiteral("پاسخ 1 از همکار"), 5000);

        // Shown in the other window without a step by its user (the copy reads the box as drawn).
        toFront(second);
        QTRY_COMPARE_WITH_TIMEOUT(second.copyText(place::answer), QStringLiteral("پاسخ 1 از همکار"), 10000);

        second.click(place::closeSpot);
        QCOMPARE(second.waitForExit(), 0);
        first.click(place::closeSpot);
        QCOMPARE(first.waitForExit(), 0);
    }

    void tableWithoutNoticesSaysSoOnce() {
        const QString uri = fixture::freshServerTable(2);
        QTemporaryDir folder;
        Reader reader(*display_, folder.path(), {QStringLiteral(MAAREF_BINARY), uri}, QProcessEnvironment());
        QCOMPARE(reader.answerReportBeforeWindow(), QString());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        QCOMPARE(reader.copyText(place::question), QStringLiteral("پرسش 1"));
        reader.click(place::next);
        QCOMPARE(reader.copyText(place::question), QStringLiteral("پرسش 2"));
        QCOMPARE(reader.windows().size(), 1);
        reader.click(place::closeSpot);
        QCOMPARE(reader.waitForExit(), 0);
    }
};

QTEST_GUILESS_MAIN(TestE2eServer)
#include "tst_e2e_server.moc"
