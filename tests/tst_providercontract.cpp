// SPDX-License-Identifier: GPL-3.0-or-later
// What every provider promises (Provider.h), checked on each: one test class, one list of
// providers (a new one adds itself with one entry in providers()), each case run on every provider.
//  - changedByAnotherProgram: a record another program changed or deleted since this one read it:
//    a save of any field and a delete are refused with the same message, and nothing is written,
//    whichever field the other program changed.
#include "Exception.h"
#include "JetDatabase.h"
#include "JetFixture.h"
#include "Provider.h"
#include "ServerConnection.h"
#include "ServerFixture.h"
#include "SqliteFixture.h"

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

// A provider under test: what it needs here and is missing (empty when nothing), how to make a
// Table1 of at least five questions, given a file path it may use (the place it returns is what
// opens it: that path, or a server's URI; empty when it could not), how to open a table there, and how its
// messages name that place.
struct ContractProvider {
    QString name;
    std::function<QString()> missing;
    std::function<QString(const QString& file)> make;
    std::function<std::unique_ptr<TableProvider>(const QString& place, const QString& table)> open;
    std::function<QString(const QString& place)> named = [](const QString& place) { return place; };
    bool file = true;
};

const std::vector<ContractProvider>& providers() {
    static const std::vector<ContractProvider> all{
        {u"SQLite"_qs, [] { return QString(); },
         [](const QString& path) {
             fixture::writeDatabase(path, fixture::rows(5));
             return path;
         },
         [](const QString& path, const QString& table) {
             return openDatabase(u"Data Source="_qs + path)->openTable(table);
         }},
        {u"Jet"_qs, [] { return fixture::jetfiles::missingPrerequisite(false); },
         [](const QString& path) {
             return fixture::jetfiles::copyFixture(u"jet4-table1.mdb"_qs, path) ? path : QString();
         },
         [](const QString& path, const QString& table) { return openJetDatabase(path)->openTable(table); }},
        {u"PostgreSQL"_qs, [] { return fixture::missingServerCluster(); },
         [](const QString&) { return fixture::freshServerTable(5); },
         [](const QString& uri, const QString& table) { return ServerConnection(uri).openTable(table); },
         [](const QString&) { return u"PostgreSQL server "_qs; }, false},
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
    void changedByAnotherProgram_data();
    void changedByAnotherProgram();
};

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
    // What a format's files need and is missing fails the test; a developer may skip the Access
    // files by hand (MAAREF_SKIP_ACCESS_TESTS=1), the test command never does.
    if (const QString missing = format.missing(); !missing.isEmpty()) {
        if (fixture::jetfiles::skipAllowed() && format.file)
            QSKIP(qPrintable(missing + u" (skipped: MAAREF_SKIP_ACCESS_TESTS=1)"_qs));
        QFAIL(qPrintable(missing + u"; these tests need it (MAAREF_SKIP_ACCESS_TESTS=1 skips them on a "
                                   u"developer's machine)"_qs));
    }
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
