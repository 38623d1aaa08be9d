// SPDX-License-Identifier: GPL-3.0-or-later
// The PostgreSQL provider against a real server (the private cluster of tests/server/pgcluster.sh):
// keyset reads, edits checked by row version, a server stopped under an open table, read-only roles,
// tables and replicas, the start-up errors, the password prompt, and the folded search compared
// with TextMatcher.
#include "DatabaseFile.h"
#include "Exception.h"
#include "FilterExpression.h"
#include "PasswordDialog.h"
#include "ServerConnection.h"
#include "ServerFixture.h"
#include "ServerFold.h"
#include "ServerLogin.h"
#include "ServerTable.h"
#include "TextMatcher.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

using namespace maaref;
using fixture::ServerCluster;

namespace {

// The ServerConnection is a local that is gone when this returns; the tests go on using the table
// it opened.
std::unique_ptr<TableProvider> openTable(const QString& uri) {
    ServerConnection connection(uri);
    return connection.openTable(QStringLiteral("Table1"));
}

// Returns the message of a thrown Exception, or an empty string when the action returns normally,
// so an empty result means success; exceptions of any other type pass through.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& error) {
        return error.message();
    }
    return {};
}

// Counts progress reports and asks for a stop from the report numbered stopAfterProgress on; with
// 2, stopRequested is false after zero or one report and true after the second.
struct Control : SearchControl {
    int stopAfterProgress = -1;  // stop once this many progress reports came; -1: never
    mutable int reports = 0;
    bool stopRequested() const override { return stopAfterProgress >= 0 && reports >= stopAfterProgress; }
    void progress(qint64, qint64) override { ++reports; }
};

// Builds the filter text "field like 'pattern'", doubling each single quote so that a pattern
// holding one stays inside the literal, parses it against the table's columns and runs it as a
// separate search.
std::vector<RowKey> search(TableProvider& table, const QString& field, const QString& pattern,
                           Control control = {}) {
    QString quoted = pattern;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    const FilterExpression filter =
        FilterExpression::parse(QStringLiteral("%1 like '%2'").arg(field, quoted), table.columns());
    return table.searchApart(filter)->run(control);
}

// What a file's search finds among `rows` (key, text): TextMatcher on every text.
std::vector<RowKey> matcherFinds(const QVector<QPair<RowKey, QString>>& rows, const QString& pattern) {
    const TextMatcher matcher(pattern);
    std::vector<RowKey> keys;
    for (const auto& [key, text] : rows)
        if (matcher.matches(text))
            keys.push_back(key);
    return keys;
}

// Takes the decoded query and keeps what follows "search_path=" up to the next '&'; for
// "...?a=b&search_path=s5&c=d" that is "s5", and a URI without search_path gives an empty string.
QString schemaOf(const QString& uri) {
    const QString query = QUrl(uri).query(QUrl::FullyDecoded);
    return query.section(QStringLiteral("search_path="), 1).section(u'&', 0, 0);
}

// Loads `texts` as the pasokh of a fresh table; returns the URI and the rows' keys with their texts.
QString tableOfTexts(const ServerCluster& cluster, const QStringList& texts,
                     QVector<QPair<RowKey, QString>>& rows) {
    // The table starts empty, so the keys that insert returns belong only to `texts`, in their
    // order.
    const QString uri = fixture::freshServerTable(0);
    auto table = openTable(uri);
    const int pasokh = 2 + 1;  // id, kholase, porsesh, pasokh
    // Only pasokh is flagged as changed, so each insert writes that one column and leaves the
    // others at the null values of a fresh RecordValues.
    QVector<bool> changed(table->columns().size());
    changed[pasokh] = true;
    RecordValues values(table->columns().size());
    for (const QString& text : texts) {
        values[pasokh] = text;
        rows.append({table->insert(values, changed), text});
    }
    Q_UNUSED(cluster);
    return uri;
}

}  // namespace

// How foldingCasesAsOnAFile readies the table before searching: nothing at all, a hand-made index
// on the folding function, or prepareServer's folded copies.
enum class Preparation { None, FunctionIndex, FoldedCopies };
Q_DECLARE_METATYPE(Preparation)

class TestServerProvider : public QObject {
    Q_OBJECT
    std::optional<ServerCluster> cluster_;

private slots:
    void initTestCase();
    void readsInKeyOrderFromBothEnds();
    void editsInsertsAndDeletes();
    void openedByTheConnectionString();
    void otherUsersChangeIsRefused_data();
    void otherUsersChangeIsRefused();
    void postFoundAlreadyStoredIsSaved();
    void serverStoppedAndStartedWhileOpen();
    void readOnlyTables_data();
    void readOnlyTables();
    void startUpErrors_data();
    void startUpErrors();
    void passwordPrompt();
    void prepareServerSaysWhatItCannotDo();
    void foldingCasesAsOnAFile_data();
    void foldingCasesAsOnAFile();
    void randomSearchesAsTheMatcher();
    void searchIsCancelled();
};

