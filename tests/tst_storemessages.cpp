// SPDX-License-Identifier: GPL-3.0-or-later
// The store's messages in the user's language: with the program's Persian translation installed,
// a bad file opened through the real store is refused in Persian, its name kept whole inside an
// isolate (U+2068 ... U+2069) so that it reads left to right inside a right-to-left line; without
// the translation the message is the English one, word for word. The translation itself is
// complete and keeps every placeholder of each text.
#include "Exception.h"
#include "JetDatabase.h"
#include "JetFixture.h"
#include "Provider.h"
#include "SqliteFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>
#include <functional>
#include <memory>

using namespace maaref;

namespace {

constexpr QChar kIsolate{0x2068};
constexpr QChar kPopIsolate{0x2069};

// Qt's own texts are not needed here: only the program's translation, loaded as the application
// object loads it under a Persian locale.
bool loadPersian(QTranslator& translator) {
    return translator.load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("maaref"),
                           QStringLiteral("_"), QStringLiteral(":/i18n"));
}

bool holdsArabicScript(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

// Replaces the bytes of the file from `at` on with `bytes`.
bool overwrite(const QString& path, qint64 at, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(at) && file.write(bytes) == bytes.size();
}

bool cutTo(const QString& path, qint64 size) {
    return QFile::resize(path, size);
}

// A bad file: how to make it at `path` (false when it could not be made), whether it is an Access
// file (its fixtures are needed), and the English message opening it gives.
struct BadFile {
    std::function<bool(const QString& path)> make;
    bool access;
    QString table;
    std::function<QString(const QString& path)> english;
};

const QMap<QString, BadFile>& badFiles() {
    static const QMap<QString, BadFile> all{
        {QStringLiteral("SQLite, a page of the table overwritten"),
         {[](const QString& path) {
              fixture::writeDatabase(path, fixture::rows(40));
              // Page 2 holds the table's first records.
              return overwrite(path, 4096, QByteArray(4096, '\xA5'));
          },
          false, QStringLiteral("Table1"),
          [](const QString& path) {
              return path + QStringLiteral(
                                ": cannot read the records of Table1: the database file is damaged "
                                "(database disk image is malformed)");
          }}},
        {QStringLiteral("SQLite, no such table"),
         {[](const QString& path) {
              fixture::writeDatabase(path, fixture::rows(2));
              return true;
          },
          false, QStringLiteral("Questions"),
          [](const QString& path) {
              return path + QStringLiteral(": the database has no table named Questions");
          }}},
        {QStringLiteral("SQLite, a question field missing"),
         {[](const QString& path) {
              fixture::writeDatabase(
                  path, {}, QStringLiteral("CREATE TABLE Table1 (kholase TEXT, porsesh TEXT, pasokh TEXT)"));
              return true;
          },
          false, QStringLiteral("Table1"),
          [](const QString& path) {
              return path + QStringLiteral(": table Table1 has no field named pavaraghi");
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
    try {
        std::unique_ptr<DatabaseConnection> connection =
            bad.access ? openJetDatabase(path) : openDatabase(QStringLiteral("Data Source=") + path);
        std::unique_ptr<TableProvider> table = connection->openTable(bad.table);
        for (const RowKey key : table->selectKeys(nullptr)) table->fetch(key);
    } catch (const EOleException& e) {
        return e.message();
    }
    return {};
}

}  // namespace

class TestStoreMessages : public QObject {
    Q_OBJECT
private slots:
    void badFilesRefusedInTheLanguage_data();
    void badFilesRefusedInTheLanguage();
    void staleRecordRefusedInTheLanguage_data();
    void staleRecordRefusedInTheLanguage();
    void translationComplete();
};

void TestStoreMessages::badFilesRefusedInTheLanguage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("persian");
    for (const QString& name : badFiles().keys()) {
        QTest::addRow("%s, English", qPrintable(name)) << name << false;
        QTest::addRow("%s, Persian", qPrintable(name)) << name << true;
    }
}

void TestStoreMessages::badFilesRefusedInTheLanguage() {
    QFETCH(QString, file);
    QFETCH(bool, persian);
    const BadFile& bad = badFiles()[file];
    if (bad.access)
        JETFIXTURE_REQUIRE(false);
    fixture::Folder folder;
    // A name with a space and digits, as a user's files are named.
    const QString path = folder.path(QStringLiteral("oloom 1403.mdb"));
    QVERIFY(bad.make(path));
    QTranslator translator;
    if (persian) {
        QVERIFY2(loadPersian(translator), "the program's Persian translation is not in its resources");
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }
    const QString message = refusalOf(bad, path);
    if (persian)
        QCoreApplication::removeTranslator(&translator);
    QVERIFY2(!message.isEmpty(), "the bad file opened");
    if (!persian) {
        QCOMPARE(message, bad.english(path));
        return;
    }
    QVERIFY2(holdsArabicScript(message), qPrintable(message));
    QVERIFY2(message.startsWith(kIsolate + path + kPopIsolate + QStringLiteral(": ")), qPrintable(message));
    QVERIFY2(message.count(kIsolate) == message.count(kPopIsolate), qPrintable(message));
}

// A record another program changed or deleted since it was read is neither saved nor deleted; each
// of the four refusals is a sentence of its own, in English as before and in Persian.
void TestStoreMessages::staleRecordRefusedInTheLanguage_data() {
    QTest::addColumn<bool>("access");
    QTest::addColumn<bool>("theyDelete");
    QTest::addColumn<bool>("iDelete");
    QTest::addColumn<bool>("persian");
    for (const bool access : {false, true})
        for (const bool theyDelete : {false, true})
            for (const bool iDelete : {false, true})
                for (const bool persian : {false, true})
                    QTest::addRow("%s, they %s, I %s, %s", access ? "Access" : "SQLite",
                                  theyDelete ? "delete" : "change", iDelete ? "delete" : "save",
                                  persian ? "Persian" : "English")
                        << access << theyDelete << iDelete << persian;
}

void TestStoreMessages::staleRecordRefusedInTheLanguage() {
    QFETCH(bool, access);
    QFETCH(bool, theyDelete);
    QFETCH(bool, iDelete);
    QFETCH(bool, persian);
    if (access)
        JETFIXTURE_REQUIRE(false);
    fixture::Folder folder;
    const QString path = folder.path(QStringLiteral("oloom 1403.mdb"));
    if (access)
        QVERIFY(fixture::jetfiles::copyFixture(QStringLiteral("jet4-table1.mdb"), path));
    else
        fixture::writeDatabase(path, fixture::rows(3));
    const auto open = [&] {
        return (access ? openJetDatabase(path) : openDatabase(QStringLiteral("Data Source=") + path))
            ->openTable(QStringLiteral("Table1"));
    };
    const QVector<bool> answer{false, false, false, true, false};
    const auto mine = open();
    const RowKey key = mine->selectKeys(nullptr).at(1);
    const RecordValues read = mine->fetch(key);
    {
        const auto theirs = open();
        RecordValues values = theirs->fetch(key);
        values[3] = QStringLiteral("their answer");
        if (theyDelete)
            theirs->remove(key, theirs->fetch(key));
        else
            theirs->update(key, theirs->fetch(key), values, answer);
    }
    QTranslator translator;
    if (persian) {
        QVERIFY(loadPersian(translator));
        QVERIFY(QCoreApplication::installTranslator(&translator));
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
    if (!persian) {
        QCOMPARE(
            message,
            path + QStringLiteral(": the record cannot be %1: it was %2 by another program since it was read")
                       .arg(iDelete ? QStringLiteral("deleted") : QStringLiteral("saved"),
                            theyDelete ? QStringLiteral("deleted") : QStringLiteral("changed")));
        return;
    }
    QVERIFY2(message.startsWith(kIsolate + path + kPopIsolate + QStringLiteral(": ")), qPrintable(message));
    // What was refused, then what the other program did.
    const QString refused = iDelete ? QStringLiteral("رکورد پاک نمی‌شود")
                                    : QStringLiteral("رکورد ذخیره نمی‌شود");
    const QString done =
        theyDelete ? QStringLiteral("آن را پاک کرده است") : QStringLiteral("آن را تغییر داده است");
    QVERIFY2(message.contains(refused) && message.endsWith(done), qPrintable(message));
}

void TestStoreMessages::translationComplete() {
    QFile ts(QStringLiteral(MAAREF_SOURCE_DIR "/src/i18n/maaref_fa.ts"));
    QVERIFY(ts.open(QIODevice::ReadOnly));
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    const auto placeholders = [](const QString& text) {
        QStringList found;
        for (const QRegularExpressionMatch& m : placeholder.globalMatch(text)) found.append(m.captured());
        found.sort();
        return found;
    };
    QXmlStreamReader xml(&ts);
    QString context;
    QString source;
    int messages = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const QString where = context + QStringLiteral(": ") + source;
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
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(messages > 0);
}

QTEST_GUILESS_MAIN(TestStoreMessages)
#include "tst_storemessages.moc"
