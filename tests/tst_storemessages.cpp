// SPDX-License-Identifier: GPL-3.0-or-later
// The store's messages in the user's language: with the program's Persian translation installed,
// a bad file opened through the real store is refused in Persian, its name kept whole inside an
// isolate (U+2068 ... U+2069) so that it reads left to right inside a right-to-left line; without
// the translation the message is the English one, word for word. The same for a server's name and
// a table's on a PostgreSQL server (the test command's cluster), the data set's own refusals and
// the data folder's, and a copy's refusals and reports. The translation itself is complete and keeps
// every placeholder of each text.
#include "DataFolder.h"
#include "Exception.h"
#include "JetDatabase.h"
#include "JetFixture.h"
#include "OtherProgram.h"
#include "PgSession.h"
#include "Provider.h"
#include "ServerConnection.h"
#include "ServerFixture.h"
#include "SqliteFixture.h"
#include "TADOTable.h"
#include "TableCopy.h"

#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>
#include <functional>
#include <memory>

using namespace maaref;

namespace {

// Checks that the store's refusals and copy reports come out in English word for word, or in
// Persian with every embedded name wrapped in a pair of Unicode directional isolates. Two static
// tables, badFiles() and copyCases(), describe bad files and copies by name; the matching _data
// slots turn each entry into an English row and a Persian row. The tests that check messages make
// their databases in a fresh fixture::Folder, install the translator only for Persian rows, call
// the store, and remove it once the message is in hand. Persian messages are checked by their
// shape (isolates, Arabic letters, fixed phrases) except in the copy test, which compares whole
// lines. translationComplete reads the Persian .ts source directly.
constexpr QChar kIsolate{0x2068};
// Every kIsolate in a Persian message must be closed by one of these, so several tests count both
// characters and require the counts to be equal.
constexpr QChar kPopIsolate{0x2069};

// Qt's own texts are not needed here: only the program's translation, loaded as the application
// object loads it under a Persian locale.
bool loadPersian(QTranslator& translator) {
    // QTranslator::load with a locale tries file names built from that locale's UI languages,
    // prefix "maaref" and separator "_", under the resource folder :/i18n, with the .qm suffix. It
    // returns false when none is found, and the tests report that as a missing translation.
    return translator.load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("maaref"),
                           QStringLiteral("_"), QStringLiteral(":/i18n"));
}