// Without a cluster from the environment, QSKIP in initTestCase skips every test of this class.
void TestServerProvider::initTestCase() {
    cluster_ = ServerCluster::fromEnvironment();
    if (!cluster_)
        QSKIP("no PostgreSQL test cluster: run through ctest, whose fixture starts one");
}

void TestServerProvider::readsInKeyOrderFromBothEnds() {
    // Deleting every id divisible by 7 leaves gaps, so the keyset reads below must step over
    // missing keys.
    const QString uri = fixture::freshServerTable(2500);
    const QString schema = schemaOf(uri);
    cluster_->sql(QStringLiteral("DELETE FROM %1.\"Table1\" WHERE id % 7 = 0").arg(schema));
    auto table = openTable(uri);
    QVERIFY(table->updatable());
    QVERIFY(table->listsKeysInParts());
    std::vector<RowKey> expected;
    for (RowKey k = 1; k <= 2500; ++k)
        if (k % 7 != 0)
            expected.push_back(k);
    // Keys are read from the start in rising order, 1000 at first, and then 5 more after the last
    // key of that batch.
    std::vector<RowKey> first = table->keysAfter(std::nullopt, 1000);
    QCOMPARE(first, std::vector<RowKey>(expected.begin(), expected.begin() + 1000));
    std::vector<RowKey> next = table->keysAfter(first.back(), 5);
    QCOMPARE(next, std::vector<RowKey>(expected.begin() + 1000, expected.begin() + 1005));
    // Reading from the end goes downward; 2499 is 7 × 357 and was deleted, so the three last keys
    // are 2500, 2498 and 2497.
    std::vector<RowKey> last = table->keysBefore(std::nullopt, 3);
    QCOMPARE(last, (std::vector<RowKey>{2500, 2498, 2497}));
    QCOMPARE(table->keysBefore(2497, 2), (std::vector<RowKey>{2496, 2495}));
    QCOMPARE(table->lastKey(), std::optional<RowKey>(2500));
    QCOMPARE(table->selectKeys(nullptr), expected);
    const RecordValues row = table->fetch(12);
    QCOMPARE(row.value(0).toLongLong(), 12);
    QCOMPARE(row.value(3).toString(), QStringLiteral("پاسخ 12"));
    // A deleted key does not throw; it gives a record whose first value is null.
    QVERIFY(table->fetch(14).value(0).isNull());  // deleted: reads as empty
}

void TestServerProvider::editsInsertsAndDeletes() {
    const QString uri = fixture::freshServerTable(3);
    auto table = openTable(uri);
    // A second table on the same URI sees each change the first commits as soon as the call
    // returns.
    auto other = openTable(uri);
    const RecordValues original = table->fetch(2);
    RecordValues values = original;
    // Semicolons, SQL words and both kinds of quote in a value must come back exactly as typed.
    values[3] = QStringLiteral("پاسخ تازه; DROP TABLE x; '\"");
    // update takes the key, the values as read, the new values and one changed flag per column;
    // only pasokh is flagged here.
    table->update(2, original, values, {false, false, false, true, false});
    QCOMPARE(other->fetch(2).value(3).toString(), values.value(3).toString());
    // A second edit of the same record, from what the first left.
    RecordValues again = values;
    again[1] = QVariant();
    table->update(2, values, again, {false, true, false, false, false});
    QVERIFY(other->fetch(2).value(1).isNull());

    RecordValues fresh(5);
    fresh[2] = QStringLiteral("پرسش نو");
    // The new key is 4, one past the three existing rows, and it is the last key read from the
    // end.
    const RowKey added = table->insert(fresh, {false, false, true, false, false});
    QCOMPARE(added, 4);
    QCOMPARE(other->fetch(added).value(2).toString(), QStringLiteral("پرسش نو"));
    QCOMPARE(other->keysBefore(std::nullopt, 1), std::vector<RowKey>{4});

    table->remove(1, table->fetch(1));
    QVERIFY(other->fetch(1).value(0).isNull());
    QCOMPARE(other->selectKeys(nullptr), (std::vector<RowKey>{2, 3, 4}));
}

