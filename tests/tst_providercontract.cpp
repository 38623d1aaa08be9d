// SPDX-License-Identifier: GPL-3.0-or-later
// What every provider promises (Provider.h), checked on each: one test class, one list of
// providers (a new one adds itself with one entry in providers()), each case run on every provider.
//  - tableNameAnyCase: a question table is found whatever the case of the name asked for, and gives
//    its records.
//  - valuesRoundTrip: a text saved reads back exactly (through this connection and a new one), the
//    other fields stay, and another reader finds the database sound; a text the format cannot hold
//    whole is refused and the record keeps what it held.
//  - damagedFilesRefused: a file emptied, replaced by text or cut short is refused with a message
//    that names it and the problem, nothing on stderr, and the file is left as it was (file
//    providers only).
//  - keysInParts: the keys listed a part at a time, from the start and from the end, are the keys
//    of the whole table in its order, deleted records left out.
//  - changedByAnotherProgram: a record another program changed or deleted since this one read it:
//    a save of any field and a delete are refused with the same message, and nothing is written,
//    whichever field the other program changed.
#include "ErrorCapture.h"
#include "Exception.h"
#include "JetDatabase.h"
#include "JetFixture.h"
#include "Provider.h"
#include "ServerConnection.h"
#include "ServerFixture.h"
#include "SqliteFixture.h"
#include "StderrCapture.h"

#include <QCryptographicHash>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

using namespace maaref;
using fixture::OtherProgram;

namespace {

QByteArray sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

const QStringList kFields{u"ID"_qs, u"kholase"_qs, u"porsesh"_qs, u"pasokh"_qs, u"pavaraghi"_qs};

// A question table a provider stores under a name of its own choosing (in whatever case), and what
// asking for it must find: how many records, and one value (record, field, text; no text: null).
struct NamedTable {
    QString stored;
    int records;
    int record;
    QVector<QPair<int, QVariant>> values;
};

// A provider under test: what it needs here and is missing (empty when nothing), how to make a
// Table1 of at least five questions, given a file path it may use (the place it returns is what
// opens it: that path, or a server's URI; empty when it could not), how to connect there, and how
// its messages name that place; the tables it stores under other names, and how to make them.
struct ContractProvider {
    QString name;
    std::function<QString()> missing;
    std::function<QString(const QString& file)> make;
    std::function<std::unique_ptr<DatabaseConnection>(const QString& place)> connect;
    std::function<QString(const QString& place)> named = [](const QString& place) { return place; };
    bool file = true;
    std::function<QString(const QString& file, const QString& stored)> makeNamed;
    QVector<NamedTable> namedTables;
    QString firstTitle;                // the kholase of the first record make() writes
    bool storesNul = true;             // a text may hold NUL characters (else a save is refused)
    bool keepsLoneSurrogates = false;  // stored as UTF-16 (else U+FFFD takes a lone surrogate's place)
    // What a refusal of a damaged file says, by damage: "empty", "text", "cut" (file providers).
    QMap<QString, QString> damaged{};
    // What another reader finds wrong in the database at that place; empty when it is sound.
    std::function<QString(const QString& place)> unsound = [](const QString&) { return QString(); };

