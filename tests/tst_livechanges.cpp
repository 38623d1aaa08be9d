// SPDX-License-Identifier: GPL-3.0-or-later
// Two readers on one server table (the private cluster of tests/server/pgcluster.sh), each with its
// own connection and store, in one process: what one saves shows in the other's views as it is
// saved; an edit in progress is never changed under the user; a table that does not announce its
// changes says so once; the notices come again after the server restarts.
#include "DatabaseFile.h"
#include "Exception.h"
#include "NoticeLink.h"
#include "ServerConnection.h"
#include "ServerFixture.h"
#include "StoreWiring.h"

#include <QThread>
#include <QtTest>

using namespace maaref;
using fixture::ServerCluster;

namespace {

// Notices travel through the server and the event loop: well within a second, waited for longer
// on a loaded machine.
constexpr int kWaitMs = 10000;

// One reader: the store wired as the window wires it, with a link that counts the notices.
struct Reader {
    fixture::StoreWiring store;
    fixture::NoticeLink link;
    Reader() {
        link.setDataSource(&store.source);
        store.open();
    }
    TADOTable& table() { return store.table; }
    QString at(qint64 position, const char* field = "kholase") {
        return store.table.fieldTextAt(position, store.field(field));
    }
    void save(const char* field, const QString& text) {
        store.table.Edit();
        store.table.setFieldText(store.field(field), text);
        store.table.Post();
    }
};

QString schemaOf(const QString& uri) {
    return QUrl(uri).query(QUrl::FullyDecoded).section(QStringLiteral("search_path="), 1).section(u'&', 0, 0);
}

}  // namespace

class TestLiveChanges : public QObject {
    Q_OBJECT
    std::optional<ServerCluster> cluster_;
    QString uri_;
    QString schema_;

    // A fresh table of `rows` rows, prepared (with its change notices) unless `prepared` is false;
    // the readers made next open it.
    void freshTable(int rows, bool prepared = true) {
        uri_ = fixture::freshServerTable(rows);
        schema_ = schemaOf(uri_);
        if (prepared) {
            QStringList report;
            QVERIFY2(prepareServer(uri_, QStringLiteral("Table1"), report), qPrintable(report.join(u'\n')));
        }
        setDatabaseFile(uri_);
    }
    void sql(const QString& statements) const { cluster_->sql(QString(statements).replace(u'§', schema_)); }

private slots:
    void initTestCase() {
        cluster_ = ServerCluster::fromEnvironment();
        if (!cluster_)
            QSKIP("no PostgreSQL test cluster: run through ctest, whose fixture starts one");
    }
    void cleanup() { setDatabaseFile(QString()); }

    void prepareReportsTheNotices() {
        freshTable(2, false);
        QStringList report;
        QVERIFY(!prepareServer(cluster_->uri(schema_, QStringLiteral("maaref_reader")),
                               QStringLiteral("Table1"), report));
        report.clear();
        QVERIFY(prepareServer(uri_, QStringLiteral("Table1"), report));
        QVERIFY2(report.contains(
                     QStringLiteral("done: create the change notice triggers maaref_notify on Table1")),
                 qPrintable(report.join(u'\n')));
        // Prepared again: the triggers are replaced; one change is one notice to the views.
        QVERIFY(prepareServer(uri_, QStringLiteral("Table1"), report));
        Reader b;
        QCOMPARE(b.at(1), QStringLiteral("خلاصه 2"));
        const qsizetype before = b.link.notices.size();
        sql(QStringLiteral("UPDATE §.\"Table1\" SET kholase = 'once' WHERE id = 2"));
        QTRY_COMPARE_WITH_TIMEOUT(b.at(1), QStringLiteral("once"), kWaitMs);
        QTest::qWait(200);
        QCOMPARE(b.link.notices.mid(before), QStringList{QStringLiteral("refresh")});
    }

