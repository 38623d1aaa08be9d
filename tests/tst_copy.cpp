// SPDX-License-Identifier: GPL-3.0-or-later
// `maaref --copy SOURCE DEST [--replace]` as a user runs it: the program copies the questions table
// between Access files, SQLite files and the test command's PostgreSQL cluster, in the source's
// order, all or nothing. The values are compared with what the independent Jet checker dumps of
// the source; a copy killed half-way must leave the destination as it was.
#include "JetFixture.h"
#include "OtherProgram.h"
#include "PgSession.h"
#include "ServerFixture.h"
#include "SqliteFixture.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Rows = QVector<QVector<QVariant>>;
namespace jet = fixture::jetfiles;

struct Run {
    int code = -1;
    bool crashed = false;
    QString out, err;
};

// Runs the program with `arguments`; no password is to be found for a server (no PGPASSWORD, no
// password file) but where a test puts one.
Run runCopy(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PGPASSWORD"));
    environment.insert(QStringLiteral("PGPASSFILE"), QStringLiteral("/nonexistent/pgpass"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MAAREF_BINARY), arguments);
    Run run;
    if (!process.waitForFinished(600000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("(the program did not end within 10 minutes)");
        return run;
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.code = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Starts a copy and kills it (SIGKILL) as soon as it tells of its first record copied. True when
// it was killed before it ended by itself.
bool killCopyHalfWay(const QStringList& arguments, QString* told) {
    QProcess process;
    process.start(QStringLiteral(MAAREF_BINARY), arguments);
    QByteArray err;
    while (!err.contains("copied ") && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
    }
    if (process.state() == QProcess::NotRunning) {
        *told = QString::fromUtf8(err + process.readAllStandardError() + process.readAllStandardOutput());
        return false;
    }
    ::kill(pid_t(process.processId()), SIGKILL);
    process.waitForFinished();
    *told = QString::fromUtf8(err + process.readAllStandardError());
    return process.exitStatus() == QProcess::CrashExit;
}

// The four fields of Table1 of an SQLite file, in rowid order, as the next program to open it reads
// them (which first rolls back a transaction left unfinished).
Rows sqliteRows(const QString& path) {
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT kholase, porsesh, pasokh, pavaraghi FROM Table1 ORDER BY rowid", -1,
                           &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            QVector<QVariant> row;
            for (int c = 0; c < 4; ++c)
                row.append(sqlite3_column_type(statement, c) == SQLITE_NULL
                               ? QVariant()
                               : QVariant(QString::fromUtf16(
                                     static_cast<const char16_t*>(sqlite3_column_text16(statement, c)),
                                     sqlite3_column_bytes16(statement, c) / 2)));
            rows.append(row);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// The four fields of "Table1" on the server, in key order; nullopt when there is no such table.
std::optional<Rows> serverRows(const QString& uri) {
    maaref::PgSession session(uri, false);
    const QString what = QStringLiteral("cannot read the copy");
    if (session.exec(QStringLiteral("SELECT to_regclass('\"Table1\"')"), {}, what).isNull(0, 0))
        return std::nullopt;
    const maaref::PgResult result = session.exec(
        QStringLiteral("SELECT kholase, porsesh, pasokh, pavaraghi FROM \"Table1\" ORDER BY id"), {}, what);
    Rows rows;
    for (int r = 0; r < result.rows(); ++r) {
        QVector<QVariant> row;
        for (int c = 0; c < 4; ++c) row.append(result.value(r, c));
        rows.append(row);
    }
    return rows;
}

// The four fields of Table1 of an Access file as the independent checker reads it.
Rows jetRows(const QString& path) {
    const jet::CheckerRun run = jet::runChecker({QStringLiteral("dump"), path, QStringLiteral("Table1")});
    const jet::Dump dump = jet::parseDump(run.out);
    Rows rows;
    QVector<int> at;
    for (const char* name : {"kholase", "porsesh", "pasokh", "pavaraghi"})
        at.append(int(dump.columns.indexOf(QString::fromLatin1(name))));
    for (const QVector<QVariant>& dumped : dump.rows) {
        QVector<QVariant> row;
        for (const int c : at) row.append(dumped.value(c));
        rows.append(row);
    }
    return rows;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first record that differs, for a failure's message.
QString firstDifference(const Rows& got, const Rows& expected) {
    for (qsizetype i = 0; i < std::min(got.size(), expected.size()); ++i)
        if (got.at(i) != expected.at(i))
            return QStringLiteral("record %1 differs: %2 instead of %3")
                .arg(i + 1)
                .arg(got.at(i).value(0).toString().left(60), expected.at(i).value(0).toString().left(60));
    return QStringLiteral("%1 records instead of %2").arg(got.size()).arg(expected.size());
}

#define COMPARE_ROWS(got, expected) \
    QVERIFY2((got) == (expected), qPrintable(firstDifference((got), (expected))))

// Values that each kind of destination must keep exactly: Persian with ZWNJ, none and empty,
// line breaks of both kinds, tabs, backslashes and COPY's own escape as text, a long answer,
// characters beyond the Basic Multilingual Plane.
QVector<fixture::Row> awkwardRows() {
    QVector<fixture::Row> rows;
    rows.append(
        {QStringLiteral("معنای تقوا"), QStringLiteral("تقوا در قرآن به چه معناست؟"),
         QStringLiteral("نگه‌داشتن خود\r\nاز آنچه خداوند نمی‌پسندد"),
         QStringLiteral("سورهٔ بقره، ۲")});
    rows.append({QStringLiteral("بدون پرسش"), QVariant(), QString(""), QVariant()});
    rows.append({QStringLiteral("tab\tand \\N and \\"), QStringLiteral("line\nbreak only"),
                 QString(40000, QChar(0x0628)), QStringLiteral("emoji \U0001F4D6 end")});
    for (int i = 1; i <= 17; ++i) rows.append(fixture::row(QStringLiteral("ردیف %1").arg(i)));
    return rows;
}

Rows asRows(const QVector<fixture::Row>& rows) {
    Rows out;
    for (const fixture::Row& r : rows) out.append({r.kholase, r.porsesh, r.pasokh, r.pavaraghi});
    return out;
}

// A new empty schema on the cluster, first on the search path of the URI returned; its name in
// `name` when asked.
QString freshSchema(QString* name = nullptr) {
    static int counter = 0;
    const auto cluster = fixture::ServerCluster::fromEnvironment();
    const QString schema = QStringLiteral("copy%1_%2").arg(::getpid()).arg(++counter);
    cluster->sql(QStringLiteral("CREATE SCHEMA %1; GRANT ALL ON SCHEMA %1 TO PUBLIC").arg(schema));
    if (name)
        *name = schema;
    return cluster->uri(schema);
}

// A source big enough that a copy is killed well before it ends: answers of about 3,000 characters.
void writeLargeSource(const QString& path, int records) {
    fixture::OtherProgram db(path);
    db.exec(QStringLiteral(
        "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, kholase TEXT, porsesh TEXT, pasokh TEXT, "
        "pavaraghi TEXT)"));
    db.exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO Table1 (kholase, porsesh, pasokh, pavaraghi) SELECT 'عنوان ' || i, 'پرسش ' || i, "
            "replace(hex(zeroblob(300)), '00', 'پاسخ ' || i || ' '), 'پاورقی' FROM n")
            .arg(records));
}

}  // namespace

class TestCopy : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString small_;  // an SQLite source of awkward values
    Rows smallRows_;

    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        small_ = path(QStringLiteral("awkward.db"));
        fixture::writeDatabase(small_, awkwardRows());
        smallRows_ = asRows(awkwardRows());
        QCOMPARE(sqliteRows(small_), smallRows_);
    }

    // An Access file to the server and back to a new SQLite file: every record, in the order the
    // independent checker reads the source, the values unchanged.
    void accessToServerAndBackToSqlite() {
        JETFIXTURE_REQUIRE(true);
        const QString missing = fixture::missingServerCluster();
        if (!missing.isEmpty())
            QFAIL(qPrintable(missing));
        const QString source = jet::kFixtures + QStringLiteral("/jet4-history.mdb");
        const Rows expected = jetRows(source);
        QCOMPARE(expected.size(), 1079);

        const QString server = freshSchema();
        const Run there = runCopy({QStringLiteral("--copy"), source, server});
        QVERIFY2(there.code == 0, qPrintable(there.err));
        QVERIFY2(there.out.contains(QStringLiteral("copied 1079 records from ")), qPrintable(there.out));
        // Set up for searches as --prepare-server does.
        QVERIFY2(there.out.contains(QStringLiteral("maaref_fold_v1")), qPrintable(there.out));
        const std::optional<Rows> onServer = serverRows(server);
        QVERIFY(onServer);
        COMPARE_ROWS(*onServer, expected);

        const QString back = path(QStringLiteral("back.db"));
        const Run again = runCopy({QStringLiteral("--copy"), server, back});
        QVERIFY2(again.code == 0, qPrintable(again.err));
        // The summary names both as given (the URI's %-escapes too).
        QVERIFY2(
            again.out.contains(QStringLiteral("copied 1079 records from %1 to %2 in ").arg(server, back)),
            qPrintable(again.out));
        COMPARE_ROWS(sqliteRows(back), expected);
        fixture::OtherProgram check(back, fixture::OtherProgram::Open::ExistingOnly);
        QCOMPARE(check.integrity(), QStringLiteral("ok"));
    }

    // A destination table that holds records is refused, naming it, and left as it was; with
    // --replace its records give way to the source's, in the same step.
    void filledDestinationRefusedUnlessReplaced_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("server") << QStringLiteral("server");
        QTest::newRow("SQLite file") << QStringLiteral("sqlite");
        QTest::newRow("Access file") << QStringLiteral("access");
    }
    void filledDestinationRefusedUnlessReplaced() {
        QFETCH(QString, kind);
        QString destination;
        QString named;  // how the refusal names the destination
        std::function<Rows()> read;
        if (kind == u"server") {
            const QString missing = fixture::missingServerCluster();
            if (!missing.isEmpty())
                QFAIL(qPrintable(missing));
            destination = fixture::freshServerTable(3);
            named = QStringLiteral("PostgreSQL server");
            read = [&] { return serverRows(destination).value_or(Rows()); };
        } else if (kind == u"sqlite") {
            destination = path(QStringLiteral("filled.db"));
            fixture::writeDatabase(destination, fixture::rows(3));
            named = destination;
            read = [&] { return sqliteRows(destination); };
        } else {
            JETFIXTURE_REQUIRE(true);
            destination = path(QStringLiteral("filled.mdb"));
            QVERIFY(jet::copyFixture(QStringLiteral("jet4-table1.mdb"), destination));
            // Another user's file, copied into by the administrator (as the tests run in CI).
            if (::geteuid() == 0)
                QCOMPARE(::chown(QFile::encodeName(destination).constData(), 65534, 65534), 0);
            named = destination;
            read = [&] { return jetRows(destination); };
        }
        const Rows before = read();
        QVERIFY(!before.isEmpty());
        const QByteArray bytesBefore = kind == u"server" ? QByteArray() : bytesOf(destination);

        const Run refused = runCopy({QStringLiteral("--copy"), small_, destination});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains(named) && refused.err.contains(QStringLiteral("already holds")),
                 qPrintable(refused.err));
        COMPARE_ROWS(read(), before);
        if (kind != u"server")
            QCOMPARE(bytesOf(destination), bytesBefore);

        const Run replaced =
            runCopy({QStringLiteral("--copy"), QStringLiteral("--replace"), small_, destination});
        QVERIFY2(replaced.code == 0, qPrintable(replaced.err));
        QVERIFY2(replaced.out.contains(QStringLiteral("copied %1 records").arg(smallRows_.size())),
                 qPrintable(replaced.out));
        COMPARE_ROWS(read(), smallRows_);
        if (kind == u"access") {
            const jet::CheckerRun verify = jet::runChecker({QStringLiteral("verify"), destination});
            QVERIFY2(verify.exitCode == 0, verify.out + verify.err);
            // The file keeps its owner and permissions; as it was, it is kept beside it, as before
            // any first change.
            struct stat status {};
            QCOMPARE(::stat(QFile::encodeName(destination).constData(), &status), 0);
            QCOMPARE(status.st_mode & 07777, mode_t(0600));
            if (::geteuid() == 0)
                QCOMPARE(status.st_uid, uid_t(65534));
            QCOMPARE(bytesOf(path(QStringLiteral("filled-original.mdb"))), bytesBefore);
            QVERIFY(QDir(dir_.path())
                        .entryList({QStringLiteral(".filled.mdb.copy-*")}, QDir::Hidden | QDir::Files)
                        .isEmpty());
        }
    }

    // Between databases of one kind the source's other columns come along where the destination
    // has them (a new destination is made with all of them, and an SQLite source's indexes); what
    // is left out is told, with why. Between kinds only the question fields go, and that is told.
    void otherColumns_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("SQLite to a new SQLite file")
            << QStringLiteral("sqlite") << QStringLiteral("new sqlite")
            << QStringList{QStringLiteral("also copied: ID, mowzoo, shomare, tasvir, vazn")};
        QTest::newRow("SQLite to an SQLite file with some of them")
            << QStringLiteral("sqlite") << QStringLiteral("sqlite")
            << QStringList{QStringLiteral("also copied: ID, mowzoo"),
                           QStringLiteral("not copied: shomare (the destination has no such column), tasvir "
                                          "(the destination has no such column), vazn (computed by the "
                                          "destination)")};
        QTest::newRow("server to a new table")
            << QStringLiteral("server") << QStringLiteral("new server")
            << QStringList{QStringLiteral("also copied: mowzoo, shomare, tasvir"),
                           QStringLiteral("not copied: id (numbered by the destination)")};
        QTest::newRow("server to a table with some of them")
            << QStringLiteral("server") << QStringLiteral("server")
            << QStringList{QStringLiteral("also copied: mowzoo"),
                           QStringLiteral("not copied: id (numbered by the destination), shomare (the "
                                          "destination has no such column), tasvir (computed by the "
                                          "destination)")};
        QTest::newRow("SQLite to the server")
            << QStringLiteral("sqlite") << QStringLiteral("new server")
            << QStringList{QStringLiteral("not copied: ID, mowzoo, shomare, tasvir, vazn (between different "
                                          "kinds of database only the question fields are copied)")};
        QTest::newRow("Access to Access")
            << QStringLiteral("access") << QStringLiteral("access")
            << QStringList{QStringLiteral("not copied: ID (numbered by the destination)")};
    }
    void otherColumns() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, told);
        QTemporaryDir here;
        const auto cluster = fixture::ServerCluster::fromEnvironment();
        if ((from + to).contains(QLatin1String("server")) && !cluster)
            QFAIL(qPrintable(fixture::missingServerCluster()));
        if (from == u"access")
            JETFIXTURE_REQUIRE(true);
        // The other columns' values, each row a line, as the next program reads them.
        std::function<QStringList(const QString&)> others;
        QString source;
        if (from == u"sqlite") {
            source = here.filePath(QStringLiteral("source.db"));
            fixture::OtherProgram db(source);
            db.exec(QStringLiteral(
                "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, kholase TEXT, porsesh TEXT, pasokh TEXT, "
                "pavaraghi TEXT, mowzoo TEXT NOT NULL DEFAULT '', shomare INTEGER, tasvir BLOB, vazn REAL)"));
            db.exec(QStringLiteral("CREATE INDEX Table1_mowzoo ON Table1 (mowzoo)"));
            db.exec(QStringLiteral(
                "INSERT INTO Table1 VALUES (7, 'یک', 'پ', 'پاسخ', NULL, 'اخلاق', 12, x'00ff10', 2.5), "
                "(30, 'دو', NULL, '', 'م', '', NULL, NULL, NULL), "
                "(31, 'سه', 'پ۳', 'پاسخ ۳', 'م۳', 'عقاید', -4, x'', 1e300)"));
            others = [](const QString& file) {
                QStringList lines;
                fixture::OtherProgram db(file, fixture::OtherProgram::Open::ExistingOnly);
                // The column's name is put between double quotes: this reads as one expression.
                for (const QVariant& v :
                     db.column(QStringLiteral("ID\" || ' ' || quote(mowzoo) || ' ' || quote(shomare) || ' ' "
                                              "|| quote(tasvir) || ' ' "
                                              "|| quote(vazn) || ' ' || \"ID")))
                    lines << v.toString();
                return lines;
            };
        } else if (from == u"server") {
            QString schema;
            source = freshSchema(&schema);
            cluster->sql(
                QStringLiteral(
                    "CREATE TABLE %1.\"Table1\" (id integer PRIMARY KEY, kholase text, porsesh text, "
                    "pasokh text, pavaraghi text, mowzoo varchar(40), shomare numeric(6,2), tasvir "
                    "bytea); INSERT INTO %1.\"Table1\" VALUES (5, 'یک', 'پ', E'a\\tb\\\\c', NULL, "
                    "'اخلاق', 12.5, '\\x00ff5c'), (9, 'دو', NULL, '', 'م', NULL, NULL, NULL)")
                    .arg(schema));
            others = [](const QString& uri) {
                maaref::PgSession session(uri, false);
                const maaref::PgResult result = session.exec(
                    QStringLiteral("SELECT concat_ws(' ', quote_nullable(mowzoo), quote_nullable(shomare), "
                                   "quote_nullable(tasvir)) FROM \"Table1\" ORDER BY id"),
                    {}, QStringLiteral("cannot read the copy"));
                QStringList lines;
                for (int r = 0; r < result.rows(); ++r) lines << result.text(r, 0);
                return lines;
            };
        } else {
            source = jet::kFixtures + QStringLiteral("/jet4-table1.mdb");
        }

        QString destination;
        if (to == u"new sqlite") {
            destination = here.filePath(QStringLiteral("new.db"));
        } else if (to == u"sqlite") {
            destination = here.filePath(QStringLiteral("some.db"));
            fixture::OtherProgram db(destination);
            db.exec(QStringLiteral(
                "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, kholase TEXT, porsesh TEXT, pasokh TEXT, "
                "pavaraghi TEXT, mowzoo TEXT, vazn REAL GENERATED ALWAYS AS (length(kholase)))"));
        } else if (to == u"new server") {
            destination = freshSchema();
        } else if (to == u"server") {
            QString schema;
            destination = freshSchema(&schema);
            cluster->sql(
                QStringLiteral("CREATE TABLE %1.\"Table1\" (id bigint GENERATED ALWAYS AS IDENTITY "
                               "PRIMARY KEY, kholase text, porsesh text, pasokh text, pavaraghi text, "
                               "mowzoo text, tasvir text GENERATED ALWAYS AS (upper(kholase)) STORED)")
                    .arg(schema));
        } else {
            destination = here.filePath(QStringLiteral("history.mdb"));
            QVERIFY(jet::copyFixture(QStringLiteral("jet4-history.mdb"), destination));
        }

        const Run run = runCopy({QStringLiteral("--copy"), QStringLiteral("--replace"), source, destination});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        for (const QString& line : told) QVERIFY2(run.out.contains(line + u'\n'), qPrintable(run.out));
        if (to == u"access") {
            const jet::CheckerRun verify = jet::runChecker({QStringLiteral("verify"), destination});
            QVERIFY2(verify.exitCode == 0, verify.out + verify.err);
            COMPARE_ROWS(jetRows(destination), jetRows(source));
        } else if (to == u"new sqlite") {
            // The rows keep their keys and every value its kind; the index is made too.
            QCOMPARE(others(destination), others(source));
            fixture::OtherProgram db(destination, fixture::OtherProgram::Open::ExistingOnly);
            QCOMPARE(db.integrity(), QStringLiteral("ok"));
            QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                     db.exec(QStringLiteral("CREATE INDEX Table1_mowzoo ON Table1 (ID)")));
        } else if (to == u"sqlite") {
            fixture::OtherProgram db(destination, fixture::OtherProgram::Open::ExistingOnly);
            QCOMPARE(db.integrity(), QStringLiteral("ok"));
            QCOMPARE(db.column(QStringLiteral("ID")),
                     (QVariantList{QStringLiteral("7"), QStringLiteral("30"), QStringLiteral("31")}));
            QCOMPARE(db.column(QStringLiteral("mowzoo")),
                     (QVariantList{QStringLiteral("اخلاق"), QString(""), QStringLiteral("عقاید")}));
        } else if (from == u"server" && to == u"new server") {
            QCOMPARE(others(destination), others(source));
        } else if (to == u"server") {
            maaref::PgSession session(destination, false);
            const maaref::PgResult result =
                session.exec(QStringLiteral("SELECT quote_nullable(mowzoo) FROM \"Table1\" ORDER BY id"), {},
                             QStringLiteral("cannot read the copy"));
            QCOMPARE(result.rows(), 2);
            QCOMPARE(result.text(0, 0), QStringLiteral("'اخلاق'"));
            QCOMPARE(result.text(1, 0), QStringLiteral("NULL"));
        }
    }

    // A new SQLite file is made from the source's schema entry, and only from its one statement:
    // whatever a tampered entry has after it is never run.
    void sourceSchemaRunsOneStatement() {
        QTemporaryDir here;
        const QString source = here.filePath(QStringLiteral("tampered.db"));
        {
            fixture::OtherProgram db(source);
            db.exec(
                QStringLiteral("CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, kholase TEXT, porsesh TEXT, "
                               "pasokh TEXT, pavaraghi TEXT)"));
            db.exec(QStringLiteral("INSERT INTO Table1 VALUES (4, 'یک', NULL, 'پاسخ', NULL)"));
            db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
            db.exec(
                QStringLiteral("UPDATE sqlite_schema SET sql = sql || '; CREATE TABLE planted (x)' WHERE "
                               "name = 'Table1'"));
        }
        const QString destination = here.filePath(QStringLiteral("new.db"));
        const Run run = runCopy({QStringLiteral("--copy"), source, destination});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        fixture::OtherProgram db(destination, fixture::OtherProgram::Open::ExistingOnly);
        QCOMPARE(db.integrity(), QStringLiteral("ok"));
        QCOMPARE(db.column(QStringLiteral("ID")), QVariantList{QStringLiteral("4")});
        QVERIFY_THROWS_NO_EXCEPTION(db.exec(QStringLiteral("CREATE TABLE planted (x)")));
    }

    // A copy killed half-way (SIGKILL once it reports progress) leaves the destination as it was:
    // a table that was not there is still not there, a file not there is not made, records and
    // bytes are unchanged.
    void killedHalfWayLeavesTheDestinationAsItWas_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("existing");
        QTest::newRow("server, new table") << QStringLiteral("server") << false;
        QTest::newRow("server, records replaced") << QStringLiteral("server") << true;
        QTest::newRow("SQLite, new file") << QStringLiteral("sqlite") << false;
        QTest::newRow("SQLite, records replaced") << QStringLiteral("sqlite") << true;
        QTest::newRow("Access, records replaced") << QStringLiteral("access") << true;
    }
    void killedHalfWayLeavesTheDestinationAsItWas() {
        QFETCH(QString, kind);
        QFETCH(bool, existing);
        // 15,000 records of about 5 KB: seconds of work to a file or the server; the Access
        // writer, which flushes every record, needs far fewer.
        const QString large = path(QStringLiteral("large.db"));
        if (!QFileInfo::exists(large))
            writeLargeSource(large, 15000);
        const QString medium = path(QStringLiteral("medium.db"));
        if (!QFileInfo::exists(medium))
            writeLargeSource(medium, 300);

        QString destination;
        QString source = large;
        if (kind == u"server") {
            const QString missing = fixture::missingServerCluster();
            if (!missing.isEmpty())
                QFAIL(qPrintable(missing));
            destination = existing ? fixture::freshServerTable(5) : freshSchema();
        } else if (kind == u"sqlite") {
            destination = path(QStringLiteral("killed.db"));
            QFile::remove(destination);
            if (existing)
                fixture::writeDatabase(destination, fixture::rows(5));
        } else {
            JETFIXTURE_REQUIRE(true);
            destination = path(QStringLiteral("killed.mdb"));
            QVERIFY(jet::copyFixture(QStringLiteral("jet4-table1.mdb"), destination));
            QFile::remove(path(QStringLiteral("killed-original.mdb")));
            source = medium;
        }
        const std::optional<Rows> before =
            kind == u"server" ? serverRows(destination)
                              : (existing ? std::optional<Rows>(kind == u"sqlite" ? sqliteRows(destination)
                                                                                  : jetRows(destination))
                                          : std::nullopt);
        const QByteArray bytesBefore = kind == u"access" ? bytesOf(destination) : QByteArray();

        QString told;
        QVERIFY2(killCopyHalfWay({QStringLiteral("--copy"), QStringLiteral("--replace"), source, destination},
                                 &told),
                 qPrintable(QStringLiteral("the copy ended before it could be killed: ") + told));

        if (kind == u"server") {
            QCOMPARE(serverRows(destination), before);
        } else if (kind == u"sqlite" && !existing) {
            QVERIFY(!QFileInfo::exists(destination));
        } else if (kind == u"sqlite") {
            COMPARE_ROWS(sqliteRows(destination), *before);
            fixture::OtherProgram check(destination, fixture::OtherProgram::Open::ExistingOnly);
            QCOMPARE(check.integrity(), QStringLiteral("ok"));
        } else {
            QCOMPARE(bytesOf(destination), bytesBefore);
            const jet::CheckerRun verify = jet::runChecker({QStringLiteral("verify"), destination});
            QVERIFY2(verify.exitCode == 0, verify.out + verify.err);
        }
        // The next copy, not killed, completes, and takes away what the killed one left.
        const Run again =
            runCopy({QStringLiteral("--copy"), QStringLiteral("--replace"), small_, destination});
        QVERIFY2(again.code == 0, qPrintable(again.err));
        QCOMPARE(
            QDir(dir_.path()).entryList({QStringLiteral(".killed.mdb.copy-*")}, QDir::Files | QDir::Hidden),
            QStringList());
    }

    // What cannot be copied is refused with exit code 1 and a message naming the file or server and
    // the cause, and nothing is made or changed.
    void refusals_data() {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("because");
        QTest::newRow("no new Access file")
            << QStringLiteral("new-access") << QStringLiteral("makes no new Access file");
        QTest::newRow("Access has the file open")
            << QStringLiteral("ldb") << QStringLiteral("filled.ldb is beside it");
        QTest::newRow("an index the writer does not keep")
            << QStringLiteral("indexes") << QStringLiteral("index kholase");
        QTest::newRow("text with NUL to the server")
            << QStringLiteral("nul") << QStringLiteral("NUL character");
        QTest::newRow("a server's password, none found")
            << QStringLiteral("password") << QStringLiteral("the command line asks for no password");
        QTest::newRow("missing source")
            << QStringLiteral("no-source") << QStringLiteral("Could not find file");
        QTest::newRow("source and destination the same")
            << QStringLiteral("same") << QStringLiteral("the same database");
    }
    void refusals() {
        QFETCH(QString, case_);
        QFETCH(QString, because);
        QTemporaryDir here;
        QString source = small_;
        QString destination;
        QString serverTable;  // where a server destination's table would be, opened without a password
        QByteArray bytesBefore;
        if (case_ == u"new-access") {
            destination = here.filePath(QStringLiteral("new.mdb"));
        } else if (case_ == u"ldb" || case_ == u"indexes") {
            JETFIXTURE_REQUIRE(false);
            destination = here.filePath(QStringLiteral("filled.mdb"));
            QVERIFY(jet::copyFixture(
                case_ == u"ldb" ? QStringLiteral("jet4-table1.mdb") : QStringLiteral("jet4-indexes.mdb"),
                destination));
            if (case_ == u"ldb") {
                QFile lock(here.filePath(QStringLiteral("filled.ldb")));
                QVERIFY(lock.open(QIODevice::WriteOnly));
            }
            bytesBefore = bytesOf(destination);
        } else if (case_ == u"nul") {
            const QString missing = fixture::missingServerCluster();
            if (!missing.isEmpty())
                QFAIL(qPrintable(missing));
            source = here.filePath(QStringLiteral("nul.db"));
            auto rows = fixture::rows(5);
            rows[3].pasokh = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
            fixture::writeDatabase(source, rows);
            destination = freshSchema();
            serverTable = destination;
        } else if (case_ == u"password") {
            const QString missing = fixture::missingServerCluster();
            if (!missing.isEmpty())
                QFAIL(qPrintable(missing));
            QString schema;
            serverTable = freshSchema(&schema);
            destination =
                fixture::ServerCluster::fromEnvironment()->tcpUri(schema, QStringLiteral("maaref_writer"));
        } else if (case_ == u"no-source") {
            source = here.filePath(QStringLiteral("absent.db"));
            destination = here.filePath(QStringLiteral("new.db"));
        } else {
            destination = small_;
            bytesBefore = bytesOf(small_);
        }
        const Run run = runCopy({QStringLiteral("--copy"), QStringLiteral("--replace"), source, destination});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(because), qPrintable(run.err));
        QVERIFY2(run.err.contains(case_ == u"no-source"    ? source
                                  : !serverTable.isEmpty() ? QStringLiteral("PostgreSQL server")
                                                           : destination),
                 qPrintable(run.err));
        if (!serverTable.isEmpty())
            QCOMPARE(serverRows(serverTable), std::nullopt);
        else if (!bytesBefore.isEmpty())
            QCOMPARE(bytesOf(destination), bytesBefore);
        else
            QVERIFY(!QFileInfo::exists(destination));
        QCOMPARE(QDir(here.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".copy-")),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCopy)
#include "tst_copy.moc"