    std::unique_ptr<TableProvider> open(const QString& place, const QString& table) const {
        return connect(place)->openTable(table);
    }
};

// One field of a record of the Access fixture, as its expected-values file gives it.
QString jetExpected(int record, int field) {
    QFile tsv(QStringLiteral(MAAREF_FIXTURES_DIR) + u"/jet4-table1.expected.tsv"_qs);
    if (!tsv.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(tsv.readAll()).split(u'\n').value(record).split(u'\t').value(field);
}

const std::vector<ContractProvider>& providers() {
    static const std::vector<ContractProvider> all{
        {u"SQLite"_qs,
         [] { return QString(); },
         [](const QString& path) {
             fixture::writeDatabase(path, fixture::rows(5));
             return path;
         },
         [](const QString& path) { return openDatabase(u"Data Source="_qs + path); },
         [](const QString& place) { return place; },
         true,
         // Stored in lower case, its fields in another order, one more field, and no key.
         [](const QString& path, const QString& stored) {
             fixture::writeDatabase(path, fixture::rows(2),
                                    u"CREATE TABLE %1 (pavaraghi TEXT, extra INTEGER, kholase TEXT, porsesh "
                                    u"TEXT, pasokh TEXT)"_qs.arg(stored));
             return path;
         },
         {{u"table1"_qs, 2, 1, {{2, u"t2"_qs}, {1, QVariant()}}}},
         u"t1"_qs,
         true,
         false,
         {{u"empty"_qs, u"empty"_qs},
          {u"text"_qs, u"neither SQLite 3 nor Access/Jet"_qs},
          {u"cut"_qs, u"oloom.mdb"_qs}},
         [](const QString& path) {
             const QString integrity = OtherProgram(path).integrity();
             return integrity == u"ok"_qs ? QString() : integrity;
         }},
        {u"Jet"_qs,
         [] { return fixture::jetfiles::missingPrerequisite(false); },
         [](const QString& path) {
             return fixture::jetfiles::copyFixture(u"jet4-table1.mdb"_qs, path) ? path : QString();
         },
         [](const QString& path) { return openJetDatabase(path); },
         [](const QString& place) { return place; },
         true,
         [](const QString& path, const QString& stored) {
             const QString fixture =
                 stored == u"Table1"_qs ? u"jet4-table1.mdb"_qs : u"jet4-no-table1.mdb"_qs;
             return fixture::jetfiles::copyFixture(fixture, path) ? path : QString();
         },
         {{u"Table1"_qs, 15, 8, {{3, jetExpected(8, 2)}}},
          {u"Questions"_qs, 15, 8, {{3, jetExpected(8, 2)}}}},
         jetExpected(0, 0),
         true,
         true,
         {{u"empty"_qs, u"the file is damaged or cut short"_qs},
          {u"text"_qs, u"it cannot be read as an Access database"_qs},
          {u"cut"_qs, u"the file is damaged or cut short"_qs}},
         [](const QString& path) {
             // The independent checker, where Java runs it.
             if (!fixture::jetfiles::checkerMissing().isEmpty())
                 return QString();
             const fixture::jetfiles::CheckerRun verify = fixture::jetfiles::runChecker({u"verify"_qs, path});
             return verify.exitCode == 0 ? QString() : QString::fromUtf8(verify.out + verify.err);
         }},
        {u"PostgreSQL"_qs,
         [] { return fixture::missingServerCluster(); },
         [](const QString&) { return fixture::freshServerTable(5); },
         [](const QString& uri) { return std::make_unique<ServerConnection>(uri); },
         [](const QString&) { return u"PostgreSQL server "_qs; },
         false,
         [](const QString&, const QString&) { return fixture::freshServerTable(5); },
         {{u"Table1"_qs, 5, 2, {{1, u"خلاصه 3"_qs}}}},
         u"خلاصه 1"_qs,
         false},
    };
    return all;
}

const ContractProvider& providerNamed(const QString& name) {
    for (const ContractProvider& p : providers())
        if (p.name == name)
            return p;
    qFatal("no provider named %s", qPrintable(name));
}

}  // namespace

class TestProviderContract : public QObject {
    Q_OBJECT
private slots:
    void tableNameAnyCase_data();
    void tableNameAnyCase();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void damagedFilesRefused_data();
    void damagedFilesRefused();
    void keysInParts_data();
    void keysInParts();
    void changedByAnotherProgram_data();
    void changedByAnotherProgram();
};

// What a provider needs and is missing fails the test; a developer may skip the Access files by
// hand (MAAREF_SKIP_ACCESS_TESTS=1), the test command never does.
#define REQUIRE_PROVIDER(format)                                                                             \
    do {                                                                                                     \
        if (const QString missing = (format).missing(); !missing.isEmpty()) {                                \
            if (fixture::jetfiles::skipAllowed() && (format).file)                                           \
                QSKIP(qPrintable(missing + u" (skipped: MAAREF_SKIP_ACCESS_TESTS=1)"_qs));                   \
            QFAIL(qPrintable(missing + u"; these tests need it (MAAREF_SKIP_ACCESS_TESTS=1 skips them on a " \
                                       u"developer's machine)"_qs));                                         \
        }                                                                                                    \
    } while (false)

void TestProviderContract::tableNameAnyCase_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<int>("table");  // which of the provider's named tables
    QTest::addColumn<QString>("asked");
    for (const ContractProvider& each : providers())
        for (int table = 0; table < each.namedTables.size(); ++table) {
            const QString stored = each.namedTables.at(table).stored;
            QString swapped = stored;
            for (QChar& c : swapped) c = c.isUpper() ? c.toLower() : c.toUpper();
            for (const QString& asked : {stored, stored.toLower(), stored.toUpper(), swapped})
                QTest::addRow("%s, stored %s, asked %s", qPrintable(each.name), qPrintable(stored),
                              qPrintable(asked))
                    << each.name << table << asked;
        }
}