// Persian letters are in the Arabic script, while the English messages and every path used here
// are Latin. Finding one Arabic-script character is therefore the tests' sign that a sentence was
// really translated and did not fall back to English.
bool holdsArabicScript(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

// Replaces the bytes of the file from `at` on with `bytes`.
bool overwrite(const QString& path, qint64 at, const QByteArray& bytes) {
    // Only bytes.size() bytes starting at `at` are changed, because the file is opened for
    // read-write without truncation. The rest of the file stays as it was, and so does its length
    // unless the write runs past the end.
    QFile file(path);
    // The && chain stops at the first failure, so a file that cannot be opened or sought is left
    // untouched, and a short write also counts as failure.
    return file.open(QIODevice::ReadWrite) && file.seek(at) && file.write(bytes) == bytes.size();
}

bool cutTo(const QString& path, qint64 size) {
    // QFile::resize truncates, or extends, the file to exactly `size` bytes. It is used here to
    // cut an Access fixture down to its first 100 bytes.
    return QFile::resize(path, size);
}

// A bad file: how to make it at `path` (false when it could not be made), whether it is an Access
// file (its fixtures are needed), and the English message opening it gives.
struct BadFile {
    // Builds the bad file at the given path, which may also be a folder. Returning false fails the
    // row before anything is opened.
    std::function<bool(const QString& path)> make;
    // True sends refusalOf through openJetDatabase instead of the SQLite connection string, and
    // makes the test go through JETFIXTURE_REQUIRE first.
    bool access;
    // The table refusalOf asks the opened database for. The "no such table" cases use it to name a
    // table the file lacks.
    QString table;
    // Given the same path that make received, returns the exact English message expected; the path
    // always leads the text.
    std::function<QString(const QString& path)> english;
};

// Built once, on first call, as a function-local static. A QMap keeps its keys sorted, so the test
// rows appear in alphabetical order of these descriptions, not in the order written here.
const QMap<QString, BadFile>& badFiles() {
    static const QMap<QString, BadFile> all{
        {QStringLiteral("SQLite, a page of the table overwritten"),
         {[](const QString& path) {
              // Forty rows make the table run past the first pages. With 4096-byte pages, offset
              // 4096 is the start of page 2, and the 4096 bytes of 0xA5 fill exactly that page.
              fixture::writeDatabase(path, fixture::rows(40));
              // Page 2 holds the table's first records.
              return overwrite(path, 4096, QByteArray(4096, '\xA5'));
          },
          false, QStringLiteral("Table1"),
          [](const QString& path) {
              // The parenthesised tail is SQLite's own error text, kept after the program's
              // sentence.
              return path + QStringLiteral(
                                ": cannot read the records of Table1: the database file is damaged "
                                "(database disk image is malformed)");
          }}},
        {QStringLiteral("SQLite, no such table"),
         {[](const QString& path) {
              // Two ordinary rows. The case then asks for "Questions", a table the file does not
              // have.
              fixture::writeDatabase(path, fixture::rows(2));
              return true;
          },
          false, QStringLiteral("Questions"),
          [](const QString& path) {
              return path + QStringLiteral(": the database has no table named Questions");
          }}},
        {QStringLiteral("SQLite, a question field missing"),
         {[](const QString& path) {
              // No rows, and a Table1 with three of the question fields, so pavaraghi is the one
              // field the refusal can name.
              fixture::writeDatabase(
                  path, {}, QStringLiteral("CREATE TABLE Table1 (kholase TEXT, porsesh TEXT, pasokh TEXT)"));
              return true;
          },
          false, QStringLiteral("Table1"),
          [](const QString& path) {
              return path + QStringLiteral(": table Table1 has no field named pavaraghi");
          }}},
        {QStringLiteral("an empty file"),
         {[](const QString& path) {
              // Opening for writing creates a zero-byte file; the QFile closes it when the lambda
              // returns.
              QFile file(path);
              return file.open(QIODevice::WriteOnly);
          },
          false, QStringLiteral("Table1"),
          [](const QString& path) { return path + QStringLiteral(": the file is empty, not a database"); }}},
        {QStringLiteral("a folder by the name"),
         {[](const QString& path) { return QDir().mkdir(path); }, false, QStringLiteral("Table1"),
          [](const QString& path) { return path + QStringLiteral(": is a folder, not a database file"); }}},
        {QStringLiteral("a text file by its name"),
         {[](const QString& path) {
              QFile file(path);
              // Any bytes written count as success; the text only has to be neither SQLite nor
              // Jet.
              return file.open(QIODevice::WriteOnly) &&
                     file.write("just some notes about the questions\n") > 0;
          },
          false, QStringLiteral("Table1"),
          [](const QString& path) {
              // The same text file as the Access case below, but opened through openDatabase,
              // which names both formats it tried. The Access case opens it through
              // openJetDatabase and gets the Jet-signature message instead.
              return path +
                     QStringLiteral(
                         ": not a database file this program can read (neither SQLite 3 nor Access/Jet)");
          }}},
        {QStringLiteral("Access, a text file by its name"),
         {[](const QString& path) {
              QFile file(path);
              return file.open(QIODevice::WriteOnly) &&
                     file.write("just some notes about the questions\n") > 0;
          },
          true, QStringLiteral("Table1"),
          [](const QString& path) {
              return path + QStringLiteral(": not an Access database (no Jet signature)");
          }}},
        {QStringLiteral("Access, cut to its header"),
         {[](const QString& path) {
              // The fixture is copied whole and then cut to 100 bytes, leaving the start of a Jet
              // header with nothing after it.
              return fixture::jetfiles::copyFixture(QStringLiteral("jet4-table1.mdb"), path) &&
                     cutTo(path, 100);
          },
          true, QStringLiteral("Table1"),
          [](const QString& path) {
              return path +
                     QStringLiteral(
                         ": the file is damaged or cut short; it cannot be read as an Access database");
          }}},
        {QStringLiteral("Access, no such table"),
         {[](const QString& path) {
              // A Jet fixture that lacks Table1, so the refusal comes from openTable rather than
              // from opening the file.
              return fixture::jetfiles::copyFixture(QStringLiteral("jet4-no-table1.mdb"), path);
          },
          true, QStringLiteral("Table1"),
          [](const QString& path) {
              return path + QStringLiteral(": the database has no table named Table1");
          }}},
    };
    return all;
}

// Opens the table of the bad file through the store and reads every record; the message of the
// refusal.
QString refusalOf(const BadFile& bad, const QString& path) {
    // The opener is chosen by bad.access; SQLite files go through a "Data Source=" connection
    // string. Only EOleException is caught here, so any other exception leaves this function.
    try {
        std::unique_ptr<DatabaseConnection> connection =
            bad.access ? openJetDatabase(path) : openDatabase(QStringLiteral("Data Source=") + path);
        std::unique_ptr<TableProvider> table = connection->openTable(bad.table);
        // Every record is fetched because some damage, such as a bad page 2, may surface only when
        // records are read, not when the table is opened.
        for (const RowKey key : table->selectKeys(nullptr)) table->fetch(key);
    } catch (const EOleException& e) {
        return e.message();
    }
    // An empty result means nothing was refused; the caller treats that as the bad file having
    // opened.
    return {};
}

// A copy and what it tells: the two databases (made in a folder), whether --replace is given, and
// the lines expected, in English and in Persian (the refusal's message, else the report's lines).
struct CopyCase {
    // The destination is a file path for SQLite and Access, or whatever fixture::freshServerTable
    // returns for the server case. It is also the name the expected messages begin with.
    struct Places {
        QString source, destination;
    };
    // Access cases go through JETFIXTURE_REQUIRE, and Server cases are skipped when
    // fixture::missingServerCluster() reports a reason.
    enum class Needs { Nothing, Access, Server };
    Needs needs;
    std::function<Places(const fixture::Folder&)> make;
    // Passed as the third argument of copyQuestionTable; only the Access-to-Access case sets it.
    bool replace;
    // Each takes the Places because the expected lines embed the destination's path or server
    // name.
    std::function<QStringList(const Places&)> english, persian;
};

QString isolated(const QString& text) {
    // Wraps a name the way the Persian messages are expected to wrap every path, table, column and
    // option they mention.
    return kIsolate + text + kPopIsolate;
}

qint64 jetRecords(const QString& path) {
    // Counts the keys of Table1 so that the expected message need not hard-code how many records
    // the fixture holds. It is called after the refused copy, which leaves the count unchanged.
    return qint64(openJetDatabase(path)->openTable(QStringLiteral("Table1"))->selectKeys(nullptr).size());
}

// An SQLite source with columns beside the question fields; an SQLite destination that has some of
// them, one computed by the file itself.
CopyCase::Places sqliteWithOtherColumns(const fixture::Folder& folder) {
    const CopyCase::Places places{folder.path(QStringLiteral("source.db")),
                                  folder.path(QStringLiteral("oloom 1403.db"))};
    // fixture::OtherProgram writes the files with plain SQL, so the extra columns exist without
    // going through the store.
    fixture::OtherProgram source(places.source);
    source.exec(
        QStringLiteral("CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, kholase TEXT, porsesh TEXT, pasokh "
                       "TEXT, pavaraghi TEXT, mowzoo TEXT, shomare INTEGER, tasvir BLOB, vazn REAL)"));
    source.exec(
        QStringLiteral("INSERT INTO Table1 VALUES (7, 'یک', 'پ', 'پاسخ', NULL, 'اخلاق', 12, x'00', 2.5)"));
    fixture::OtherProgram destination(places.destination);
    // The destination has ID and mowzoo but not shomare or tasvir, and its vazn is a generated
    // column. The expected report is therefore: ID and mowzoo copied, shomare and tasvir missing,
    // vazn computed.
    destination.exec(QStringLiteral(
        "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, kholase TEXT, porsesh TEXT, pasokh TEXT, "
        "pavaraghi TEXT, mowzoo TEXT, vazn REAL GENERATED ALWAYS AS (length(kholase)))"));
    return places;
}

const QMap<QString, CopyCase>& copyCases() {
    using Places = CopyCase::Places;
    using Needs = CopyCase::Needs;
    // A function-local static like badFiles(), iterated in sorted key order by
    // copyToldInTheLanguage_data.
    static const QMap<QString, CopyCase> all{
        {QStringLiteral("into an Access file that does not exist"),
         {Needs::Nothing,
          [](const fixture::Folder& folder) {
              const Places places{folder.path(QStringLiteral("source.db")),
                                  folder.path(QStringLiteral("oloom 1403.mdb"))};
              // Only the source is written; the .mdb destination is never created, which is what
              // this case is about.
              fixture::writeDatabase(places.source, fixture::rows(3));
              return places;
          },
          false,
          [](const Places& places) {
              // The suggested name in the message, oloom 1403.db, is the destination's own base
              // name with the .db suffix.
              return QStringList{
                  places.destination +
                  QStringLiteral(": does not exist, and this program makes no new Access file; "
                                 "copy into an existing Access file, or name a new SQLite file "
                                 "(e.g. oloom 1403.db)")};
          },
          [](const Places& places) {
              // Both the missing file's path and the suggested file name are isolated, because
              // each is Latin text inside a right-to-left sentence.
              return QStringList{isolated(places.destination) +
                                 QStringLiteral(": وجود ندارد و این برنامه پروندهٔ Access تازه "
                                                "نمی‌سازد؛ در "
                                                "پروندهٔ Access موجودی رونوشت کنید، یا نام پروندهٔ SQLite "
                                                "تازه‌ای را بدهید (برای نمونه %1)")
                                     .arg(isolated(QStringLiteral("oloom 1403.db")))};
          }}},
        {QStringLiteral("into a filled SQLite file without replacing"),
         {Needs::Nothing,
          [](const fixture::Folder& folder) {
              const Places places{folder.path(QStringLiteral("source.db")),
                                  folder.path(QStringLiteral("oloom 1403.db"))};
              fixture::writeDatabase(places.source, fixture::rows(3));
              // The destination already holds 2 records and replace is false, so the copy is
              // refused with that count.
              fixture::writeDatabase(places.destination, fixture::rows(2));
              return places;
          },
          false,
          [](const Places& places) {
              return QStringList{
                  places.destination +
                  QStringLiteral(": the table Table1 already holds 2 records; nothing was copied "
                                 "(--replace deletes them in the same step)")};
          },
          [](const Places& places) {
              // The count stays in Latin digits. The multi-argument arg fills %1 with the isolated
              // table name and %2 with the isolated option.
              return QStringList{
                  isolated(places.destination) +
                  QStringLiteral(": جدول %1 از پیش 2 رکورد دارد؛ هیچ رکوردی رونوشت نشد (%2 "
                                 "آن‌ها را در همان گام پاک می‌کند)")
                      .arg(isolated(QStringLiteral("Table1")), isolated(QStringLiteral("--replace")))};
          }}},
        // Refused inside the working copy: said once, of the file the user named.
        {QStringLiteral("into a filled Access file without replacing"),
         {Needs::Access,
          [](const fixture::Folder& folder) {
              const Places places{folder.path(QStringLiteral("source.db")),
                                  folder.path(QStringLiteral("oloom 1403.mdb"))};
              fixture::writeDatabase(places.source, fixture::rows(3));
              fixture::jetfiles::copyFixture(QStringLiteral("jet4-table1.mdb"), places.destination);
              return places;
          },
          false,
          [](const Places& places) {
              // The count comes from jetRecords because the Access fixture's record count is not
              // written in this file.
              return QStringList{places.destination +
                                 QStringLiteral(": the table Table1 already holds %1 records; nothing was "
                                                "copied (--replace deletes them in the same step)")
                                     .arg(jetRecords(places.destination))};
          },
          [](const Places& places) {
              // Chained arg calls each fill the lowest placeholder still open: %1 the table, %2
              // the count (a number, which the multi-string overload cannot take), %3 the option.
              return QStringList{isolated(places.destination) +
                                 QStringLiteral(": جدول %1 از پیش %2 رکورد دارد؛ هیچ رکوردی رونوشت نشد (%3 "
                                                "آن‌ها را در همان گام پاک می‌کند)")
                                     .arg(isolated(QStringLiteral("Table1")))
                                     .arg(jetRecords(places.destination))
                                     .arg(isolated(QStringLiteral("--replace")))};
          }}},
        {QStringLiteral("into a filled table on a server without replacing"),
         {Needs::Server,
          [](const fixture::Folder& folder) {
              // The expected text below counts 2 records in the table that
              // fixture::freshServerTable(2) gives as destination.
              const Places places{folder.path(QStringLiteral("source.db")), fixture::freshServerTable(2)};
              fixture::writeDatabase(places.source, fixture::rows(3));
              return places;
          },
          false,
          [](const Places& places) {
              // The server's display name is built with PgSession exactly as the store builds it,
              // because it cannot be written out here.
              return QStringList{
                  PgSession(places.destination, false).name() +
                  QStringLiteral(": the table Table1 already holds 2 records; nothing was copied "
                                 "(--replace deletes them in the same step)")};
          },
          [](const Places& places) {
              return QStringList{
                  isolated(PgSession(places.destination, false).name()) +
                  QStringLiteral(": جدول %1 از پیش 2 رکورد دارد؛ هیچ رکوردی رونوشت نشد (%2 "
                                 "آن‌ها را در همان گام پاک می‌کند)")
                      .arg(isolated(QStringLiteral("Table1")), isolated(QStringLiteral("--replace")))};
          }}},
        // Each column named apart, the list joined as the language joins it, each left out with why.
        {QStringLiteral("other columns, some copied and some not"),
         {Needs::Nothing, sqliteWithOtherColumns, false,
          [](const Places&) {
              // In English the list is joined with ", "; the Persian lines below use the Arabic
              // comma "،" between items.
              return QStringList{
                  QStringLiteral("also copied: ID, mowzoo"),
                  QStringLiteral("not copied: shomare (the destination has no such column), tasvir "
                                 "(the destination has no such column), vazn (computed by the destination)")};
          },
          [](const Places&) {
              return QStringList{
                  QStringLiteral("همچنین رونوشت شد: %1، %2")
                      .arg(isolated(QStringLiteral("ID")), isolated(QStringLiteral("mowzoo"))),
                  QStringLiteral(
                      "رونوشت نشد: %1 (مقصد چنین ستونی ندارد)، %2 (مقصد چنین ستونی ندارد)، %3 (مقصد خود "
                      "آن را محاسبه می‌کند)")
                      .arg(isolated(QStringLiteral("shomare")), isolated(QStringLiteral("tasvir")),
                           isolated(QStringLiteral("vazn")))};
          }}},
        {QStringLiteral("other columns between different kinds of database"),
         {Needs::Access,
          [](const fixture::Folder& folder) {
              // An Access source and a new SQLite destination: only the question fields cross, so
              // ID is the one column reported as not copied.
              const Places places{folder.path(QStringLiteral("source.mdb")),
                                  folder.path(QStringLiteral("oloom 1403.db"))};
              fixture::jetfiles::copyFixture(QStringLiteral("jet4-table1.mdb"), places.source);
              return places;
          },
          false,
          [](const Places&) {
              return QStringList{
                  QStringLiteral("not copied: ID (between different kinds of database only the "
                                 "question fields are copied)")};
          },
          [](const Places&) {
              return QStringList{
                  QStringLiteral("رونوشت نشد: %1 (میان پایگاه‌های داده از "
                                 "گونه‌های مختلف فقط "
                                 "فیلدهای پرسش رونوشت می‌شوند)")
                      .arg(isolated(QStringLiteral("ID")))};
          }}},
        {QStringLiteral("other columns, one numbered by an Access file"),
         {Needs::Access,
          [](const fixture::Folder& folder) {
              const Places places{folder.path(QStringLiteral("source.mdb")),
                                  folder.path(QStringLiteral("oloom 1403.mdb"))};
              // Access into Access with replace true: the jet4-history destination numbers ID
              // itself, so ID is reported as left out for that reason.
              fixture::jetfiles::copyFixture(QStringLiteral("jet4-table1.mdb"), places.source);
              fixture::jetfiles::copyFixture(QStringLiteral("jet4-history.mdb"), places.destination);
              return places;
          },
          true,
          [](const Places&) {
              return QStringList{QStringLiteral("not copied: ID (numbered by the destination)")};
          },
          [](const Places&) {
              return QStringList{
                  QStringLiteral("رونوشت نشد: %1 (مقصد خود آن را شماره‌گذاری "
                                 "می‌کند)")
                      .arg(isolated(QStringLiteral("ID")))};
          }}},
    };
    return all;
}

}  // namespace