void TestServerProvider::openedByTheConnectionString() {
    const QString uri = fixture::freshServerTable(2);
    // With a server URI set, the file-style connection string below is opened on the server
    // instead; the guard clears the setting even if a check fails first.
    setDatabaseFile(uri);
    const auto reset = qScopeGuard([] { setDatabaseFile(QString()); });
    auto connection = openDatabase(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=oloom.mdb;Persist Security Info=False"));
    // The table is found by its name in lower case as well.
    QVERIFY(connection->fileName().contains(QLatin1String("database maaref")));
    QCOMPARE(connection->openTable(QStringLiteral("table1"))->selectKeys(nullptr),
             (std::vector<RowKey>{1, 2}));
}

// Each of the four combinations of what another program did and what this one attempts, and one
// more row where this table never read row 1 itself.
void TestServerProvider::otherUsersChangeIsRefused_data() {
    QTest::addColumn<bool>("otherDeletes");
    QTest::addColumn<bool>("weDelete");
    QTest::addColumn<bool>("versionKnown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("changed, then saved")
        << false << false << true << "cannot be saved: it was changed by another program";
    QTest::newRow("changed, then deleted")
        << false << true << true << "cannot be deleted: it was changed by another program";
    QTest::newRow("deleted, then saved")
        << true << false << true << "cannot be saved: it was deleted by another program";
    QTest::newRow("deleted, then deleted")
        << true << true << true << "cannot be deleted: it was deleted by another program";
    QTest::newRow("changed, version not read here")
        << false << false << false << "cannot be saved: it was changed by another program";
}

void TestServerProvider::otherUsersChangeIsRefused() {
    QFETCH(bool, otherDeletes);
    QFETCH(bool, weDelete);
    QFETCH(bool, versionKnown);
    QFETCH(QString, expected);
    const QString uri = fixture::freshServerTable(2);
    auto mine = openTable(uri);
    auto theirs = openTable(uri);
    auto reader = openTable(uri);
    // When versionKnown is false, the values come from the reader table, so mine has not fetched
    // row 1 before its refused change.
    const RecordValues original = versionKnown ? mine->fetch(1) : reader->fetch(1);
    const RecordValues theirsRead = theirs->fetch(1);
    if (otherDeletes) {
        theirs->remove(1, theirsRead);
    } else {
        RecordValues changed = theirsRead;
        changed[3] = QStringLiteral("their answer");
        theirs->update(1, theirsRead, changed, {false, false, false, true, false});
    }
    RecordValues typed = original;
    typed[3] = QStringLiteral("my answer");
    const QString error = errorOf([&] {
        if (weDelete)
            mine->remove(1, original);
        else
            mine->update(1, original, typed, {false, false, false, true, false});
    });
    // The message names both the refused action and what the other program did, after the
    // "PostgreSQL server " prefix.
    QVERIFY2(error.contains(expected), qPrintable(error));
    QVERIFY2(error.startsWith(QLatin1String("PostgreSQL server ")), qPrintable(error));
    // The refused action wrote nothing: a third table sees the other program's state.
    const RecordValues now = reader->fetch(1);
    if (otherDeletes)
        QVERIFY(now.value(0).isNull());
    else
        QCOMPARE(now.value(3).toString(), QStringLiteral("their answer"));
    // Read again, the record can be changed.
    if (!otherDeletes) {
        // Once mine reads the row again, the same edit goes through.
        const RecordValues fresh = mine->fetch(1);
        RecordValues retyped = fresh;
        retyped[3] = QStringLiteral("my answer");
        mine->update(1, fresh, retyped, {false, false, false, true, false});
        QCOMPARE(reader->fetch(1).value(3).toString(), QStringLiteral("my answer"));
    }
}

// A post whose answer was lost after the server committed it is repeated: the row holds what the
// user typed, so the repeat is no refusal.
void TestServerProvider::postFoundAlreadyStoredIsSaved() {
    // The other table stores exactly what mine is about to post, so mine's update from its older
    // read finds the row already holding its values and succeeds.
    const QString uri = fixture::freshServerTable(2);
    auto mine = openTable(uri);
    auto theirs = openTable(uri);
    const RecordValues original = mine->fetch(2);
    RecordValues typed = original;
    typed[3] = QStringLiteral("the same words");
    theirs->update(2, theirs->fetch(2), typed, {false, false, false, true, false});
    mine->update(2, original, typed, {false, false, false, true, false});
    // Another field changed as well is another user's change all the same.
    RecordValues more = typed;
    more[1] = QStringLiteral("their title");
    theirs->update(2, theirs->fetch(2), more, {false, true, false, false, false});
    RecordValues again = typed;
    again[3] = QStringLiteral("the same words");
    const QString error = errorOf([&] {
        mine->update(2, original, again, {false, false, false, true, false});
    });
    QVERIFY2(error.contains(QLatin1String("it was changed by another program")), qPrintable(error));
}

void TestServerProvider::serverStoppedAndStartedWhileOpen() {
    const QString uri = fixture::freshServerTable(50);
    auto table = openTable(uri);
    const RecordValues original = table->fetch(7);
    // The guard starts the server again if the test ends early, and it is dismissed once the
    // server is started below.
    QVERIFY(cluster_->control(QStringLiteral("stop")));
    auto restart = qScopeGuard([this] { cluster_->control(QStringLiteral("start")); });
    // Either message is accepted, since the failure may show as a dropped connection or as a new
    // connection finding no server.
    const QString moved = errorOf([&] { table->keysAfter(RowKey(10), 20); });
    QVERIFY2(moved.startsWith(QLatin1String("PostgreSQL server ")) &&
                 (moved.contains(QLatin1String("connection to the server was lost")) ||
                  moved.contains(QLatin1String("no server is listening"))),
             qPrintable(moved));
    RecordValues typed = original;
    typed[3] = QStringLiteral("typed while the server was away");
    const QString posted = errorOf([&] {
        table->update(7, original, typed, {false, false, false, true, false});
    });
    // Posting attempts a new connection: a socket URI finds no server listening and a TCP one is
    // refused.
    QVERIFY2(
        posted.contains(QLatin1String("no server is listening")) || posted.contains(QLatin1String("refused")),
        qPrintable(posted));
    const QString searched =
        errorOf([&] { search(*table, QStringLiteral("pasokh"), QStringLiteral("%پاسخ%")); });
    QVERIFY2(!searched.isEmpty(), "a search without a server fails with a message");

    QVERIFY(cluster_->control(QStringLiteral("start")));
    restart.dismiss();
    // The next action connects again; the post that failed wrote nothing.
    QCOMPARE(table->fetch(7), original);
    table->update(7, original, typed, {false, false, false, true, false});
    QCOMPARE(openTable(uri)->fetch(7).value(3).toString(), typed.value(3).toString());
    // Only row 7 holds the word typed during the outage, so the search over the reconnected table
    // finds that row alone.
    QCOMPARE(search(*table, QStringLiteral("pasokh"), QStringLiteral("%away%")), std::vector<RowKey>{7});
}

// Each row names a setup that leaves the table read-only and words its whyReadOnly text must
// contain.
void TestServerProvider::readOnlyTables_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a role that may only read") << "reader"
                                               << "lacks the UPDATE, INSERT, DELETE rights";
    QTest::newRow("a role that may not delete") << "no delete"
                                                << "lacks the DELETE right on table Table1";
    QTest::newRow("no primary key") << "no key"
                                    << "has no primary key";
    QTest::newRow("a key of text") << "text key"
                                   << "is not one whole-number column";
    QTest::newRow("a hot standby") << "standby"
                                   << "is a read replica (a hot standby)";
}

void TestServerProvider::readOnlyTables() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString uri = fixture::freshServerTable(30);
    const QString schema = schemaOf(uri);
    const QString table1 = schema + QStringLiteral(".\"Table1\"");
    // The reader role gets SELECT alone, or SELECT with UPDATE and INSERT for the "no delete" row,
    // and the table is then opened as that role.
    if (kind == u"reader" || kind == u"no delete") {
        cluster_->sql(
            QStringLiteral("GRANT SELECT%1 ON %2 TO maaref_reader")
                .arg(kind == u"no delete" ? QStringLiteral(", UPDATE, INSERT") : QString(), table1));
        uri = cluster_->uri(schema, QStringLiteral("maaref_reader"));
    } else if (kind == u"no key") {
        cluster_->sql(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT \"Table1_pkey\"").arg(table1));
    } else if (kind == u"text key") {
        // The primary key moves to the text column kholase, so the key is no longer one
        // whole-number column.
        cluster_->sql(
            QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT \"Table1_pkey\"; ALTER TABLE %1 ADD PRIMARY KEY "
                           "(kholase)")
                .arg(table1));
    } else if (kind == u"standby") {
        // The standby may not have the freshly created table yet, so opening is retried every 50
        // ms for up to 20 s.
        uri = cluster_->uri(schema, QStringLiteral("postgres"), cluster_->standbyPort);
        // The replica shows the table once it has replayed its creation.
        QElapsedTimer waited;
        waited.start();
        while (!errorOf([&] { openTable(uri); }).isEmpty() && waited.elapsed() < 20000) QThread::msleep(50);
    }
    auto table = openTable(uri);
    QVERIFY(!table->updatable());
    QVERIFY2(table->whyReadOnly().startsWith(QLatin1String("PostgreSQL server ")),
             qPrintable(table->whyReadOnly()));
    QVERIFY2(table->whyReadOnly().contains(reason), qPrintable(table->whyReadOnly()));
    // The rows are read all the same, in table order.
    const std::vector<RowKey> keys = table->selectKeys(nullptr);
    QCOMPARE(keys.size(), size_t(30));
    QVERIFY(table->fetch(keys.front()).value(2).toString().startsWith(QStringLiteral("پرسش")));
    QCOMPARE(search(*table, QStringLiteral("porsesh"), QStringLiteral("%پرسش 17%")).size(), size_t(1));
    // Every change is refused with the reason; nothing is written.
    const RecordValues original = table->fetch(keys.front());
    RecordValues typed = original;
    typed[3] = QStringLiteral("changed");
    const QString error = errorOf([&] {
        table->update(keys.front(), original, typed, {false, false, false, true, false});
    });
    QVERIFY2(error.contains(reason), qPrintable(error));
    // The row is unchanged after the refused update.
    QCOMPARE(table->fetch(keys.front()), original);
}