void TestProviderContract::tableNameAnyCase() {
    QFETCH(QString, provider);
    QFETCH(int, table);
    QFETCH(QString, asked);
    fixture::Folder folder;
    const ContractProvider& format = providerNamed(provider);
    REQUIRE_PROVIDER(format);
    const NamedTable& named = format.namedTables.at(table);
    const QString place = format.makeNamed(folder.path(), named.stored);
    QVERIFY(!place.isEmpty());
    const auto connection = format.connect(place);
    if (format.file)
        QCOMPARE(connection->fileName(), place);
    const auto opened = connection->openTable(asked);
    QCOMPARE(opened->columns().size(), 5);
    const auto keys = opened->selectKeys(nullptr);
    QCOMPARE(keys.size(), size_t(named.records));
    const RecordValues values = opened->fetch(keys.at(size_t(named.record)));
    for (const auto& [field, value] : named.values) {
        if (value.isNull()) {
            QVERIFY(values.at(field).isNull());
        } else {
            QVERIFY(!value.toString().isEmpty());
            QCOMPARE(values.at(field).toString(), value.toString());
        }
    }
}

void TestProviderContract::valuesRoundTrip_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    const QString sql = u"'; DROP TABLE Table1; -- \" ' OR '1'='1"_qs;
    const QString nul = QString(u"before\0after"_qs);
    const QString bidi = u"\u202Eabc\u202C\u2067\u0641\u2069"_qs;
    const QString empty = QString::fromLatin1("");
    const QString longText(200000, u'\u0633');
    for (const ContractProvider& each : providers()) {
        const auto row = [&](const char* what, const QString& text, const QString& stored) {
            QTest::addRow("%s, %s", qPrintable(each.name), what) << each.name << text << stored;
        };
        row("quotes and sql", sql, sql);
        // Where a text cannot be stored whole, the save is refused (stored: empty) and the record
        // keeps what it held.
        row("nul inside", nul, each.storesNul ? nul : QString());
        const QString lone = u"a"_qs + QChar(0xDC00) + u"b"_qs;
        row("lone surrogate keeps its neighbours", lone, each.keepsLoneSurrogates ? lone : u"a\uFFFDb"_qs);
        row("bidi controls", bidi, bidi);
        row("empty, not null", empty, empty);
        row("long", longText, longText);
    }
}

void TestProviderContract::valuesRoundTrip() {
    QFETCH(QString, provider);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    fixture::Folder folder;
    const ContractProvider& format = providerNamed(provider);
    REQUIRE_PROVIDER(format);
    const QString place = format.make(folder.path());
    QVERIFY(!place.isEmpty());
    RowKey key = 0;
    {
        auto table = format.open(place, u"Table1"_qs);
        key = table->selectKeys(nullptr).front();
        const RecordValues original = table->fetch(key);
        RecordValues values = original;
        values[3] = text;
        if (stored.isEmpty() && !text.isEmpty()) {
            const QString error = fixture::errorOf([&] {
                table->update(key, original, values, {false, false, false, true, false});
            });
            QVERIFY2(error.startsWith(format.named(place)) &&
                         error.endsWith(u": the record cannot be saved: the text of pasokh holds a NUL "
                                        u"character, which the server cannot store"_qs),
                     qPrintable(error));
            stored = original.at(3).toString();
        } else {
            table->update(key, original, values, {false, false, false, true, false});
        }
        const RecordValues back = table->fetch(key);
        QCOMPARE(back.at(3).toString(), stored);
        QVERIFY(!back.at(3).isNull());
        QCOMPARE(back.at(1).toString(), format.firstTitle);
    }
    const RecordValues again = format.open(place, u"Table1"_qs)->fetch(key);
    QCOMPARE(again.at(3).toString(), stored);
    QVERIFY(!again.at(3).isNull());
    QCOMPARE(again.at(1).toString(), format.firstTitle);
    const QString problem = format.unsound(place);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestProviderContract::damagedFilesRefused_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("damage");  // "empty", "text", "cut"
    QTest::addColumn<int>("cutTo");       // bytes kept; -1: half the file
    for (const ContractProvider& each : providers()) {
        const auto row = [&](const char* what, const QString& damage, int cutTo) {
            QTest::addRow("%s, %s", qPrintable(each.name), what) << each.name << damage << cutTo;
        };
        row("empty file", u"empty"_qs, 0);
        row("text file", u"text"_qs, 0);
        row("cut to its header", u"cut"_qs, 100);
        row("cut to one page", u"cut"_qs, 4096);
        row("cut at half", u"cut"_qs, -1);
    }
}

