// SPDX-License-Identifier: GPL-3.0-or-later
// A record another program changed or deleted since this one read it, for every provider: a save
// of any field and a delete are refused with the same message, and nothing is written, whichever
// field the other program changed.
#include "Exception.h"
#include "JetDatabase.h"
#include "JetFixture.h"
#include "Provider.h"
#include "SqliteFixture.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace maaref;
using fixture::OtherProgram;

namespace {

// An unreadable or missing file gives an empty array rather than a failure.
QByteArray sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Indexes into RecordValues follow this order: 0 is ID and 3 is pasokh.
const QStringList kFields{u"ID"_qs, u"kholase"_qs, u"porsesh"_qs, u"pasokh"_qs, u"pavaraghi"_qs};

}  // namespace

class TestStaleRecords : public QObject {
    Q_OBJECT
private slots:
    void refused_data();
    void refused();
};

// 2 providers × 5 changes by the other program × 4 actions of this one gives 40 rows. ID (index 0)
// is never among them.
void TestStaleRecords::refused_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<int>("theirField");  // the field the other program changed, or -1: deleted it
    QTest::addColumn<int>("myField");     // the field this program saves, or -1: deletes the record
    for (const QString& provider : {u"SQLite"_qs, u"Jet"_qs})
        for (int theirs : {1, 2, 3, 4, -1})
            for (int mine : {1, 3, 4, -1}) {
                const QString what = theirs < 0 ? u"deleted"_qs : u"changed "_qs + kFields.at(theirs);
                const QString action = mine < 0 ? u"delete"_qs : u"save "_qs + kFields.at(mine);
                // A row name reads, for example, "Jet, changed porsesh, save pasokh".
                QTest::addRow("%s, %s, %s", qPrintable(provider), qPrintable(what), qPrintable(action))
                    << provider << theirs << mine;
            }
}

void TestStaleRecords::refused() {
    QFETCH(QString, provider);
    QFETCH(int, theirField);
    QFETCH(int, myField);
    fixture::Folder folder;
    const QString path = folder.path();
    const bool jet = provider == u"Jet"_qs;
    if (jet) {
        JETFIXTURE_REQUIRE(false);
        QVERIFY(jetfixture::copyFixture(u"jet4-table1.mdb"_qs, path));
    } else {
        fixture::writeDatabase(path, fixture::rows(5));
    }
    // Each call opens a separate connection and table, so mine and theirs act on the file
    // independently.
    const auto open = [&] {
        return jet ? openJetDatabase(path)->openTable(u"Table1"_qs)
                   : openDatabase(fixture::kConnectionString)->openTable(u"Table1"_qs);
    };
    const auto mine = open();
    // The third record is read before the other program acts, so read holds the stale values.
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
            // A fresh fetch is passed as the original values, so the other program's own write is
            // not refused as stale.
            theirs->update(key, theirs->fetch(key), values, changed);
        }
    }
    // The hash is taken after the other program's write and before this one's attempt, so the
    // check below shows the refused call wrote nothing.
    const QByteArray bytes = sha256Of(path);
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
        // For example, theirField -1 and myField 3 expect "<path>: the record cannot be saved: it
        // was deleted by another program since it was read".
        QCOMPARE(e.message(),
                 u"%1: the record cannot be %2: it was %3 by another program since it was read"_qs.arg(
                     path, myField < 0 ? u"deleted"_qs : u"saved"_qs, reason));
    }
    QCOMPARE(sha256Of(path), bytes);
    // A fresh fetch through the stale table must show the other program's text, so its write still
    // stands.
    if (theirField >= 0)
        QCOMPARE(mine->fetch(key).at(theirField).toString(), theirText);
}

QTEST_GUILESS_MAIN(TestStaleRecords)
#include "tst_stalerecords.moc"