    void longNamesKeepTheirChannelsApart() {
        // Two tables whose schema names differ only past what a channel's name can hold.
        QStringList uris;
        for (const char* end : {"a", "b"}) {
            const QString schema =
                QStringLiteral("t%1_").arg(::getpid()).leftJustified(60, u'l') + QLatin1String(end);
            cluster_->sql(
                QStringLiteral("CREATE SCHEMA %1; CREATE TABLE %1.\"Table1\" (id serial PRIMARY KEY, "
                               "kholase text, porsesh text, pasokh text, pavaraghi text); "
                               "INSERT INTO %1.\"Table1\" (kholase) VALUES ('%2')")
                    .arg(schema, QLatin1String(end)));
            uris << cluster_->uri(schema);
            QStringList report;
            QVERIFY2(prepareServer(uris.last(), QStringLiteral("Table1"), report),
                     qPrintable(report.join(u'\n')));
        }
        setDatabaseFile(uris.first());
        Reader a;
        QCOMPARE(a.store.title(), QStringLiteral("a"));
        const qsizetype before = a.link.notices.size();
        PgSession(uris.last(), false)
            .exec(QStringLiteral("INSERT INTO \"Table1\" (kholase) VALUES ('b2')"), {},
                  QStringLiteral("insert"));
        PgSession(uris.first(), false)
            .exec(QStringLiteral("UPDATE \"Table1\" SET kholase = 'a2'"), {}, QStringLiteral("update"));
        QTRY_COMPARE_WITH_TIMEOUT(a.store.title(), QStringLiteral("a2"), kWaitMs);
        QTest::qWait(200);
        QCOMPARE(a.link.notices.mid(before), QStringList{QStringLiteral("record -1")});
        QCOMPARE(a.table().recordCount(), 1);
    }

    void postReachesTheOtherReader() {
        freshTable(5);
        Reader a;
        Reader b;
        QCOMPARE(b.store.text("pasokh"), QStringLiteral("پاسخ 1"));
        QCOMPARE(b.at(1), QStringLiteral("خلاصه 2"));  // the list shows the second title

        // The current record: its fields are shown again.
        a.save("pasokh", QStringLiteral("پاسخ تازه"));
        QTRY_COMPARE_WITH_TIMEOUT(b.store.text("pasokh"), QStringLiteral("پاسخ تازه"), kWaitMs);
        QCOMPARE(b.link.notices.last(), QStringLiteral("record -1"));

        // Another record shown in the list: the list is drawn again.
        a.table().Next();
        a.save("kholase", QStringLiteral("عنوان تازه"));
        QTRY_COMPARE_WITH_TIMEOUT(b.at(1), QStringLiteral("عنوان تازه"), kWaitMs);
        QCOMPARE(b.link.notices.last(), QStringLiteral("refresh"));
        QCOMPARE(b.table().recNo(), 0);

        // The saving reader's own notices change nothing: no notice, no second row.
        a.save("pasokh", QStringLiteral("باز هم"));
        const QStringList afterPost = a.link.notices;
        QTRY_COMPARE_WITH_TIMEOUT(b.at(1, "pasokh"), QStringLiteral("باز هم"), kWaitMs);
        QTest::qWait(200);
        QCOMPARE(a.link.notices, afterPost);
        QCOMPARE(a.table().recordCount(), 5);
    }

    void editInProgressIsKept() {
        freshTable(3);
        Reader a;
        Reader b;
        b.table().Edit();
        b.table().setFieldText(b.store.field("pasokh"), QStringLiteral("نوشته من"));
        a.save("pasokh", QStringLiteral("نوشته همکار"));
        a.table().Last();
        a.table().Delete();  // and another record goes meanwhile
        // The other reader hears of both, and keeps them until the user is done.
        QTest::qWait(1500);
        QCOMPARE(b.table().state(), DataSetState::Edit);
        QCOMPARE(b.store.text("pasokh"), QStringLiteral("نوشته من"));
        QCOMPARE(b.table().recordCount(), 3);
        QVERIFY_THROWS_EXCEPTION(EOleException, b.table().Post());
        QCOMPARE(b.store.text("pasokh"), QStringLiteral("نوشته من"));
        b.table().Cancel();
        QCOMPARE(b.store.text("pasokh"), QStringLiteral("نوشته همکار"));
        QTRY_COMPARE_WITH_TIMEOUT(b.table().recordCount(), 2, kWaitMs);
        // Read again after the cancel, the record is saved from there.
        b.save("pasokh", QStringLiteral("نوشته من"));
        a.table().First();
        QTRY_COMPARE_WITH_TIMEOUT(a.store.text("pasokh"), QStringLiteral("نوشته من"), kWaitMs);
    }