// A QtTest test object. Each private slot is one test function, and each _data slot supplies the
// rows of the test with the same name without the suffix.
class TestStoreMessages : public QObject {
    Q_OBJECT
private slots:
    void badFilesRefusedInTheLanguage_data();
    void badFilesRefusedInTheLanguage();
    void staleRecordRefusedInTheLanguage_data();
    void staleRecordRefusedInTheLanguage();
    void serverRefusedInTheLanguage_data();
    void serverRefusedInTheLanguage();
    void datasetAndDataFolderRefusedInTheLanguage_data();
    void datasetAndDataFolderRefusedInTheLanguage();
    void copyToldInTheLanguage_data();
    void copyToldInTheLanguage();
    void translationComplete();
};

void TestStoreMessages::badFilesRefusedInTheLanguage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("persian");
    for (const QString& name : badFiles().keys()) {
        // Every bad file is tried twice, once without and once with the Persian translation.
        QTest::addRow("%s, English", qPrintable(name)) << name << false;
        QTest::addRow("%s, Persian", qPrintable(name)) << name << true;
    }
}

void TestStoreMessages::badFilesRefusedInTheLanguage() {
    QFETCH(QString, file);
    QFETCH(bool, persian);
    // The row's name is a key of badFiles(), so the lookup always finds an entry.
    const BadFile& bad = badFiles()[file];
    if (bad.access)
        JETFIXTURE_REQUIRE(false);
    fixture::Folder folder;
    // A name with a space and digits, as a user's files are named.
    const QString path = folder.path(QStringLiteral("oloom 1403.mdb"));
    // Even SQLite cases use a name ending in .mdb, so their SQLite messages show the file being
    // judged by its content.
    QVERIFY(bad.make(path));
    QTranslator translator;
    // The translator is installed only around refusalOf, so only the store's message is
    // translated.
    if (persian) {
        QVERIFY2(loadPersian(translator), "the program's Persian translation is not in its resources");
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }
    const QString message = refusalOf(bad, path);
    // It is removed as soon as the message is captured, before any check that can end the row, so
    // later rows start in English.
    if (persian)
        QCoreApplication::removeTranslator(&translator);
    // An empty message means refusalOf saw no EOleException.
    QVERIFY2(!message.isEmpty(), "the bad file opened");
    if (!persian) {
        QCOMPARE(message, bad.english(path));
        return;
    }
    // Persian rows are checked by shape. For a path P, the message must start with U+2068, then P,
    // then U+2069 and ": ", must hold Arabic letters, and must have balanced isolates.
    QVERIFY2(holdsArabicScript(message), qPrintable(message));
    QVERIFY2(message.startsWith(kIsolate + path + kPopIsolate + QStringLiteral(": ")), qPrintable(message));
    QVERIFY2(message.count(kIsolate) == message.count(kPopIsolate), qPrintable(message));
}