void TestProviderContract::damagedFilesRefused() {
    QFETCH(QString, provider);
    QFETCH(QString, damage);
    QFETCH(int, cutTo);
    fixture::Folder folder;
    const ContractProvider& format = providerNamed(provider);
    if (!format.file)
        QSKIP("a server's tables are not files this program could find damaged");
    REQUIRE_PROVIDER(format);
    const QString path = format.make(folder.path());
    QVERIFY(!path.isEmpty());
    {
        // Long texts, so the file spans pages a cut can lose.
        auto table = format.open(path, u"Table1"_qs);
        const RowKey key = table->selectKeys(nullptr).front();
        const RecordValues original = table->fetch(key);
        RecordValues values = original;
        values[2] = QString(9000, u'q');
        values[3] = QString(9000, u'p');
        table->update(key, original, values, {false, false, true, true, false});
    }
    QByteArray bytes;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    if (damage == u"empty"_qs)
        bytes.clear();
    else if (damage == u"text"_qs)
        bytes = "just some notes\n";
    else
        bytes.truncate(cutTo < 0 ? bytes.size() / 2 : cutTo);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    const QByteArray before = sha256Of(path);
    fixture::StderrCapture capture;
    QString error;
    try {
        // A damaged file may open and fail only when its pages are read.
        auto table = format.open(path, u"Table1"_qs);
        for (RowKey key : table->selectKeys(nullptr)) table->fetch(key);
    } catch (const EOleException& e) {
        error = e.message();
    }
    const QByteArray printed = capture.text();
    QVERIFY2(printed.isEmpty(), printed.constData());
    QVERIFY2(!error.isEmpty(), "a damaged file opened");
    QVERIFY2(error.startsWith(path + u": "_qs), qPrintable(error));
    QVERIFY2(error.contains(format.damaged.value(damage)), qPrintable(error));
    QCOMPARE(sha256Of(path), before);
}

void TestProviderContract::keysInParts_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<int>("part");  // how many keys a part holds
    for (const ContractProvider& each : providers())
        for (int part : {1, 2, 3, 1000})
            QTest::addRow("%s, parts of %d", qPrintable(each.name), part) << each.name << part;
}