void TestServerProvider::startUpErrors_data() {
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("cause");
    // The data function reads the cluster from the environment itself; without one it adds no
    // rows.
    const auto c = ServerCluster::fromEnvironment();
    if (!c)
        return;
    const QString empty = fixture::freshServerTable(0);
    const QString schema = schemaOf(empty);
    // The schema named with "_none" is empty, so the connection succeeds but Table1 is not found.
    c->sql(QStringLiteral("CREATE SCHEMA %1_none").arg(schema));
    // Port 1 on the loopback address has nothing listening, so TCP refuses.
    QTest::newRow("refused") << QStringLiteral("postgresql://127.0.0.1:1/maaref")
                             << "the server refused the connection";
    // The socket URI with port 1 points at a socket with no server behind it.
    QTest::newRow("no server on the socket")
        << c->uri(schema, QStringLiteral("postgres"), 1) << "no server is listening on that socket";
    QTest::newRow("no such database")
        << QString(c->uri(schema)).replace(QLatin1String("/maaref?"), QLatin1String("/nosuchdb?"))
        << "no such database on the server";
    QTest::newRow("no such role") << c->uri(schema, QStringLiteral("nobody_here")) << "authentication failed";
    QTest::newRow("no such table") << c->uri(schema + QStringLiteral("_none"))
                                   << "the database has no table named Table1";
    // Over TCP the writer role must give a password; with no prompt set at the start of the test,
    // none can be given.
    QTest::newRow("a password needed, none found") << c->tcpUri(schema, QStringLiteral("maaref_writer"))
                                                   << "the server asks for a password and none was given";
    QTest::newRow("TLS required, the server has none")
        << c->tcpUri(schema, QStringLiteral("maaref_writer")) + QStringLiteral("&sslmode=require")
        << "the secure connection (TLS) failed";
}