// A record another program changed or deleted since it was read is neither saved nor deleted; each
// of the four refusals is a sentence of its own, in English as before and in Persian, the same for
// every kind of database.
void TestStoreMessages::staleRecordRefusedInTheLanguage_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("theyDelete");
    QTest::addColumn<bool>("iDelete");
    QTest::addColumn<bool>("persian");
    // Three kinds times two of their actions times two of mine times two languages gives 24 rows.
    for (const char* kind : {"SQLite", "Access", "server"})
        for (const bool theyDelete : {false, true})
            for (const bool iDelete : {false, true})
                for (const bool persian : {false, true})
                    QTest::addRow("%s, they %s, I %s, %s", kind, theyDelete ? "delete" : "change",
                                  iDelete ? "delete" : "save", persian ? "Persian" : "English")
                        << QString::fromLatin1(kind) << theyDelete << iDelete << persian;
}

void TestStoreMessages::staleRecordRefusedInTheLanguage() {
    QFETCH(QString, kind);
    QFETCH(bool, theyDelete);
    QFETCH(bool, iDelete);
    QFETCH(bool, persian);
    const bool access = kind == u"Access";
    const bool server = kind == u"server";
    if (access)
        JETFIXTURE_REQUIRE(false);
    // A non-empty reason from missingServerCluster means no cluster is available for server rows.
    if (server && !fixture::missingServerCluster().isEmpty())
        QSKIP(qPrintable(fixture::missingServerCluster()));
    fixture::Folder folder;
    // The file name is used by SQLite and Access rows; server rows replace it with a fresh
    // three-record server table.
    QString path = folder.path(QStringLiteral("oloom 1403.mdb"));
    if (server)
        path = fixture::freshServerTable(3);
    else if (access)
        QVERIFY(fixture::jetfiles::copyFixture(QStringLiteral("jet4-table1.mdb"), path));
    else
        fixture::writeDatabase(path, fixture::rows(3));
    QTranslator translator;
    if (persian) {
        QVERIFY(loadPersian(translator));
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }
    // A server is named in the messages as it was named when connecting, in the language then.
    const auto open = [&] {
        return (access   ? openJetDatabase(path)
                : server ? openServerDatabase(path)
                         : openDatabase(QStringLiteral("Data Source=") + path))
            ->openTable(QStringLiteral("Table1"));
    };
    // Passed with every update; it is true only at index 3, the one field each side rewrites.
    const QVector<bool> answer{false, false, false, true, false};
    const auto mine = open();
    // The second of the three records; both sides work on this key.
    const RowKey key = mine->selectKeys(nullptr).at(1);
    // Mine keeps this snapshot as the record's state at reading, which the other side then makes
    // stale.
    const RecordValues read = mine->fetch(key);
    {
        // theirs lives only inside this block, so its connection is gone before mine writes.
        const auto theirs = open();
        RecordValues values = theirs->fetch(key);
        values[3] = QStringLiteral("their answer");
        if (theyDelete)
            theirs->remove(key, theirs->fetch(key));
        else
            theirs->update(key, theirs->fetch(key), values, answer);
    }
    QString message;
    try {
        RecordValues values = read;
        values[3] = QStringLiteral("my answer");
        if (iDelete)
            mine->remove(key, read);
        else
            mine->update(key, read, values, answer);
    } catch (const EOleException& e) {
        message = e.message();
    }
    if (persian)
        QCoreApplication::removeTranslator(&translator);
    QVERIFY2(!message.isEmpty(), "a record changed since it was read was written over");
    // For example, iDelete true and theyDelete false give ": the record cannot be deleted: it was
    // changed by another program since it was read".
    const QString english =
        QStringLiteral(": the record cannot be %1: it was %2 by another program since it was read")
            .arg(iDelete ? QStringLiteral("deleted") : QStringLiteral("saved"),
                 theyDelete ? QStringLiteral("deleted") : QStringLiteral("changed"));
    if (!persian) {
        // A server's display name is not known here, so only its fixed start and the sentence at
        // the end are checked.
        if (server)
            QVERIFY2(message.startsWith(QLatin1String("PostgreSQL server ")) && message.endsWith(english),
                     qPrintable(message));
        else
            QCOMPARE(message, path + english);
        return;
    }
    // For a server the name itself opens with an isolate after the first one, so only the Persian
    // word for server and "PostgreSQL " are checked after the opening isolate.
    if (server)
        QVERIFY2(message.startsWith(kIsolate + QStringLiteral("سرور PostgreSQL ")), qPrintable(message));
    else
        QVERIFY2(message.startsWith(kIsolate + path + kPopIsolate + QStringLiteral(": ")),
                 qPrintable(message));
    // What was refused, then what the other program did.
    const QString refused = iDelete ? QStringLiteral("رکورد پاک نمی‌شود")
                                    : QStringLiteral("رکورد ذخیره نمی‌شود");
    const QString done =
        theyDelete ? QStringLiteral("آن را پاک کرده است") : QStringLiteral("آن را تغییر داده است");
    // The refusal must follow the closing isolate of the name and ": ", and the message must end
    // with what the other program did. Together they fix the order of the two parts.
    QVERIFY2(message.contains(kPopIsolate + QStringLiteral(": ") + refused) && message.endsWith(done),
             qPrintable(message));
}

