// SPDX-License-Identifier: GPL-3.0-or-later
// The read-only Jet 4 provider on real Access files: exact values, table lookup, damaged files.
#include "Exception.h"
#include "FilterExpression.h"
#include "JetDatabase.h"
#include "JetFixture.h"
#include "JetText.h"
#include "StderrCapture.h"

#include <QCryptographicHash>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace maaref;

namespace {

const QString kFixtures = QStringLiteral(MAAREF_FIXTURES_DIR);

// Decodes one field of the expected-values file: \N alone is a field without a value;
// \n stands for CR LF, \t for a tab, \\ for a backslash.
QVariant decodeExpected(const QString& field) {
    if (field == QLatin1String("\\N"))
        return QVariant();
    QString text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) != u'\\' || i + 1 == field.size()) {
            text.append(field.at(i));
            continue;
        }
        const QChar escaped = field.at(++i);
        if (escaped == u'n')
            text.append(QLatin1String("\r\n"));
        else if (escaped == u't')
            text.append(u'\t');
        else
            text.append(escaped);
    }
    return text;
}

QByteArray sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

class TestJetProvider : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsEveryValueExactly();
    void columns();
    void missingTable();
    void missingField();
    void damagedFiles_data();
    void damagedFiles();
    void damagedLargeFile();
    void refusesChanges();
    void filter_data();
    void filter();
    void agreesWithIndependentReader_data();
    void agreesWithIndependentReader();
    void decodesStoredText_data();
    void decodesStoredText();
    void fixtureUnchanged();

private:
    // Copies a fixture into the temporary folder, optionally cut short or patched.
    QString copyOf(const QString& fixture, const QString& name);
    QString writeFile(const QString& name, const QByteArray& bytes);
    std::unique_ptr<TableProvider> openTable1(const QString& path);

    QTemporaryDir dir_;
    QString table1_;  // the copy the tests read
    QByteArray fixtureHash_;
    QVector<QVector<QVariant>> expected_;
};

