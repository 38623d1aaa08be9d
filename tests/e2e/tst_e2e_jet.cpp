// SPDX-License-Identifier: GPL-3.0-or-later
// An Access (Jet 4) file edited through the real window: an answer typed, a record deleted and one
// added in the grid; after the window closes, the independent checker finds the file sound and
// holding exactly those changes. A long answer pasted, shortened and pasted long again, saved each
// time; and a file replaced by another program while it is open, whose edit is refused and kept.
#include "JetFixture.h"
#include "Places.h"
#include "XSession.h"

#include <QtTest>

#include <unistd.h>
#include <cstdio>  // rename

using namespace e2e;

namespace {

// About `size` characters of Persian prose, with a line break now and then; `seed` varies it.
QString prose(int size, int seed) {
    static const QStringList words =
        QStringLiteral("قرآن آیه سوره پرسش پاسخ معارف کریم رحمت هدایت نور دانش کتاب").split(u' ');
    QString text;
    for (int i = 0; text.size() < size; ++i) {
        text += words.at((i * 7 + seed) % words.size());
        text += (i + seed) % 40 == 39 ? u'\n' : u' ';
    }
    return text.trimmed();
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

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
        QVERIFY(fixture::jetfiles::copyFixture(QStringLiteral("jet4-table1.mdb"), file));
        const fixture::jetfiles::CheckerRun dumped =
            fixture::jetfiles::runChecker({QStringLiteral("dump"), file, QStringLiteral("Table1")});
        QVERIFY2(dumped.exitCode == 0, dumped.err.constData());
        const fixture::jetfiles::Dump before = fixture::jetfiles::parseDump(dumped.out);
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

        const fixture::jetfiles::CheckerRun verify =
            fixture::jetfiles::runChecker({QStringLiteral("verify"), file});
        QVERIFY2(verify.exitCode == 0 && verify.out.startsWith("ok"), (verify.out + verify.err).constData());
        QVector<QVector<QVariant>> expected = before.rows;
        expected[0][3] = before.rows.at(0).at(3).toString() + QStringLiteral(" افزوده شد");
        expected.removeAt(2);
        expected.append(
            {QStringLiteral("16"), QStringLiteral("پرسش تازه"), QVariant(), QVariant(), QVariant()});
        const fixture::jetfiles::Dump after = fixture::jetfiles::parseDump(
            fixture::jetfiles::runChecker({QStringLiteral("dump"), file, QStringLiteral("Table1")}).out);
        QCOMPARE(after.columns, before.columns);
        QCOMPARE(after.rows.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) QCOMPARE(after.rows.at(i), expected.at(i));
        // The file as it was before its first change is kept beside it.
        QFile original(folder.filePath(QStringLiteral("questions-original.mdb")));
        QFile fixture(fixture::jetfiles::kFixtures + QStringLiteral("/jet4-table1.mdb"));
        QVERIFY(original.open(QIODevice::ReadOnly) && fixture.open(QIODevice::ReadOnly));
        QVERIFY(original.readAll() == fixture.readAll());
    }