// A server's refusals: its name (and a table's) kept whole in a Persian sentence. A server that is
// not there needs no cluster; a table it does not have needs the test command's.
void TestStoreMessages::serverRefusedInTheLanguage_data() {
    QTest::addColumn<bool>("cluster");
    // Empty in Persian rows.
    QTest::addColumn<QString>("english");  // what the message ends with
    // Empty in English rows; the test uses emptiness of this column to tell which language the row
    // is for.
    QTest::addColumn<QString>("persian");  // what the Persian message holds
    for (const bool cluster : {false, true}) {
        const QString english =
            cluster ? QStringLiteral(": the database has no table named Questions")
                    : QStringLiteral(": no server is listening on that socket (is it started?)");
        // The table name is isolated inside the Persian phrase, as it would be in the real
        // message.
        const QString persian =
            cluster ? QStringLiteral("جدولی به نام %1Questions%2 ندارد").arg(kIsolate, kPopIsolate)
                    : QStringLiteral("هیچ سروری روی آن سوکت منتظر اتصال نیست");
        const char* name = cluster ? "no such table" : "no server on the socket";
        // Two cases times two languages give four rows.
        QTest::addRow("%s, English", name) << cluster << english << QString();
        QTest::addRow("%s, Persian", name) << cluster << QString() << persian;
    }
}