QString TestJetProvider::copyOf(const QString& fixture, const QString& name) {
    const QString target = dir_.filePath(name);
    QFile::remove(target);
    if (!QFile::copy(kFixtures + u'/' + fixture, target))
        return {};
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

QString TestJetProvider::writeFile(const QString& name, const QByteArray& bytes) {
    const QString target = dir_.filePath(name);
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return target;
}

std::unique_ptr<TableProvider> TestJetProvider::openTable1(const QString& path) {
    return openJetDatabase(path)->openTable(QStringLiteral("Table1"));
}

void TestJetProvider::initTestCase() {
    QVERIFY(dir_.isValid());
    // The Jet fixtures live beside the project (../shared/fixtures), not in it.
    JETFIXTURE_REQUIRE(false);
    fixtureHash_ = sha256Of(kFixtures + QStringLiteral("/jet4-table1.mdb"));
    QVERIFY(!fixtureHash_.isEmpty());
    table1_ = copyOf(QStringLiteral("jet4-table1.mdb"), QStringLiteral("oloom.mdb"));
    QVERIFY(!table1_.isEmpty());

    QFile tsv(kFixtures + QStringLiteral("/jet4-table1.expected.tsv"));
    QVERIFY(tsv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(tsv.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        QVector<QVariant> row;
        for (const QString& field : line.split(u'\t')) row.append(decodeExpected(field));
        QCOMPARE(row.size(), 4);
        expected_.append(row);
    }
    QCOMPARE(expected_.size(), 15);
}

void TestJetProvider::readsEveryValueExactly() {
    const auto table = openTable1(table1_);
    const std::vector<RowKey> keys = table->selectKeys(nullptr);
    QCOMPARE(keys.size(), size_t(expected_.size()));
    for (qsizetype row = 0; row < expected_.size(); ++row) {
        QCOMPARE(keys.at(size_t(row)), RowKey(row));
        const RecordValues values = table->fetch(keys.at(size_t(row)));
        QCOMPARE(values.size(), 5);
        QCOMPARE(values.at(0), QVariant(QString::number(row + 1)));  // ID, as text, in file order
        for (int field = 0; field < 4; ++field) {
            const QVariant& actual = values.at(field + 1);
            const QVariant& wanted = expected_.at(row).at(field);
            QVERIFY2(actual.isNull() == wanted.isNull(),
                     qPrintable(QStringLiteral("row %1 field %2 null flag").arg(row + 1).arg(field)));
            if (!wanted.isNull()) {
                QCOMPARE(actual.typeId(), QMetaType::QString);
                QVERIFY2(actual.toString() == wanted.toString(),
                         qPrintable(QStringLiteral("row %1 field %2 differs").arg(row + 1).arg(field)));
            }
        }
    }
    // Past libmdb's 16 KB bind buffer, complete to its last word.
    const QString longAnswer = table->fetch(12).at(3).toString();
    QVERIFY(longAnswer.size() > 39000);
    QVERIFY(longAnswer.endsWith(QStringLiteral("پایان-متن-بلند")));
    // A field without a value and an empty text stay apart.
    const RecordValues incomplete = table->fetch(10);
    QVERIFY(incomplete.at(2).isNull());
    QVERIFY(!incomplete.at(3).isNull());
    QCOMPARE(incomplete.at(3).toString(), QString());
}

void TestJetProvider::columns() {
    const auto table = openTable1(table1_);
    QStringList names;
    for (const ColumnInfo& column : table->columns()) names.append(column.name);
    QCOMPARE(names, (QStringList{u"ID"_qs, u"kholase"_qs, u"porsesh"_qs, u"pasokh"_qs, u"pavaraghi"_qs}));
    QCOMPARE(table->columns().at(1).displayWidth, 255);
    // A copy the user may write can be edited; one marked read-only cannot.
    QVERIFY(table->updatable());
    const QString readOnly = copyOf(u"jet4-table1.mdb"_qs, u"read-only.mdb"_qs);
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner));
    QVERIFY(!openTable1(readOnly)->updatable());
}

void TestJetProvider::missingTable() {
    const QString path = copyOf(u"jet4-no-table1.mdb"_qs, u"no-table1.mdb"_qs);
    const auto connection = openJetDatabase(path);
    try {
        connection->openTable(u"Table1"_qs);
        QFAIL("a file without Table1 opened");
    } catch (const EOleException& e) {
        QCOMPARE(e.message(), path + u": the database has no table named Table1"_qs);
    }
}

void TestJetProvider::missingField() {
    QFile source(kFixtures + u"/jet4-table1.mdb"_qs);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    // Renames the column in the table's definition, the only place the name is stored.
    const QByteArray name = QByteArray("p\0a\0s\0o\0k\0h\0", 12);
    const qsizetype at = bytes.indexOf(name);
    QVERIFY(at > 0);
    QCOMPARE(bytes.indexOf(name, at + 1), -1);
    bytes[at + 10] = 'x';
    const QString path = writeFile(u"renamed-field.mdb"_qs, bytes);
    try {
        openTable1(path);
        QFAIL("a table without pasokh opened");
    } catch (const EOleException& e) {
        QCOMPARE(e.message(), path + u": table Table1 has no field named pasokh"_qs);
    }
}