    void insertsAppearInKeyOrder_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("all keys listed") << 6;
        // More rows than the store lists at open: the keys from the start and the end are read,
        // the middle is not yet.
        QTest::newRow("listed in parts") << 3000;
    }
    void insertsAppearInKeyOrder() {
        QFETCH(int, rows);
        freshTable(rows);
        sql(QStringLiteral("DELETE FROM §.\"Table1\" WHERE id IN (3, %1)").arg(rows - 1));
        Reader b;
        b.table().setRecNo(2);  // key 4
        QCOMPARE(b.store.title(), QStringLiteral("خلاصه 4"));
        b.table().Last();
        b.table().First();
        b.table().setRecNo(2);

        // Given its key by another program, a row comes before the current one.
        sql(QStringLiteral("INSERT INTO §.\"Table1\" (id, kholase) VALUES (3, 'سوم')"));
        QTRY_COMPARE_WITH_TIMEOUT(b.at(2), QStringLiteral("سوم"), kWaitMs);
        QCOMPARE(b.store.title(), QStringLiteral("خلاصه 4"));
        QCOMPARE(b.table().recNo(), 3);
        // Near the end, among the keys read from there.
        sql(QStringLiteral("INSERT INTO §.\"Table1\" (id, kholase) VALUES (%1, 'یکی مانده به آخر')")
                .arg(rows - 1));
        Reader a;
        a.table().Append();
        a.table().setFieldText(a.store.field("kholase"), QStringLiteral("تازه"));
        a.table().Post();
        QTRY_COMPARE_WITH_TIMEOUT(b.at(b.table().recordCount() - 1), QStringLiteral("تازه"), kWaitMs);
        QCOMPARE(b.at(b.table().recordCount() - 2), QStringLiteral("خلاصه %1").arg(rows));
        QCOMPARE(b.at(b.table().recordCount() - 3), QStringLiteral("یکی مانده به آخر"));
        // Once every key is read, each row is there once, in key order.
        b.table().setRecNo(b.table().recordCount() / 2);
        QTRY_VERIFY_WITH_TIMEOUT(b.table().keysListed(), kWaitMs);
        QCOMPARE(b.table().recordCount(), rows + 1);
        QCOMPARE(b.at(2), QStringLiteral("سوم"));
        QCOMPARE(b.at(rows - 2), QStringLiteral("یکی مانده به آخر"));
        QCOMPARE(b.at(rows), QStringLiteral("تازه"));
    }

    void deleteMovesTheCurrentRecord() {
        freshTable(4);
        Reader a;
        Reader b;
        b.table().setRecNo(1);
        a.table().setRecNo(1);
        a.table().Delete();
        QTRY_COMPARE_WITH_TIMEOUT(b.table().recordCount(), 3, kWaitMs);
        QCOMPARE(b.store.title(), QStringLiteral("خلاصه 3"));
        QCOMPARE(b.table().recNo(), 1);
        // A row before the current one: the current record stays.
        sql(QStringLiteral("DELETE FROM §.\"Table1\" WHERE id = 1"));
        QTRY_COMPARE_WITH_TIMEOUT(b.table().recordCount(), 2, kWaitMs);
        QCOMPARE(b.store.title(), QStringLiteral("خلاصه 3"));
        QCOMPARE(b.table().recNo(), 0);
        // The last ones: the set ends empty, and a row added then becomes current.
        sql(QStringLiteral("DELETE FROM §.\"Table1\""));
        QTRY_VERIFY_WITH_TIMEOUT(b.table().isEmpty(), kWaitMs);
        QCOMPARE(b.table().recNo(), -1);
        sql(QStringLiteral("INSERT INTO §.\"Table1\" (kholase) VALUES ('تنها')"));
        QTRY_COMPARE_WITH_TIMEOUT(b.store.title(), QStringLiteral("تنها"), kWaitMs);
        // A key changed: the row leaves its place for the new one.
        sql(QStringLiteral("INSERT INTO §.\"Table1\" (id, kholase) VALUES (50, 'پنجاه')"));
        QTRY_COMPARE_WITH_TIMEOUT(b.at(1), QStringLiteral("پنجاه"), kWaitMs);
        sql(QStringLiteral("UPDATE §.\"Table1\" SET id = 1 WHERE id = 50"));
        QTRY_COMPARE_WITH_TIMEOUT(b.at(0), QStringLiteral("پنجاه"), kWaitMs);
        QCOMPARE(b.table().recordCount(), 2);
        QCOMPARE(b.store.title(), QStringLiteral("تنها"));
        sql(QStringLiteral("TRUNCATE §.\"Table1\""));
        QTRY_VERIFY_WITH_TIMEOUT(b.table().isEmpty(), kWaitMs);
    }

    void modalQuestionHoldsTheChanges() {
        freshTable(3);
        Reader b;
        b.table().setRecNo(1);
        QCOMPARE(b.store.title(), QStringLiteral("خلاصه 2"));
        // The window's event loop, and a question asked in it ("Delete record?") with its own.
        QEventLoop window;
        bool heldWhileAsked = false;
        QTimer::singleShot(0, &window, [&] {
            sql(QStringLiteral("DELETE FROM §.\"Table1\" WHERE id = 2"));
            QEventLoop question;
            QTimer::singleShot(1500, &question, &QEventLoop::quit);
            question.exec();
            heldWhileAsked = b.table().recordCount() == 3 && b.store.title() == QStringLiteral("خلاصه 2");
            window.quit();
        });
        window.exec();
        QVERIFY(heldWhileAsked);
        QTRY_COMPARE_WITH_TIMEOUT(b.table().recordCount(), 2, kWaitMs);
        QCOMPARE(b.store.title(), QStringLiteral("خلاصه 3"));
    }

    void searchKeepsItsRecords() {
        freshTable(6);
        Reader a;
        Reader b;
        b.table().setFilter(QStringLiteral("pasokh like '%پاسخ 2%'"));
        b.table().setFiltered(true);
        QCOMPARE(b.table().recordCount(), 1);
        QCOMPARE(b.store.title(), QStringLiteral("خلاصه 2"));
        sql(QStringLiteral("INSERT INTO §.\"Table1\" (kholase, pasokh) VALUES ('x', 'پاسخ 2 دیگر')"));
        a.table().setRecNo(1);
        a.save("kholase", QStringLiteral("دوم تازه"));
        QTRY_COMPARE_WITH_TIMEOUT(b.store.title(), QStringLiteral("دوم تازه"), kWaitMs);
        QCOMPARE(b.table().recordCount(), 1);
        // Searching again finds the new one.
        b.table().setFiltered(false);
        b.table().setFiltered(true);
        QCOMPARE(b.table().recordCount(), 2);
        a.table().Delete();
        QTRY_COMPARE_WITH_TIMEOUT(b.table().recordCount(), 1, kWaitMs);
        QCOMPARE(b.store.title(), QStringLiteral("x"));
    }

    void whyChangesAreUnseen_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");  // empty: the changes are seen
        QTest::newRow("not prepared") << u"not prepared"_qs << u"the table does not announce them"_qs;
        QTest::newRow("triggers disabled") << u"disabled"_qs << u"the table does not announce them"_qs;
        QTest::newRow("no primary key") << u"no key"_qs << u"the table does not announce them"_qs;
        QTest::newRow("a hot standby") << u"standby"_qs << u"a read replica does not pass the notices"_qs;
        QTest::newRow("a role that may only read") << u"reader"_qs << QString();
    }
    void whyChangesAreUnseen() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        freshTable(3, kind != u"not prepared" && kind != u"no key");
        QString uri = uri_;
        if (kind == u"disabled")
            sql(QStringLiteral("ALTER TABLE §.\"Table1\" DISABLE TRIGGER maaref_notify"));
        else if (kind == u"no key")
            sql(QStringLiteral("ALTER TABLE §.\"Table1\" DROP CONSTRAINT \"Table1_pkey\""));
        if (kind == u"reader") {
            sql(QStringLiteral("GRANT SELECT ON §.\"Table1\" TO maaref_reader"));
            uri = cluster_->uri(schema_, QStringLiteral("maaref_reader"));
        }
        std::unique_ptr<TableProvider> table;
        if (kind == u"standby") {
            // The replica shows the table once it has replayed its creation.
            uri = cluster_->uri(schema_, QStringLiteral("postgres"), cluster_->standbyPort);
            QDeadlineTimer deadline(20000);
            while (!table && !deadline.hasExpired()) {
                try {
                    table = ServerConnection(uri).openTable(QStringLiteral("Table1"));
                } catch (const EOleException&) {
                    QThread::msleep(50);
                }
            }
        } else {
            table = ServerConnection(uri).openTable(QStringLiteral("Table1"));
        }
        QVERIFY(table);
        std::vector<RowKey> heard;
        const bool watching = table->watchChanges([&heard](RowChange, RowKey key) { heard.push_back(key); });
        QCOMPARE(watching, reason.isEmpty());
        QVERIFY2(table->whyChangesUnseen().contains(reason), qPrintable(table->whyChangesUnseen()));
        if (watching) {
            sql(QStringLiteral("UPDATE §.\"Table1\" SET kholase = 'x' WHERE id = 3"));
            QTRY_COMPARE_WITH_TIMEOUT(heard, std::vector<RowKey>{3}, kWaitMs);
        } else {
            QVERIFY2(table->whyChangesUnseen().startsWith(QLatin1String("PostgreSQL server ")),
                     qPrintable(table->whyChangesUnseen()));
        }
    }

    void withoutNoticesSaysSoOnce() {
        freshTable(3, false);
        Reader a;
        Reader b;
        QString told;
        try {
            b.table().tellWhyChangesUnseen();
        } catch (const EDatabaseError& error) {
            told = error.message();
        }
        QVERIFY2(told.contains(
                     QLatin1String("changes others save to table Table1 are not shown as they are made")),
                 qPrintable(told));
        b.table().tellWhyChangesUnseen();  // once
        // Everything else works as before: a save, and the other's record read when moved to.
        a.table().setRecNo(2);
        a.save("pasokh", QStringLiteral("بی‌خبر"));
        b.table().setRecNo(2);
        QCOMPARE(b.store.text("pasokh"), QStringLiteral("بی‌خبر"));
        b.save("pasokh", QStringLiteral("باز"));
        // Once each time the table is opened.
        b.table().Close();
        b.table().tellWhyChangesUnseen();
        b.table().Open();
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, b.table().tellWhyChangesUnseen());
        // A table that announces its changes says nothing.
        freshTable(1);
        Reader c;
        c.table().tellWhyChangesUnseen();
    }

    void noticesComeAgainAfterTheServerRestarts() {
        freshTable(3);
        Reader b;
        QCOMPARE(b.at(1), QStringLiteral("خلاصه 2"));  // both kept by the reader
        QCOMPARE(b.store.text("pasokh"), QStringLiteral("پاسخ 1"));
        QVERIFY(cluster_->control(QStringLiteral("stop")));
        auto restart = qScopeGuard([this] { cluster_->control(QStringLiteral("start")); });
        QTest::qWait(300);  // the reader finds the connection gone, and tries again meanwhile
        QVERIFY(cluster_->control(QStringLiteral("start")));
        restart.dismiss();
        // What was saved while the reader was away shows once it is back, and so do later saves.
        sql(QStringLiteral("UPDATE §.\"Table1\" SET kholase = 'در غیاب' WHERE id = 2"));
        QTRY_COMPARE_WITH_TIMEOUT(b.at(1), QStringLiteral("در غیاب"), kWaitMs);
        sql(QStringLiteral("UPDATE §.\"Table1\" SET pasokh = 'پس از بازگشت' WHERE id = 1"));
        QTRY_COMPARE_WITH_TIMEOUT(b.store.text("pasokh"), QStringLiteral("پس از بازگشت"), kWaitMs);
    }
};

QTEST_GUILESS_MAIN(TestLiveChanges)
#include "tst_livechanges.moc"