void TestServerProvider::startUpErrors() {
    QFETCH(QString, uri);
    QFETCH(QString, cause);
    // An empty prompt means nothing can ask for a password, so each error comes straight from the
    // first attempt.
    ServerLogin::setPrompt({});
    const QString error = errorOf([&] { openTable(uri); });
    QVERIFY2(error.contains(cause), qPrintable(error));
    QVERIFY2(error.startsWith(QLatin1String("PostgreSQL server ")), qPrintable(error));
}

void TestServerProvider::passwordPrompt() {
    const QString uri = fixture::freshServerTable(3);
    const QString schema = schemaOf(uri);
    cluster_->sql(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA %1 TO maaref_writer; "
                                 "GRANT ALL ON ALL SEQUENCES IN SCHEMA %1 TO maaref_writer")
                      .arg(schema));
    // The TCP URI of the writer role, which must log in with a password.
    const QString tcp = cluster_->tcpUri(schema, QStringLiteral("maaref_writer"));
    QStringList asked;
    QString answer = QStringLiteral("wrong-secret-42");
    // The window's dialog, answered through its hook.
    PasswordDialog::install();
    PasswordDialog::setHook([&](const PasswordRequest& request) -> std::optional<QString> {
        asked << request.server + QLatin1Char('|') + request.user;
        return answer;
    });
    const auto reset = qScopeGuard([] {
        PasswordDialog::setHook({});
        ServerLogin::setPrompt({});
    });
    // A wrong password ends in an authentication error whose text must not hold the password.
    const QString error = errorOf([&] { openTable(tcp); });
    QVERIFY2(error.contains(QLatin1String("authentication failed: wrong user name or password")),
             qPrintable(error));
    QVERIFY(!error.contains(answer));
    // The first attempt asked once, naming the server by address, port and database, together with
    // the user.
    QCOMPARE(asked,
             QStringList{QStringLiteral("PostgreSQL server 127.0.0.1:%1, database maaref|maaref_writer")
                             .arg(cluster_->port)});

    answer = QStringLiteral("writer-secret-7");
    // The connection's display name holds no password either.
    ServerConnection connection(tcp);
    QVERIFY(!connection.fileName().contains(answer));
    auto table = connection.openTable(QStringLiteral("Table1"));
    QVERIFY(table->updatable());
    // A search connects on its own with the same login, without asking again.
    QCOMPARE(search(*table, QStringLiteral("pasokh"), QStringLiteral("%پاسخ 2%")), std::vector<RowKey>{2});
    // Two requests in all: the failed attempt and this connection; the search's own connection
    // reused the login.
    QCOMPARE(asked.size(), 2);
    // The declined prompt is an authentication error.
    PasswordDialog::setHook([](const PasswordRequest&) -> std::optional<QString> { return std::nullopt; });
    QVERIFY(errorOf([&] { openTable(tcp); }).contains(QLatin1String("none was given")));
}