void TestStoreMessages::serverRefusedInTheLanguage() {
    QFETCH(bool, cluster);
    QFETCH(QString, english);
    QFETCH(QString, persian);
    if (cluster && !fixture::missingServerCluster().isEmpty())
        QSKIP(qPrintable(fixture::missingServerCluster()));
    fixture::Folder folder;
    // Without a cluster, the URI names the fresh, empty folder as host and port 5999. libpq treats
    // a host starting with "/" as a Unix-socket directory, and nothing listens there. The path is
    // percent-encoded because it can hold spaces.
    const QString uri = cluster
                            ? fixture::freshServerTable(1)
                            : QStringLiteral("postgresql:///maaref?host=%1&port=5999")
                                  .arg(QString::fromLatin1(QUrl::toPercentEncoding(folder.path(QString()))));
    QTranslator translator;
    if (!persian.isEmpty()) {
        QVERIFY(loadPersian(translator));
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }
    QString message;
    try {
        // Without a cluster this fails while connecting; with one it fails at openTable, since the
        // fresh table is not called Questions.
        openServerDatabase(uri)->openTable(QStringLiteral("Questions"));
    } catch (const EOleException& e) {
        message = e.message();
    }
    if (!persian.isEmpty())
        QCoreApplication::removeTranslator(&translator);
    QVERIFY2(!message.isEmpty(), "the table opened");
    if (persian.isEmpty()) {
        // An English message must start with "PostgreSQL server ", must contain the expected
        // sentence, and must hold no isolate.
        QVERIFY2(message.startsWith(QLatin1String("PostgreSQL server ")) && message.contains(english),
                 qPrintable(message));
        QVERIFY2(!message.contains(kIsolate), qPrintable(message));
        return;
    }
    // "<server …, database …>: …": the server's name whole, then the Persian sentence.
    QVERIFY2(message.startsWith(kIsolate + QStringLiteral("سرور PostgreSQL ") + kIsolate),
             qPrintable(message));
    QVERIFY2(message.contains(kPopIsolate + QStringLiteral(": ")), qPrintable(message));
    QVERIFY2(message.contains(persian), qPrintable(message));
    // The server name nests isolates, so balance is checked by counting rather than by position.
    QVERIFY2(message.count(kIsolate) == message.count(kPopIsolate), qPrintable(message));
}

