// SPDX-License-Identifier: GPL-3.0-or-later
// The sample database builder, run as a process: its source format, its refusals and the bundled questions.
#include "SqliteFixture.h"

#include <QProcess>
#include <QtTest>

namespace {

// The four field markers of a source record; record() puts each on its own line with the field's
// text on the lines after it.
const QString kTitle = u"عنوان:"_qs;
const QString kQuestion = u"پرسش:"_qs;
const QString kAnswer = u"پاسخ:"_qs;
const QString kSources = u"منابع:"_qs;

// Outcome of one builder run: the exit code and everything the builder wrote to standard error.
struct Run {
    int exitCode;
    QString err;
};

// Starts the executable named by MAKE_SAMPLE_DB as its own process with the source and output
// paths as its two arguments, and waits for it with no time limit.
Run build(const QString& source, const QString& out) {
    QProcess p;
    p.start(QStringLiteral(MAKE_SAMPLE_DB), {source, out});
    // A process that could not start or that crashed gives exit code -1, so it can never pass for
    // the 0 or 1 that the tests expect.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit)
        return {-1, QStringLiteral("did not run")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// On a failed open, QVERIFY records the failure and returns from this helper only, so the calling
// test goes on with the file unwritten.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray record(const QString& title, const QString& question, const QString& answer,
                  const QString& sources) {
    return QStringList{kTitle, title, kQuestion, question, kAnswer, answer, kSources, sources}
               .join(u'\n')
               .toUtf8() +
           '\n';
}

}  // namespace

class TestSampleData : public QObject {
    Q_OBJECT
private slots:
    void malformedSource_data();
    void malformedSource();
    void fieldsAsStored();
    void refusesToOverwrite();
    void staleTemporaryIsReplaced();
    void bundledSample();
};

void TestSampleData::malformedSource_data() {
    QTest::addColumn<QByteArray>("source");
    // With 0 the message is expected right after "path: ", which is the case for a file that has
    // no records.
    QTest::addColumn<int>("line");  // 0: no line number
    QTest::addColumn<QString>("message");

    const QByteArray good = record(u"روزه"_qs, u"چرا؟"_qs, u"زیرا."_qs, u"بقره ۱۸۳"_qs);
    QTest::newRow("text before the first marker")
        << QByteArray("# comment\n\nstray text\n" + good) << 3 << u"text outside a field"_qs;
    QTest::newRow("text between records")
        << QByteArray(good + "---\n\nstray\n" + good) << 11 << u"text outside a field"_qs;
    QTest::newRow("field given twice") << QByteArray(good + kAnswer.toUtf8() + "\nagain\n") << 9
                                       << u"answer field is given twice in the record starting at line 1"_qs;
    QTest::newRow("missing sources field")
        << QByteArray(good + "---\n" +
                      QStringList{kTitle, u"t"_qs, kQuestion, u"q"_qs, kAnswer, u"a"_qs}.join(u'\n').toUtf8())
        << 10 << u"no sources field"_qs;
    QTest::newRow("blank answer") << record(u"t"_qs, u"q"_qs, u"\n  \n"_qs, u"s"_qs) << 5
                                  << u"answer is empty"_qs;
    QTest::newRow("two-line title") << record(u"t\nmore"_qs, u"q"_qs, u"a"_qs, u"s"_qs) << 1
                                    << u"title must be a single line"_qs;
    QTest::newRow("title over 255 characters")
        << record(QString(256, u'ی'), u"q"_qs, u"a"_qs, u"s"_qs) << 1 << u"256 characters, more than 255"_qs;
    QTest::newRow("not UTF-8 (Windows-1256)")
        << QByteArray("# c\n" + kTitle.toUtf8() + "\n\xed\xd1\xe6\xd2\xe5\n") << 3 << u"not valid UTF-8"_qs;
    QTest::newRow("comments only") << QByteArray("# nothing here\n\n---\n") << 0 << u"no records found"_qs;
}

void TestSampleData::malformedSource() {
    QFETCH(QByteArray, source);
    QFETCH(int, line);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("q.txt"));
    const QString out = dir.filePath(QStringLiteral("out.mdb"));
    writeFile(src, source);

    const Run run = build(src, out);
    QCOMPARE(run.exitCode, 1);
    // A line number of 0 leaves out the ":line" part of the expected "path:line: " prefix.
    const QString where = line > 0 ? QStringLiteral("%1:%2: ").arg(src).arg(line) : src + u": "_qs;
    QVERIFY2(run.err.startsWith(where), qPrintable(run.err));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A refused source leaves nothing behind, neither an output file nor a temporary one; only the
    // source stays in the directory.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("q.txt")});
}