// The reader role may only select, so prepareServer fails and reports at least one step as "not
// done:".
void TestServerProvider::prepareServerSaysWhatItCannotDo() {
    const QString uri = fixture::freshServerTable(10);
    const QString schema = schemaOf(uri);
    cluster_->sql(QStringLiteral("GRANT SELECT ON %1.\"Table1\" TO maaref_reader").arg(schema));
    QStringList report;
    QVERIFY(!prepareServer(cluster_->uri(schema, QStringLiteral("maaref_reader")), QStringLiteral("Table1"),
                           report));
    QVERIFY2(report.join(u'\n').contains(QLatin1String("not done:")), qPrintable(report.join(u'\n')));
    report.clear();
    // The owner succeeds with four search index steps; a second run reports all four as already
    // there.
    QVERIFY2(prepareServer(uri, QStringLiteral("Table1"), report), qPrintable(report.join(u'\n')));
    QCOMPARE(report.filter(QStringLiteral("search index")).size(), 4);
    report.clear();
    QVERIFY(prepareServer(uri, QStringLiteral("Table1"), report));
    QCOMPARE(report.filter(QStringLiteral("already there: the search index")).size(), 4);
    auto table = openTable(uri);
    auto* server = dynamic_cast<ServerTable*>(table.get());
    // Column 3 is pasokh; it has both the index on the folding function and the index on its
    // folded copy.
    QVERIFY(server && server->hasFoldIndex(3) && server->hasIndexOnFoldedCopy(3));
    // The folded copies are the server's: not among the columns the reader shows and writes.
    QCOMPARE(table->columns().size(), 5);

    // A table prepared by an earlier version (an index on the folding function, no copies) gets
    // the copies and their indexes, and loses the index no search uses any more.
    const QString older = fixture::freshServerTable(10);
    const QString olderSchema = schemaOf(older);
    // An older preparation built by hand: the folding function, pg_trgm, and a trigram index on
    // the function of pasokh.
    cluster_->sql(ServerFold::createFunction(olderSchema));
    cluster_->sql(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
    cluster_->sql(QStringLiteral("CREATE INDEX \"Table1_pasokh_fold\" ON %1.\"Table1\" USING gin "
                                 "(%1.%2(pasokh) gin_trgm_ops)")
                      .arg(olderSchema, ServerFold::functionName()));
    QVERIFY(dynamic_cast<ServerTable&>(*openTable(older)).hasFoldIndex(3));
    report.clear();
    // Preparing it again adds the folded copy and its index, and reports removing the hand-made
    // index by name.
    QVERIFY2(prepareServer(older, QStringLiteral("Table1"), report), qPrintable(report.join(u'\n')));
    QVERIFY2(report.contains(QStringLiteral("done: remove the older search index Table1_pasokh_fold")),
             qPrintable(report.join(u'\n')));
    QVERIFY(dynamic_cast<ServerTable&>(*openTable(older)).hasIndexOnFoldedCopy(3));
}

void TestServerProvider::foldingCasesAsOnAFile_data() {
    QTest::addColumn<Preparation>("preparation");
    QTest::newRow("folded copies with their indexes") << Preparation::FoldedCopies;
    QTest::newRow("an index on the folding function alone") << Preparation::FunctionIndex;
    QTest::newRow("neither (every text read and matched here)") << Preparation::None;
}

void TestServerProvider::foldingCasesAsOnAFile() {
    QFETCH(Preparation, preparation);
    // Both kinds of preparation count as indexed; only Preparation::None leaves the table with no
    // fold index.
    const bool indexed = preparation != Preparation::None;
    // The folding cases of the matcher's own tests: each stored text, and what it folds to.
    const QVector<QPair<QString, QString>> cases{
        {u"\u064A\u0643\u064A"_qs, u"\u06CC\u06A9\u06CC"_qs},
        {u"\u0649\u06D2\u0626\u06CD\u06D0"_qs, u"\u06CC\u06CC\u06CC\u06CC\u06CC"_qs},
        {u"\u0629\u06C0\u06C1\u06C2\u06BE\u06D5"_qs, u"\u0647\u0647\u0647\u0647\u0647\u0647"_qs},
        {u"\u0623\u0625\u0671"_qs, u"\u0627\u0627\u0627"_qs},
        {u"\u0624\u0624\u0624"_qs, u"\u0648\u0648\u0648"_qs},
        {u"\u0622\u0621\u0622"_qs, u"\u0622\u0621\u0622"_qs},
        {u"\u0628\u064E\u0633\u0652\u0640\u0640\u0645\u0670\u0650"_qs, u"\u0628\u0633\u0645"_qs},
        {u"\u0627\u0644\u0644\u0651\u0647\u06DA\u06D6"_qs, u"\u0627\u0644\u0644\u0647"_qs},
        {u"\u0645\u06CC\u200C\u0634\u0648\u062F\u200F\u200E"_qs, u"\u0645\u06CC\u0634\u0648\u062F"_qs},
        {u"\uFEFFab\u00ADbc"_qs, u"abbc"_qs},
        {u"\uFEF3\uFEE4\uFEEA"_qs, u"\u06CC\u0645\u0647"_qs},
        {u"\uFEFB\uFEFB\uFEFB"_qs, u"\u0644\u0627\u0644\u0627\u0644\u0627"_qs},
        {u"ab\uFE70\uFE7Ecd"_qs, u"abcd"_qs},
        {u"\u0661\u0662\u06F3\u06F4 56"_qs, u"1234 56"_qs},
        {u"ab \t\r\n\u00A0\u202Fbc  cd"_qs, u"ab bc cd"_qs},
        {u"xa \u200C by"_qs, u"xa by"_qs},
        {u"QuRAN Ab"_qs, u"quran ab"_qs},
        {u"%_*[%_"_qs, u"%_*[%_"_qs},
        {u"\u00C9COLE \u03A3\u039F\u03A6\u0399\u0391"_qs, u"\u00E9cole \u03C3\u03BF\u03C6\u03B9\u03B1"_qs},
        {u"x\U00010400y\U00010400"_qs, u"x\U00010428y\U00010428"_qs},
        {u"\uFDF2 \uFDFA"_qs, QString(u"\uFDF2 \uFDFA"_qs).normalized(QString::NormalizationForm_KC)},
    };
    QStringList texts;
    // Each text is stored between '<' and '>', so "%x%" finds x anywhere, "%<x>%" finds it only as
    // the whole text and "<x%" only at the start; the needle is both the stored text and its
    // folded form.
    for (const auto& c : cases) texts << QStringLiteral("<%1>").arg(c.first);
    QVector<QPair<RowKey, QString>> rows;
    const QString uri = tableOfTexts(*cluster_, texts, rows);
    if (preparation == Preparation::FoldedCopies) {
        QStringList report;
        QVERIFY2(prepareServer(uri, QStringLiteral("Table1"), report), qPrintable(report.join(u'\n')));
    } else if (preparation == Preparation::FunctionIndex) {
        const QString schema = schemaOf(uri);
        cluster_->sql(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        cluster_->sql(ServerFold::createFunction(schema));
        cluster_->sql(QStringLiteral("CREATE INDEX ON %1.\"Table1\" USING gin (%1.%2(pasokh) gin_trgm_ops)")
                          .arg(schema, ServerFold::functionName()));
    }
    auto table = openTable(uri);
    QCOMPARE(dynamic_cast<ServerTable&>(*table).hasFoldIndex(3), indexed);
    QCOMPARE(dynamic_cast<ServerTable&>(*table).hasFoldedCopy(3), preparation == Preparation::FoldedCopies);
    for (const auto& c : cases) {
        for (const QString& needle : {c.first, c.second}) {
            for (const QString& pattern :
                 {QStringLiteral("%%1%").arg(needle), QStringLiteral("%<%1>%").arg(needle),
                  QStringLiteral("<%1%").arg(needle)}) {
                const std::vector<RowKey> expected = matcherFinds(rows, pattern);
                // Every pattern must match at least one row on the matcher's side, so an empty
                // agreement cannot pass.
                QVERIFY2(!expected.empty(), qPrintable(pattern));
                QCOMPARE(search(*table, QStringLiteral("pasokh"), pattern), expected);
            }
        }
    }
    // A saved change is found at once, and its old text no more.
    RecordValues original = table->fetch(rows.first().first);
    RecordValues edited = original;
    // The edit is stored with U+0643 and searched with U+06A9, the pair the first case also folds;
    // the saved text must be found at once.
    edited[3] = QStringLiteral("<\u0643\u062A\u0627\u0628 \u0646\u0648>");
    QVector<bool> changed(original.size());
    changed[3] = true;
    table->update(rows.first().first, original, edited, changed);
    QCOMPARE(
        search(*table, QStringLiteral("pasokh"), QStringLiteral("%\u06A9\u062A\u0627\u0628 \u0646\u0648%")),
        std::vector<RowKey>{rows.first().first});
    // The first case's old text is gone from row one and appears in no other row, so its search
    // finds nothing.
    QVERIFY(
        search(*table, QStringLiteral("pasokh"), QStringLiteral("%") + cases.first().first + u'%').empty());
    // The server's folding function gives what this program's model of it gives.
    if (indexed)
        for (const auto& c : cases) {
            // For each case the server runs its folding function on the raw text, and its result
            // must equal foldLikeServer.
            PgSession session(uri, false);
            const PgResult folded =
                session.exec(QStringLiteral("SELECT %1($1)").arg(ServerFold::functionName()), {c.first},
                             QStringLiteral("fold"));
            QCOMPARE(folded.text(0, 0), ServerFold::foldLikeServer(c.first));
        }
}

void TestServerProvider::randomSearchesAsTheMatcher() {
    // Texts and needles from the characters where the folding has rules, with a fixed seed.
    const QString alphabet =
        u"\u0627\u0623\u0625\u0671\u0622\u0628\u062A\u06CC\u064A\u0649\u0626\u06A9\u0643\u0647\u0629\u06C0"
        u"\u0648\u0624\u0644\u0645\u064E\u0651\u0670\u0640\u200C\u200F\uFEFB\uFEF3\uFEEA\u06F1\u0661"
        u"1aAbB \t\u00A0\u00C9\u00E9\u03A3\u03C3\u03C2%_"_qs;
    // The fixed seed gives the same texts and needles on each run, so a failure can be repeated.
    QRandomGenerator random(24);
    const auto randomText = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i) text += alphabet.at(random.bounded(alphabet.size()));
        return text;
    };
    QStringList texts;
    // There are 400 texts of 0 to 39 characters, as the upper bound of bounded is excluded.
    for (int i = 0; i < 400; ++i) texts << randomText(random.bounded(0, 40));
    QVector<QPair<RowKey, QString>> rows;
    const QString uri = tableOfTexts(*cluster_, texts, rows);
    QStringList report;
    QVERIFY(prepareServer(uri, QStringLiteral("Table1"), report));
    auto table = openTable(uri);
    for (int n = 0; n < 150; ++n) {
        // Half the needles are pieces of stored texts, so that many searches find something.
        QString needle = randomText(random.bounded(1, 6));
        if (n % 2 == 0) {
            const QString& text = texts.at(random.bounded(texts.size()));
            const int from = text.isEmpty() ? 0 : random.bounded(text.size());
            needle = text.mid(from, random.bounded(1, 8));
        }
        const QString pattern = QStringLiteral("%%1%").arg(needle);
        QCOMPARE(search(*table, QStringLiteral("pasokh"), pattern), matcherFinds(rows, pattern));
    }
}

void TestServerProvider::searchIsCancelled() {
    // With 30000 rows and a stop from the second progress report, the search must return fewer
    // keys than a full match would.
    const QString uri = fixture::freshServerTable(30000);
    auto table = openTable(uri);
    Control control;
    control.stopAfterProgress = 2;
    const std::vector<RowKey> found =
        search(*table, QStringLiteral("pasokh"), QStringLiteral("%پاسخ%"), control);
    QVERIFY2(found.size() < 30000, qPrintable(QString::number(found.size())));
    // The connection of the table is not held up by the cancelled search.
    QCOMPARE(table->fetch(3).value(0).toLongLong(), 3);
}

QTEST_GUILESS_MAIN(TestServerProvider)
#include "tst_serverprovider.moc"