// The data set's own refusals ("ADOTable1: ..."), and the data folder's, which names two files.
void TestStoreMessages::datasetAndDataFolderRefusedInTheLanguage_data() {
    QTest::addColumn<bool>("persian");
    QTest::newRow("English") << false;
    QTest::newRow("Persian") << true;
}

void TestStoreMessages::datasetAndDataFolderRefusedInTheLanguage() {
    QFETCH(bool, persian);
    fixture::Folder folder;
    // XDG_DATA_HOME points into the fresh folder, so the data folder's expected destination,
    // data/maaref/oloom.mdb, lies inside it. The change stays in the environment for the rest of
    // the process.
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.path(QStringLiteral("data"))));
    // Nothing is ever written at this path, which is how prepareDatabase is made to fail with "the
    // sample is not installed".
    const QString sample = folder.path(QStringLiteral("installed/oloom.mdb"));
    const QString database = folder.path(QStringLiteral("data/maaref/oloom.mdb"));
    QTranslator translator;
    if (persian) {
        QVERIFY(loadPersian(translator));
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }
    QString closed;
    QString copy;
    // The table is never opened, so First() must refuse. It names the data set by its object name,
    // set on the next line.
    TADOTable table;
    table.setObjectName(QStringLiteral("ADOTable1"));
    try {
        table.First();
    } catch (const EDatabaseError& e) {
        closed = e.message();
    }
    try {
        // Caught as the base Exception, not EOleException.
        DataFolder::prepareDatabase(sample);
    } catch (const Exception& e) {
        copy = e.message();
    }
    if (persian)
        QCoreApplication::removeTranslator(&translator);
    if (!persian) {
        QCOMPARE(closed, QStringLiteral("ADOTable1: Cannot perform this operation on a closed dataset"));
        QCOMPARE(copy,
                 QStringLiteral("Could not copy the sample database %1 to %2: the sample is not installed")
                     .arg(sample, database));
        return;
    }
    QVERIFY2(closed.startsWith(kIsolate + QStringLiteral("ADOTable1") + kPopIsolate + QStringLiteral(": ")) &&
                 holdsArabicScript(closed),
             qPrintable(closed));
    // Both file names must appear whole, each inside its own pair of isolates.
    for (const QString& file : {sample, database})
        QVERIFY2(copy.contains(kIsolate + file + kPopIsolate), qPrintable(copy));
    // section(kIsolate, 0, 0) is the text before the first isolate. It must hold Arabic letters,
    // so the Persian sentence opens with words and not with a file name.
    QVERIFY2(
        holdsArabicScript(copy.section(kIsolate, 0, 0)) && copy.count(kIsolate) == copy.count(kPopIsolate),
        qPrintable(copy));
}