    // Record 1's answer replaced by a long text (a chain of long-value pages), saved by a move;
    // then by a short one; then by another long one: each save is kept, the file stays sound and
    // holds the last text whole, its line breaks as CR LF.
    void longAnswerGrownShrunkAndGrownAgain() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("questions.mdb"));
        const fixture::jetfiles::CheckerRun made = fixture::jetfiles::runChecker(
            {QStringLiteral("make-bench"), file, QStringLiteral("40"), QStringLiteral("7301")});
        QVERIFY2(made.exitCode == 0, made.err.constData());
        const fixture::jetfiles::Dump before = fixture::jetfiles::parseDump(
            fixture::jetfiles::runChecker({QStringLiteral("dump"), file, QStringLiteral("Table1")}).out);
        QVERIFY(before.rows.size() == 40);
        const qsizetype answerColumn = before.columns.indexOf(QStringLiteral("pasokh"));
        const qsizetype questionColumn = before.columns.indexOf(QStringLiteral("porsesh"));
        QVERIFY(answerColumn >= 0 && questionColumn >= 0);

        Reader reader(*display_, folder.path(), {QStringLiteral(MAAREF_BINARY), file}, QProcessEnvironment());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        const QStringList answers{prose(10'000, 1), QStringLiteral("پاسخ کوتاه"), prose(10'500, 5)};
        for (qsizetype save = 0; save < answers.size(); ++save) {
            const QString& answer = answers.at(save);
            // The whole answer replaced by what is pasted; the next record saves it.
            reader.click(place::answer);
            reader.key(QStringLiteral("ctrl+a"));
            display_->setClipboard(answer);
            reader.key(QStringLiteral("ctrl+v"));
            reader.click(place::next);
            // The window is back (the save may take a moment), or the program has ended.
            QTRY_VERIFY_WITH_TIMEOUT(!reader.windows().isEmpty() || !reader.running(), 10000);
            QVERIFY2(
                reader.running(),
                qPrintable(
                    QStringLiteral("the program ended at save %1: %2").arg(save + 1).arg(reader.output())));
            QCOMPARE(reader.windows().size(), 1);  // no report of a refused save
            // The box shows the file's CR LF as a line break.
            QCOMPARE(reader.copyText(place::question),
                     before.rows.at(1)
                         .at(questionColumn)
                         .toString()
                         .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            reader.click(place::prior);
            QCOMPARE(reader.copyText(place::answer), answer);
        }
        reader.click(place::closeSpot);
        QCOMPARE(reader.waitForExit(), 0);

        const fixture::jetfiles::CheckerRun verify =
            fixture::jetfiles::runChecker({QStringLiteral("verify"), file});
        QVERIFY2(verify.exitCode == 0 && verify.out.startsWith("ok"), (verify.out + verify.err).constData());
        const fixture::jetfiles::Dump after = fixture::jetfiles::parseDump(
            fixture::jetfiles::runChecker({QStringLiteral("dump"), file, QStringLiteral("Table1")}).out);
        QCOMPARE(after.rows.size(), before.rows.size());
        QString stored = answers.last();
        stored.replace(u'\n', QStringLiteral("\r\n"));
        QCOMPARE(after.rows.at(0).at(answerColumn).toString(), stored);
        for (qsizetype i = 1; i < before.rows.size(); ++i) QCOMPARE(after.rows.at(i), before.rows.at(i));
    }

    // Another program puts another file in the place of the open one (mv other.mdb questions.mdb);
    // the edit then saved is refused with a report, stays in its box, and neither file is written.
    void fileReplacedWhileOpen() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("questions.mdb"));
        const QString other = folder.filePath(QStringLiteral("other.mdb"));
        const QString opened = folder.filePath(QStringLiteral("opened.mdb"));  // a second name of the file
        QVERIFY(fixture::jetfiles::copyFixture(QStringLiteral("jet4-table1.mdb"), file));
        QVERIFY(fixture::jetfiles::copyFixture(QStringLiteral("jet4-noindex.mdb"), other));
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(opened).constData()), 0);
        const QByteArray openedBytes = contentsOf(file);
        const QByteArray otherBytes = contentsOf(other);

        Reader reader(*display_, folder.path(), {QStringLiteral(MAAREF_BINARY), file}, QProcessEnvironment());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        const QString answer = reader.copyText(place::answer) + QStringLiteral(" ویرایش من");
        reader.click(place::answer);
        reader.key(QStringLiteral("ctrl+End"));
        reader.type(QStringLiteral(" ویرایش من"));
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);

        reader.click(place::next);
        // The report (its text, naming the file replaced, is checked by tst_jetrefusals).
        QTRY_COMPARE_WITH_TIMEOUT(reader.windows().size(), 2, 10000);
        reader.key(QStringLiteral("Return"));
        QTRY_COMPARE_WITH_TIMEOUT(reader.windows().size(), 1, 5000);

        // The edit is still there to be copied elsewhere; nothing reached either file.
        QCOMPARE(reader.copyText(place::answer), answer);
        QVERIFY(contentsOf(file) == otherBytes);
        QVERIFY(contentsOf(opened) == openedBytes);
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("questions-original.mdb"))));
    }
};

QTEST_GUILESS_MAIN(TestE2eJet)
#include "tst_e2e_jet.moc"
