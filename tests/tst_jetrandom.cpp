// SPDX-License-Identifier: GPL-3.0-or-later
// Long random runs of edits, additions and deletions on copies of every writable Jet fixture and
// of files made by the independent writer, with values of every size the file keeps differently
// (none, empty, in the row, one long-value page, chains of 2 to 60 pages) and the same record
// grown and shrunk again and again. After every step the independent checker verifies the file
// and its dump must equal the model; at the end this program and libmdb read it back.
//
// MAAREF_JET_RANDOM_STEPS sets the steps of each run (longer runs), MAAREF_JET_RANDOM_MINUTES
// lets each run go on until that many minutes have passed instead, MAAREF_JET_RANDOM_SEED sets
// the seed of every run, and MAAREF_JET_RANDOM_BENCH adds a run on a new file of the independent
// writer ("ROWS SEED").
#include "JetEditRun.h"
#include "LibmdbRows.h"

#include <QtTest>

#include <algorithm>

using namespace maaref;
using jetrun::Rows;

namespace {

// Rows in an order of their own, for comparing with libmdb (which lists a moved row where it lies).
Rows sorted(Rows rows) {
    auto key = [](const QVector<QVariant>& row) {
        QStringList parts;
        for (const QVariant& v : row) parts.append(v.isNull() ? u"\\N"_qs : v.toString());
        return parts.join(u'\t');
    };
    std::sort(rows.begin(), rows.end(),
              [&](const QVector<QVariant>& a, const QVector<QVariant>& b) { return key(a) < key(b); });
    return rows;
}

// The steps of a run, drawn from its seed: a record often changed again (grown, then shrunk).
jetrun::Step drawStep(QRandomGenerator& random, const jetrun::Run& run, int& focus) {
    jetrun::Step step;
    const int kind = int(random.bounded(20));
    step.kind = kind < 13 ? jetrun::Step::Edit : kind < 17 ? jetrun::Step::Insert : jetrun::Step::Delete;
    if (focus < 0 || random.bounded(5) < 3)
        focus = int(random.bounded(std::max(run.rowCount(), 1)));
    step.position = focus;
    const int columns = int(run.changeable().size());
    if (step.kind == jetrun::Step::Edit) {
        step.column = int(random.bounded(columns));
        step.values.append(
            jetrun::makeValue(random, jetrun::drawSize(random), run.mostCharacters(step.column)));
    } else if (step.kind == jetrun::Step::Insert) {
        for (int c = 0; c < columns; ++c)
            step.values.append(jetrun::makeValue(random, jetrun::drawSize(random), run.mostCharacters(c)));
    }
    return step;
}

int stepsFromEnvironment(int fallback) {
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("MAAREF_JET_RANDOM_STEPS", &ok);
    return ok && steps > 0 ? steps : fallback;
}

}  // namespace

class TestJetRandom : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void runs_data();
    void runs();

private:
    QTemporaryDir dir_;
    jetrun::Checker checker_;  // one checker process for every run
    int runs_ = 0;
};

void TestJetRandom::initTestCase() {
    QVERIFY(dir_.isValid());
    if (!QFileInfo::exists(jetrun::fixturesFolder() + u"/jet4-table1.mdb"_qs))
        QSKIP("the Jet fixtures are missing; these tests need them");
    if (!checker_.missing().isEmpty())
        QSKIP(qPrintable(checker_.missing()));
}