void TestJetProvider::damagedFiles_data() {
    QFile source(kFixtures + u"/jet4-table1.mdb"_qs);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    const qsizetype pages = whole.size() / 4096;
    auto zeroPage = [&](qsizetype page) {
        QByteArray bytes = whole;
        bytes.replace(page * 4096, 4096, QByteArray(4096, '\0'));
        return bytes;
    };
    auto withByte = [&](qsizetype at, char value) {
        QByteArray bytes = whole;
        bytes[at] = value;
        return bytes;
    };

    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<bool>("mayOpen");
    const QString cut = u"the file is damaged or cut short"_qs;
    QTest::newRow("cut at 3 pages") << whole.left(3 * 4096) << cut << false;
    QTest::newRow("cut mid-page") << whole.left(whole.size() / 2 + 1000) << cut << false;
    QTest::newRow("last page missing") << whole.left(whole.size() - 4096) << cut << false;
    // Pages the table does not need (indexes, other system tables) may be lost without harm.
    for (qsizetype page = 1; page < pages; ++page)
        QTest::addRow("page %d zeroed", int(page)) << zeroPage(page) << cut << true;
    // The table's definition points its map of data pages at a row that does not exist; libmdb
    // then fetches through a null map.
    const qsizetype definition = whole.indexOf(QByteArray("p\0a\0s\0o\0k\0h\0", 12)) / 4096 * 4096;
    QByteArray lostMap = whole;
    lostMap.replace(definition + 55, 4, QByteArray("\xFF\x01\0\0", 4));
    QTest::newRow("page map of the table lost") << lostMap << cut << false;
    QTest::newRow("Jet 3 format") << withByte(0x14, 0) << u"Access 97 (Jet 3) format"_qs << false;
    QTest::newRow("unknown format") << withByte(0x14, 0x20)
                                    << u"an Access format this program does not know"_qs << false;
    QTest::newRow("no signature") << withByte(4, 'X') << u"not an Access database"_qs << false;
}

// Every damaged file gives an error that names the file and the problem, and libmdb's
// complaints stay off stderr; a file that still opens gives every value exactly.
void TestJetProvider::damagedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QFETCH(bool, mayOpen);
    const QString path = writeFile(u"damaged.mdb"_qs, bytes);
    QVERIFY(!path.isEmpty());
    fixture::StderrCapture capture;
    QString message;
    std::unique_ptr<TableProvider> table;
    try {
        table = openTable1(path);
    } catch (const EOleException& e) {
        message = e.message();
    }
    const QByteArray printed = capture.text();
    QVERIFY2(printed.isEmpty(), printed.constData());
    if (table) {
        QVERIFY2(mayOpen, "a damaged file opened");
        QCOMPARE(table->selectKeys(nullptr).size(), size_t(15));
        for (qsizetype row = 0; row < expected_.size(); ++row)
            for (int field = 0; field < 4; ++field)
                QVERIFY(table->fetch(row).at(field + 1) == expected_.at(row).at(field));
        return;
    }
    QVERIFY2(message.startsWith(path + u": "_qs), qPrintable(message));
    QVERIFY2(message.contains(problem), qPrintable(message));
}

// A table large enough to be checked in two halves at once: damage in either half refuses the
// file, and where both are damaged the error names what the first half found, as a check in one
// pass would.
void TestJetProvider::damagedLargeFile() {
    JETFIXTURE_REQUIRE(true);  // the checker makes the larger file
    const QString made = dir_.filePath(u"large.mdb"_qs);
    const fixture::jetfiles::CheckerRun run =
        fixture::jetfiles::runChecker({u"make-bench"_qs, made, u"6000"_qs, u"3"_qs});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QFile file(made);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    QCOMPARE(openTable1(made)->selectKeys(nullptr).size(), size_t(6000));

    // Pages of long values (type 1, "LVAL"): one among the first rows' and one among the last rows'
    // (the very first may be a system table's).
    QList<qsizetype> longValuePages;
    for (qsizetype at = 0; at + 4096 <= whole.size(); at += 4096)
        if (whole.at(at) == 1 && whole.mid(at + 4, 4) == "LVAL")
            longValuePages << at;
    QVERIFY(longValuePages.size() > 100);
    const qsizetype early = longValuePages.at(longValuePages.size() / 10);
    const qsizetype late = longValuePages.at(longValuePages.size() * 9 / 10);
    const auto errorWith = [&](const QList<qsizetype>& zeroed) {
        QByteArray bytes = whole;
        for (const qsizetype at : zeroed) bytes.replace(at, 4096, QByteArray(4096, '\0'));
        const QString path = writeFile(u"large-damaged.mdb"_qs, bytes);
        try {
            openTable1(path);
        } catch (const EOleException& e) {
            return e.message();
        }
        return QString();
    };
    const QString first = errorWith({early});
    const QString last = errorWith({late});
    QVERIFY2(first.contains(u"the file is damaged or cut short"_qs), qPrintable(first));
    QVERIFY2(last.contains(u"the file is damaged or cut short"_qs), qPrintable(last));
    QVERIFY(first != last);
    QCOMPARE(errorWith({early, late}), first);
}