void TestStoreMessages::copyToldInTheLanguage_data() {
    QTest::addColumn<QString>("copy");
    QTest::addColumn<bool>("persian");
    for (const QString& name : copyCases().keys()) {
        QTest::addRow("%s, English", qPrintable(name)) << name << false;
        // Each copy case gives an English and a Persian row.
        QTest::addRow("%s, Persian", qPrintable(name)) << name << true;
    }
}

void TestStoreMessages::copyToldInTheLanguage() {
    QFETCH(QString, copy);
    QFETCH(bool, persian);
    const CopyCase& what = copyCases()[copy];
    if (what.needs == CopyCase::Needs::Access)
        JETFIXTURE_REQUIRE(false);
    if (what.needs == CopyCase::Needs::Server && !fixture::missingServerCluster().isEmpty())
        QSKIP(qPrintable(fixture::missingServerCluster()));
    fixture::Folder folder;
    // The case's make lambda builds the source, and where needed the destination, inside the fresh
    // folder.
    const CopyCase::Places places = what.make(folder);
    QTranslator translator;
    if (persian) {
        QVERIFY(loadPersian(translator));
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }
    QStringList told;
    try {
        // A copy that goes through gives its report lines; a refused copy is turned into a
        // one-line list holding its message, so both compare the same way.
        told = copyQuestionTable(places.source, places.destination, what.replace, nullptr).report;
    } catch (const EOleException& e) {
        told = QStringList{e.message()};
    }
    // A server is named as it was named when connecting, in the language then.
    const QStringList expected = persian ? what.persian(places) : what.english(places);
    // The translator comes off only after expected is built, because the Persian lambdas build
    // server names with PgSession and count records while the language is still Persian.
    if (persian)
        QCoreApplication::removeTranslator(&translator);
    // QStringList comparison is line by line and in order, so any extra, missing or reordered line
    // fails the row.
    QCOMPARE(told, expected);
}

void TestStoreMessages::translationComplete() {
    // MAAREF_SOURCE_DIR points at the source tree, so this reads the editable .ts file rather than
    // the compiled translation in the resources.
    QFile ts(QStringLiteral(MAAREF_SOURCE_DIR "/src/i18n/maaref_fa.ts"));
    QVERIFY(ts.open(QIODevice::ReadOnly));
    // Placeholders are sorted before comparing, so a translation may reorder %1 and %2, but it
    // must use the same set. For example, "%1 … %2" matches "%2 … %1", while "%1 … %1" does not
    // match "%1 … %2".
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    const auto placeholders = [](const QString& text) {
        QStringList found;
        for (const QRegularExpressionMatch& m : placeholder.globalMatch(text)) found.append(m.captured());
        found.sort();
        return found;
    };
    // The reader walks start elements in document order. Each name element sets the current
    // context, each source sets the current text, and each translation is checked against the
    // latest of both. This relies on the .ts layout of name before messages and source before
    // translation.
    QXmlStreamReader xml(&ts);
    QString context;
    QSet<QString> contexts;
    QString source;
    int messages = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
            contexts.insert(context);
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const QString where = context + QStringLiteral(": ") + source;
            // Qt Linguist marks translations that are not finished, or no longer used, with a type
            // attribute such as "unfinished" or "vanished"; an empty type means the translation is
            // done.
            const QString type = xml.attributes().value(QStringLiteral("type")).toString();
            const QString translation = xml.readElementText();
            ++messages;
            QVERIFY2(type.isEmpty(), qPrintable(type + QStringLiteral(" translation of ") + where));
            QVERIFY2(!translation.isEmpty(), qPrintable(QStringLiteral("no translation of ") + where));
            QVERIFY2(placeholders(translation) == placeholders(source),
                     qPrintable(QStringLiteral("placeholders differ in ") + where));
            // A message about a file names it first; that name reads whole in a right-to-left line
            // (and the store finds where what follows it begins).
            if (source.startsWith(QStringLiteral("%1: ")))
                QVERIFY2(translation.startsWith(kIsolate + QStringLiteral("%1") + kPopIsolate +
                                                QStringLiteral(": ")),
                         qPrintable(where));
        }
    }
    // A malformed file would stop the loop early, so the reader's error state is checked after it.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // At least one translation must have been seen, so an empty or unparsed file cannot pass.
    QVERIFY(messages > 0);
    // Every part of the program that speaks to the user is taken into the translation (a source
    // left out of the translation's list would lose its texts at the next update).
    for (const char* part :
         {"Exception", "SqliteTable", "JetTable", "PgSession", "ServerConnection", "ServerTable",
          "ServerKeySearch", "OpenDatabase", "TADOTable", "DataFolder", "CommandLine", "WindowSystem",
          "TableCopy", "CopyDestination", "CopyToSqlite", "CopyToServer", "CopyToJet"})
        QVERIFY2(contexts.contains(QString::fromLatin1(part)), part);
}

// Creates a QCoreApplication without a GUI, which installTranslator needs, and runs every private
// slot with its rows.
QTEST_GUILESS_MAIN(TestStoreMessages)
#include "tst_storemessages.moc"
