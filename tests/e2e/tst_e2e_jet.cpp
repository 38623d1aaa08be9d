// An Access (Jet 4) file edited through the real window: an answer typed, a record deleted and one
// added in the grid; after the window closes, the independent checker finds the file sound and
// holding exactly those changes.
#include "JetFixture.h"
#include "Places.h"
#include "XSession.h"

#include <QtTest>

using namespace e2e;

class TestE2eJet : public QObject {
    Q_OBJECT
    std::unique_ptr<XDisplay> display_;

private slots:
    void initTestCase() {
        JETFIXTURE_REQUIRE(true);
        display_ = std::make_unique<XDisplay>(true);
        QVERIFY2(display_->ok(), qPrintable(display_->error()));
    }

    void editAddAndDeleteInAnAccessFile() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("questions.mdb"));
        QVERIFY(jetfixture::copyFixture(QStringLiteral("jet4-table1.mdb"), file));
        const jetfixture::CheckerRun dumped =
            jetfixture::runChecker({QStringLiteral("dump"), file, QStringLiteral("Table1")});
        QVERIFY2(dumped.exitCode == 0, dumped.err.constData());
        const jetfixture::Dump before = jetfixture::parseDump(dumped.out);
        QCOMPARE(before.rows.size(), 15);

        Reader reader(*display_, folder.path(), {QStringLiteral(MAAREF_BINARY), file}, QProcessEnvironment());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        // The first record's answer, typed at its end; moving on saves it.
        reader.click(place::answer);
        reader.key(QStringLiteral("ctrl+End"));
        reader.type(QStringLiteral(" افزوده شد"));
        reader.click(place::next);
        QCOMPARE(reader.copyText(place::question), before.rows.at(1).at(2).toString());

        // The third record, deleted from the grid: a press on its row makes it current, a second
        // one opens its cell; Ctrl+Delete asks, Enter takes OK.
        reader.click(place::gridRow(3));
        QCOMPARE(reader.copyText(place::question), before.rows.at(2).at(2).toString());
        reader.click(place::gridRow(3));
        reader.key(QStringLiteral("ctrl+Delete"));
        QTRY_COMPARE_WITH_TIMEOUT(reader.windows().size(), 2, 10000);
        reader.key(QStringLiteral("Return"));
        QTRY_COMPARE_WITH_TIMEOUT(reader.windows().size(), 1, 5000);

        // A new record: the grid has the focus back from the box; Insert, its title typed, Down
        // saves it.
        reader.key(QStringLiteral("Insert"));
        reader.type(QStringLiteral("پرسش تازه"));
        reader.key(QStringLiteral("Down"));
        reader.click(place::closeSpot);
        QCOMPARE(reader.waitForExit(), 0);

        const jetfixture::CheckerRun verify = jetfixture::runChecker({QStringLiteral("verify"), file});
        QVERIFY2(verify.exitCode == 0 && verify.out.startsWith("ok"), (verify.out + verify.err).constData());
        QVector<QVector<QVariant>> expected = before.rows;
        expected[0][3] = before.rows.at(0).at(3).toString() + QStringLiteral(" افزوده شد");
        expected.removeAt(2);
        expected.append(
            {QStringLiteral("16"), QStringLiteral("پرسش تازه"), QVariant(), QVariant(), QVariant()});
        const jetfixture::Dump after = jetfixture::parseDump(
            jetfixture::runChecker({QStringLiteral("dump"), file, QStringLiteral("Table1")}).out);
        QCOMPARE(after.columns, before.columns);
        QCOMPARE(after.rows.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) QCOMPARE(after.rows.at(i), expected.at(i));
        // The file as it was before its first change is kept beside it.
        QFile original(folder.filePath(QStringLiteral("questions-original.mdb")));
        QFile fixture(jetfixture::kFixtures + QStringLiteral("/jet4-table1.mdb"));
        QVERIFY(original.open(QIODevice::ReadOnly) && fixture.open(QIODevice::ReadOnly));
        QVERIFY(original.readAll() == fixture.readAll());
    }
};

QTEST_GUILESS_MAIN(TestE2eJet)
#include "tst_e2e_jet.moc"