// A file marked read-only refuses every change with the same message as an SQLite file, and
// nothing in it changes.
void TestJetProvider::refusesChanges() {
    const QString path = copyOf(u"jet4-table1.mdb"_qs, u"refusing.mdb"_qs);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    const auto table = openTable1(path);
    const RecordValues original = table->fetch(0);
    RecordValues changed = original;
    changed[1] = u"تغییر"_qs;
    const QVector<bool> marks{false, true, false, false, false};
    const QString message = path + u": the database file cannot be written (it is read-only)"_qs;
    QVERIFY_THROWS_EXCEPTION(EOleException, table->update(0, original, changed, marks));
    try {
        table->insert(changed, marks);
        QFAIL("insert succeeded");
    } catch (const EOleException& e) {
        QCOMPARE(e.message(), message);
    }
    QVERIFY_THROWS_EXCEPTION(EOleException, table->remove(0, original));
    QCOMPARE(table->fetch(0), original);
    QCOMPARE(table->selectKeys(nullptr).size(), size_t(15));
    QCOMPARE(sha256Of(path), fixtureHash_);
}

void TestJetProvider::filter_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QList<RowKey>>("keys");
    QTest::newRow("verse typed without marks") << u"pasokh like '%ان مع العسر یسرا%'"_qs << QList<RowKey>{8};
    QTest::newRow("latin, other case") << u"porsesh like '%quran MEAN%'"_qs << QList<RowKey>{13};
    QTest::newRow("line break inside the text") << u"pasokh like '%یک سطر%'"_qs << QList<RowKey>{14};
    QTest::newRow("end of the long answer") << u"pasokh like '%پایان-متن-بلند'"_qs << QList<RowKey>{12};
    QTest::newRow("wildcards are plain text") << u"porsesh like '%a_b و [x]%'"_qs << QList<RowKey>{11};
    QTest::newRow("no match") << u"pavaraghi like '%xyz%'"_qs << QList<RowKey>{};
}

void TestJetProvider::filter() {
    QFETCH(QString, expression);
    QFETCH(QList<RowKey>, keys);
    const auto table = openTable1(table1_);
    const FilterExpression filter = FilterExpression::parse(expression, table->columns());
    const std::vector<RowKey> found = table->selectKeys(&filter);
    QCOMPARE(QList<RowKey>(found.begin(), found.end()), keys);
}

void TestJetProvider::agreesWithIndependentReader_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("dumped");  // the checker's dump kept beside the fixture, if any
    QTest::newRow("no index, compressed text") << u"jet4-noindex.mdb"_qs << u"jet4-noindex.Table1.tsv"_qs;
    QTest::newRow("second index, second table") << u"jet4-indexes.mdb"_qs << u"jet4-indexes.Table1.tsv"_qs;
    QTest::newRow("deleted, updated and moved rows") << u"jet4-history.mdb"_qs << QString();
}