void TestProviderContract::keysInParts() {
    QFETCH(QString, provider);
    QFETCH(int, part);
    fixture::Folder folder;
    const ContractProvider& format = providerNamed(provider);
    REQUIRE_PROVIDER(format);
    const QString place = format.make(folder.path());
    QVERIFY(!place.isEmpty());
    const auto table = format.open(place, u"Table1"_qs);
    QVERIFY(table->listsKeysInParts());
    // The second and the last record deleted: a gap inside and a new end.
    std::vector<RowKey> all = table->selectKeys(nullptr);
    QVERIFY(all.size() >= 5);
    for (const RowKey gone : {all.at(1), all.back()}) table->remove(gone, table->fetch(gone));
    all.erase(all.begin() + 1);
    all.pop_back();
    QCOMPARE(table->selectKeys(nullptr), all);

    std::vector<RowKey> forward;
    for (std::vector<RowKey> next = table->keysAfter(std::nullopt, size_t(part)); !next.empty();
         next = table->keysAfter(forward.back(), size_t(part))) {
        QVERIFY(next.size() <= size_t(part));
        forward.insert(forward.end(), next.begin(), next.end());
        QVERIFY(forward.size() <= all.size());
    }
    QCOMPARE(forward, all);

    std::vector<RowKey> backward;
    for (std::vector<RowKey> next = table->keysBefore(std::nullopt, size_t(part)); !next.empty();
         next = table->keysBefore(backward.back(), size_t(part))) {
        QVERIFY(next.size() <= size_t(part));
        backward.insert(backward.end(), next.begin(), next.end());
        QVERIFY(backward.size() <= all.size());
    }
    QCOMPARE(backward, std::vector<RowKey>(all.rbegin(), all.rend()));
    QCOMPARE(table->lastKey(), std::optional<RowKey>(all.back()));
    // Around the gap: after the first record comes the third, before the third the first.
    QCOMPARE(table->keysAfter(all.at(0), 1), std::vector<RowKey>{all.at(1)});
    QCOMPARE(table->keysBefore(all.at(1), 5), std::vector<RowKey>{all.at(0)});
}

void TestProviderContract::changedByAnotherProgram_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<int>("theirField");  // the field the other program changed, or -1: deleted it
    QTest::addColumn<int>("myField");     // the field this program saves, or -1: deletes the record
    for (const ContractProvider& each : providers())
        for (int theirs : {1, 2, 3, 4, -1})
            for (int mine : {1, 3, 4, -1}) {
                const QString what = theirs < 0 ? u"deleted"_qs : u"changed "_qs + kFields.at(theirs);
                const QString action = mine < 0 ? u"delete"_qs : u"save "_qs + kFields.at(mine);
                QTest::addRow("%s, %s, %s", qPrintable(each.name), qPrintable(what), qPrintable(action))
                    << each.name << theirs << mine;
            }
}

void TestProviderContract::changedByAnotherProgram() {
    QFETCH(QString, provider);
    QFETCH(int, theirField);
    QFETCH(int, myField);
    fixture::Folder folder;
    const ContractProvider& format = providerNamed(provider);
    REQUIRE_PROVIDER(format);
    const QString path = format.make(folder.path());
    QVERIFY(!path.isEmpty());
    const auto open = [&] { return format.open(path, u"Table1"_qs); };
    const auto mine = open();
    const RowKey key = mine->selectKeys(nullptr).at(2);
    const RecordValues read = mine->fetch(key);
    const QString theirText = u"نوشته برنامه دیگر"_qs;
    {
        // The other program: a second connection to the file.
        const auto theirs = open();
        if (theirField < 0) {
            theirs->remove(key, theirs->fetch(key));
        } else {
            RecordValues values = theirs->fetch(key);
            values[theirField] = theirText;
            QVector<bool> changed(values.size(), false);
            changed[theirField] = true;
            theirs->update(key, theirs->fetch(key), values, changed);
        }
    }
    const QByteArray bytes = format.file ? sha256Of(path) : QByteArray();
    const QString reason = theirField < 0 ? u"deleted"_qs : u"changed"_qs;
    try {
        if (myField < 0) {
            mine->remove(key, read);
        } else {
            RecordValues values = read;
            values[myField] = u"نوشته من"_qs;
            QVector<bool> changed(values.size(), false);
            changed[myField] = true;
            mine->update(key, read, values, changed);
        }
        QFAIL("a record changed by another program since it was read was written over");
    } catch (const EOleException& e) {
        const QString why =
            u": the record cannot be %1: it was %2 by another program since it was read"_qs.arg(
                myField < 0 ? u"deleted"_qs : u"saved"_qs, reason);
        QVERIFY2(e.message().startsWith(format.named(path)) && e.message().endsWith(why),
                 qPrintable(e.message()));
        if (format.file)
            QCOMPARE(e.message(), format.named(path) + why);
    }
    if (format.file)
        QCOMPARE(sha256Of(path), bytes);
    if (theirField >= 0)
        QCOMPARE(mine->fetch(key).at(theirField).toString(), theirText);
}

QTEST_GUILESS_MAIN(TestProviderContract)
#include "tst_providercontract.moc"