// CR LF source lines, a byte order mark, trailing spaces after markers, blank lines around fields,
// an empty sources field and a closing separator, read back as another program sees them.
void TestSampleData::fieldsAsStored() {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("q.txt"));
    const QString out = dir.filePath(QStringLiteral("out.mdb"));
    // The expected columns below show how this is read: leading and trailing blank lines around a
    // field are dropped, but inner blank lines, indentation, trailing spaces and the CR LF between
    // kept lines stay in the stored text.
    QByteArray text = "\xEF\xBB\xBF# header\r\n\r\n" + kTitle.toUtf8() + "  \r\n" +
                      u"انفاق & صدقه"_qs.toUtf8() + "\r\n" + kQuestion.toUtf8() +
                      "\r\n\r\n  line one\r\n\r\nline three \r\n\r\n" + kAnswer.toUtf8() + "\r\n" +
                      u"مي‌شود"_qs.toUtf8() + "\r\n" + kSources.toUtf8() + "\r\n\r\n---  \r\n" +
                      record(u"#2"_qs, u"q2"_qs, u"a2"_qs, u"s2"_qs) + "---\n";
    writeFile(src, text);

    const Run run = build(src, out);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Success leaves no file named after the output with ".tmp" added.
    QVERIFY(!QFile::exists(out + u".tmp"_qs));
    fixture::OtherProgram db(out);
    QCOMPARE(db.integrity(), u"ok"_qs);
    // IDs come back as text, numbered 1 and 2 in source order.
    QCOMPARE(db.column(QStringLiteral("ID")), (QVariantList{u"1"_qs, u"2"_qs}));
    QCOMPARE(db.column(QStringLiteral("kholase")), (QVariantList{u"انفاق & صدقه"_qs, u"#2"_qs}));
    QCOMPARE(db.column(QStringLiteral("porsesh")),
             (QVariantList{u"  line one\r\n\r\nline three "_qs, u"q2"_qs}));
    QCOMPARE(db.column(QStringLiteral("pasokh")), (QVariantList{u"مي‌شود"_qs, u"a2"_qs}));
    // The sources field left empty in the first record is stored as null, not as an empty string.
    QCOMPARE(db.column(QStringLiteral("pavaraghi")), (QVariantList{QVariant(), u"s2"_qs}));
}

void TestSampleData::refusesToOverwrite() {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("q.txt"));
    const QString out = dir.filePath(QStringLiteral("out.mdb"));
    writeFile(src, record(u"t"_qs, u"q"_qs, u"a"_qs, u"s"_qs));
    // The existing output must survive the refusal byte for byte.
    writeFile(out, "keep me");

    const Run run = build(src, out);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"already exists"_qs), qPrintable(run.err));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep me"));
    QVERIFY(!QFile::exists(out + u".tmp"_qs));
}

// What an interrupted run left behind must not end up inside the new database.
void TestSampleData::staleTemporaryIsReplaced() {
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("q.txt"));
    const QString out = dir.filePath(QStringLiteral("out.mdb"));
    writeFile(src, record(u"t"_qs, u"q"_qs, u"a"_qs, u"s"_qs));
    // A three-row database sits where the temporary file goes; the result holds only the single
    // source record, so none of those rows carried over.
    fixture::writeDatabase(out + u".tmp"_qs, fixture::rows(3));

    const Run run = build(src, out);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(!QFile::exists(out + u".tmp"_qs));
    fixture::OtherProgram db(out);
    QCOMPARE(db.column(QStringLiteral("kholase")), QVariantList{u"t"_qs});
}

void TestSampleData::bundledSample() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("oloom.mdb"));
    const Run run = build(QStringLiteral(MAAREF_SOURCE_DIR "/sample/questions.txt"), out);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    fixture::OtherProgram db(out);
    QCOMPARE(db.integrity(), u"ok"_qs);
    const QVariantList titles = db.column(QStringLiteral("kholase"));
    const QVariantList questions = db.column(QStringLiteral("porsesh"));
    const QVariantList answers = db.column(QStringLiteral("pasokh"));
    QVERIFY(titles.size() >= 30);
    // Each flag is set if any record has the character it is named for (U+064A, U+06CC in any
    // field, an ampersand in a title), and each must be set somewhere in the bundled sample.
    bool arabicYeh = false, persianYeh = false, ampersand = false;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        const QString title = titles.at(i).toString();
        QVERIFY2(
            !title.isEmpty() && !questions.at(i).toString().isEmpty() && !answers.at(i).toString().isEmpty(),
            qPrintable(QStringLiteral("record %1").arg(i + 1)));
        const QString all = title + questions.at(i).toString() + answers.at(i).toString();
        arabicYeh |= all.contains(u'\u064A');
        persianYeh |= all.contains(u'\u06CC');
        ampersand |= title.contains(u'&');
    }
    QVERIFY(arabicYeh);
    QVERIFY(persianYeh);
    QVERIFY(ampersand);
}

QTEST_GUILESS_MAIN(TestSampleData)
#include "tst_sampledata.moc"