// Every value of every row, in the same order as the independent reader gives them: a row that
// was moved to another page keeps the place of its first slot.
void TestJetProvider::agreesWithIndependentReader() {
    QFETCH(QString, fixture);
    QFETCH(QString, dumped);
    const QString path = copyOf(fixture, u"compared.mdb"_qs);
    QByteArray tsv;
    if (!dumped.isEmpty()) {
        QFile file(kFixtures + u'/' + dumped);
        QVERIFY(file.open(QIODevice::ReadOnly));
        tsv = file.readAll();
    } else {
        JETFIXTURE_REQUIRE(true);
        const fixture::jetfiles::CheckerRun run =
            fixture::jetfiles::runChecker({u"dump"_qs, path, u"Table1"_qs});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        tsv = run.out;
    }
    const fixture::jetfiles::Dump dump = fixture::jetfiles::parseDump(tsv);
    const auto table = openTable1(path);
    QStringList names;
    for (const ColumnInfo& column : table->columns()) names.append(column.name);
    QCOMPARE(names, dump.columns);
    const std::vector<RowKey> keys = table->selectKeys(nullptr);
    QCOMPARE(keys.size(), size_t(dump.rows.size()));
    for (qsizetype row = 0; row < dump.rows.size(); ++row) {
        const RecordValues values = table->fetch(keys.at(size_t(row)));
        for (qsizetype field = 0; field < names.size(); ++field)
            QVERIFY2(values.at(field) == dump.rows.at(row).at(field) &&
                         values.at(field).isNull() == dump.rows.at(row).at(field).isNull(),
                     qPrintable(u"row %1, %2"_qs.arg(row + 1).arg(names.at(field))));
    }
}

void TestJetProvider::decodesStoredText_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("utf-16") << QByteArray("A\0\x2F\x06", 4) << u"A\u062F"_qs;
    QTest::newRow("outside the BMP") << QByteArray("\x3D\xD8\x00\xDE", 4) << u"\U0001F600"_qs;
    QTest::newRow("compressed") << QByteArray("\xFF\xFEQuran", 7) << u"Quran"_qs;
    QTest::newRow("compressed latin-1") << QByteArray("\xFF\xFE\xE9t\xE9", 5) << u"\u00E9t\u00E9"_qs;
    QTest::newRow("compressed with switches") << QByteArray(
                                                     "\xFF\xFE"
                                                     "ab\0\x2F\x06\x45\x06\0c",
                                                     11)
                                              << u"ab\u062F\u0645c"_qs;
    QTest::newRow("compressed, starting with a switch")
        << QByteArray("\xFF\xFE\0\x2F\x06", 5) << u"\u062F"_qs;
    QTest::newRow("compressed, just the marker") << QByteArray("\xFF\xFE", 2) << QString();
    QTest::newRow("dangling byte") << QByteArray("A\0B", 3) << u"A\uFFFD"_qs;
    QTest::newRow("compressed, dangling byte") << QByteArray("\xFF\xFE\0\x2F", 4) << u"\uFFFD"_qs;
    QTest::newRow("lone surrogate") << QByteArray(
                                           "\x00\xDC"
                                           "A\0",
                                           4)
                                    << QString(QChar(0xDC00)) + u'A';
}

void TestJetProvider::decodesStoredText() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);
    QCOMPARE(decodeJetText(stored), text);
    // The UTF-8 a search matches: the same text, a surrogate without its other half as U+FFFD.
    std::string buffer(3, 'x');
    QCOMPARE(QByteArray::fromStdString(std::string(decodeJetTextUtf8(stored, buffer))),
             QString(text).replace(QChar(0xDC00), QChar::ReplacementCharacter).toUtf8());
}

// Runs last: nothing above may have changed the fixture (all tests work on copies), nor the copy
// the tests only read.
void TestJetProvider::fixtureUnchanged() {
    QCOMPARE(sha256Of(kFixtures + u"/jet4-table1.mdb"_qs), fixtureHash_);
    QFile copy(table1_);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(QCryptographicHash::hash(copy.readAll(), QCryptographicHash::Sha256), fixtureHash_);
}

QTEST_GUILESS_MAIN(TestJetProvider)
#include "tst_jetprovider.moc"