void TestJetRandom::runs_data() {
    QTest::addColumn<QString>("file");  // a fixture, or "bench ROWS SEED": a new file of the checker
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("addsAndDeletes");
    QTest::addColumn<QStringList>("fixedColumns");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    const QString table1 = u"Table1"_qs;
    QTest::newRow("table1") << u"jet4-table1.mdb"_qs << table1 << true << QStringList() << 70101u << 40;
    QTest::newRow("noindex") << u"jet4-noindex.mdb"_qs << table1 << true << QStringList() << 70102u << 40;
    // The index on the title is not kept up to date: the memos change, nothing is added or deleted.
    QTest::newRow("indexes") << u"jet4-indexes.mdb"_qs << table1 << false << QStringList{u"kholase"_qs}
                             << 70103u << 30;
    QTest::newRow("no-table1") << u"jet4-no-table1.mdb"_qs << u"Questions"_qs << true << QStringList()
                               << 70104u << 30;
    QTest::newRow("history") << u"jet4-history.mdb"_qs << table1 << true << QStringList() << 70105u << 12;
    QTest::newRow("bench 300") << u"bench 300 70106"_qs << table1 << true << QStringList() << 70107u << 30;
    const QString extra = qEnvironmentVariable("MAAREF_JET_RANDOM_BENCH");
    if (!extra.isEmpty())
        QTest::newRow("bench from the environment") << u"bench "_qs + extra << table1 << true << QStringList()
                                                    << quint32(extra.section(u' ', 1).toUInt()) << 200;
}

void TestJetRandom::runs() {
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(bool, addsAndDeletes);
    QFETCH(QStringList, fixedColumns);
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    bool seedGiven = false;
    const quint32 seedFromEnvironment =
        quint32(qEnvironmentVariableIntValue("MAAREF_JET_RANDOM_SEED", &seedGiven));
    if (seedGiven)
        seed = seedFromEnvironment;
    steps = stepsFromEnvironment(steps);

    const QString folder = dir_.filePath(QString::number(++runs_));
    if (file.startsWith(u"bench "_qs)) {
        QDir().mkpath(folder);
        const QString made = folder + u"/bench.mdb"_qs;
        QProcess java;
        java.start(u"java"_qs, {u"-jar"_qs, jetrun::checkerJar(), u"make-bench"_qs, made,
                                file.section(u' ', 1, 1), file.section(u' ', 2, 2)});
        QVERIFY(java.waitForFinished(300000) && java.exitCode() == 0);
        file = made;
    }
    jetrun::Run run({file, table, addsAndDeletes, fixedColumns}, folder + u"/run"_qs, checker_);
    auto failure = [&](const QString& what) {
        return u"%1 (seed %2, file %3): %4\nsteps:\n  %5"_qs.arg(QTest::currentDataTag())
            .arg(seed)
            .arg(file, what, run.steps().join(u"\n  "_qs));
    };
    const QString started = run.start();
    QVERIFY2(started.isEmpty(), qPrintable(failure(started)));

    QRandomGenerator random(seed);
    int focus = -1;
    const qint64 minutes = qEnvironmentVariableIntValue("MAAREF_JET_RANDOM_MINUTES");
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; minutes > 0 ? clock.elapsed() < minutes * 60000 : n < steps; ++n) {
        const QString found = run.apply(drawStep(random, run, focus));
        QVERIFY2(found.isEmpty(), qPrintable(failure(found)));
    }
    qInfo("%s: %lld steps, %d rows at the end", QTest::currentDataTag(), qlonglong(run.steps().size()),
          run.rowCount());
    const QString reread = run.finish();
    QVERIFY2(reread.isEmpty(), qPrintable(failure(reread)));
    const std::optional<Rows> libmdb = fixture::libmdb::read(run.path(), table);
    QVERIFY2(libmdb, qPrintable(failure(u"libmdb cannot read the file"_qs)));
    const Rows a = sorted(*libmdb);
    const Rows b = sorted(run.model());
    QVERIFY2(a.size() == b.size(), qPrintable(failure(u"libmdb reads %1 rows"_qs.arg(a.size()))));
    for (qsizetype i = 0; i < a.size(); ++i)
        for (qsizetype c = 0; c < b.at(i).size(); ++c)
            QVERIFY2(a.at(i).value(c).isNull() == b.at(i).at(c).isNull() &&
                         a.at(i).value(c).toString() == b.at(i).at(c).toString(),
                     qPrintable(failure(u"libmdb reads %1"_qs.arg(jetrun::describe(a.at(i))))));
}

QTEST_GUILESS_MAIN(TestJetRandom)
#include "tst_jetrandom.moc"
