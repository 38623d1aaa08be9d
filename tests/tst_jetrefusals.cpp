// SPDX-License-Identifier: GPL-3.0-or-later
// Changes to an Access file that must not be written: the file at the path is no longer the one
// opened (replaced, cut short, deleted, moved, changed by another program), the file is damaged
// where a change would be written, or it cannot be written at all. Each is refused with a message
// naming the cause, and nothing is written to the file or to its first copy.
#include "ErrorCapture.h"
#include "Exception.h"
#include "JetDatabase.h"
#include "JetFixture.h"
#include "JetPage.h"
#include "StoreWiring.h"

#include <QCryptographicHash>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <iostream>

using namespace maaref;

namespace {

constexpr int kPage = 4096;
// In jet4-table1.mdb: Table1's definition, its only data page, the leaf of its key index.
constexpr quint32 kDefinitionPage = 24;
constexpr quint32 kDataPage = 29;
constexpr quint32 kIndexLeaf = 26;

QByteArray sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

std::unique_ptr<TableProvider> openTable1(const QString& path) {
    return openJetDatabase(path)->openTable(QStringLiteral("Table1"));
}

// Changes the bytes of a file in place, as another program would.
bool patch(const QString& path, qint64 at, const std::function<void(QByteArray&)>& change, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(at))
        return false;
    QByteArray bytes = file.read(size);
    change(bytes);
    return file.seek(at) && file.write(bytes) == bytes.size();
}

// Sets or clears the immutable mark; an empty text when done, else why not.
QString markImmutable(const QString& path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    int flags = 0;
    QString error;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ::close(fd);
    return error;
}

// Runs this test program as the user nobody, asking why the file cannot be written: its answer;
// else, in `problem`, why it could not run so, `ran` telling whether it got as far as opening the file.
QString whyReadOnlyAsNobody(const QString& path, QString* problem, bool* ran) {
    QProcess child;
    child.start(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
         QCoreApplication::applicationFilePath(), QStringLiteral("--why-read-only"), path});
    const bool ended = child.waitForFinished(60000);
    *ran = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() <= 1;
    if (!ended || child.exitCode() != 0) {
        *problem = child.errorString() + u' ' + QString::fromLocal8Bit(child.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

// Each of `changes` is refused with `refusal`; the file at `path` keeps the bytes `bytes` and gets
// neither a journal nor a first copy beside it.
void requireRefusedUnwritten(const std::vector<std::function<void()>>& changes, const QString& refusal,
                             const QString& path, const QByteArray& bytes) {
    for (const auto& change : changes) {
        try {
            change();
            QFAIL("a change was written into a damaged file");
        } catch (const EOleException& e) {
            QCOMPARE(e.message(), refusal);
        }
    }
    QCOMPARE(sha256Of(path), bytes);
    QVERIFY(!QFileInfo::exists(path + u"-journal"_qs));
    QVERIFY(!QFileInfo::exists(QFileInfo(path).absolutePath() + u"/oloom-original.mdb"_qs));
}

}  // namespace

class TestJetRefusals : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileChangedUnderneath_data();
    void fileChangedUnderneath();
    void storeKeepsTheEditOfAReplacedFile();
    void damagedWhereWritten_data();
    void damagedWhereWritten();
    void soundFilesStayWritable_data();
    void soundFilesStayWritable();
    void largeTableWithUnreadableLongValue();
    void readOnlyReasons_data();
    void readOnlyReasons();

private:
    QString copyOf(const QString& fixture, const QString& name = u"oloom.mdb"_qs);

    QTemporaryDir dir_;
    int copies_ = 0;
};

void TestJetRefusals::initTestCase() {
    QVERIFY(dir_.isValid());
    if (!fixture::jetfiles::haveFixtures())
        QSKIP(qPrintable(
            u"Jet fixtures not found in %1; these tests need them"_qs.arg(fixture::jetfiles::kFixtures)));
    // Other users (nobody) must reach the copies.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                           QFile::ExeGroup);
}

QString TestJetRefusals::copyOf(const QString& fixture, const QString& name) {
    // Each copy in a folder of its own, as the program keeps its journal and first copy beside it.
    const QString folder = dir_.filePath(QString::number(++copies_));
    QDir().mkpath(folder);
    const QString target = folder + u'/' + name;
    return fixture::jetfiles::copyFixture(fixture, target) ? target : QString();
}

enum class Underneath { Replaced, CutShort, Deleted, Moved, ChangedInPlace, WrittenByAnotherCopy };

void TestJetRefusals::fileChangedUnderneath_data() {
    QTest::addColumn<Underneath>("what");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");  // after "<path>: the record cannot be <done>: "; empty: saved
    QTest::newRow("replaced, post") << Underneath::Replaced << u"post"_qs
                                    << u"the database file was replaced by another file while it was open"_qs;
    QTest::newRow("replaced, insert")
        << Underneath::Replaced << u"insert"_qs
        << u"the database file was replaced by another file while it was open"_qs;
    QTest::newRow("replaced, delete")
        << Underneath::Replaced << u"delete"_qs
        << u"the database file was replaced by another file while it was open"_qs;
    QTest::newRow("cut short") << Underneath::CutShort << u"post"_qs
                               << u"the database file was cut short by another program while it was open"_qs;
    QTest::newRow("deleted") << Underneath::Deleted << u"post"_qs
                             << u"the database file was deleted while it was open"_qs;
    QTest::newRow("moved")
        << Underneath::Moved << u"insert"_qs
        << u"the database file is no longer there: it was moved, renamed or deleted while it "
           u"was open"_qs;
    QTest::newRow("changed in place")
        << Underneath::ChangedInPlace << u"post"_qs
        << u"the database file was changed by another program while it was open"_qs;
    QTest::newRow("written by another copy of this program")
        << Underneath::WrittenByAnotherCopy << u"post"_qs << QString();
}

// The file at the path is checked before every change and before its first copy is made: when it
// is no longer the file opened, or another program changed it, nothing is written to either file,
// every time it is tried.
void TestJetRefusals::fileChangedUnderneath() {
    QFETCH(Underneath, what);
    QFETCH(QString, operation);
    QFETCH(QString, message);
    const QString path = copyOf(u"jet4-table1.mdb"_qs);
    const QString folder = QFileInfo(path).absolutePath();
    const QString other = folder + u"/other.mdb"_qs;
    QVERIFY(fixture::jetfiles::copyFixture(u"jet4-noindex.mdb"_qs, other));
    const QString kept = folder + u"/kept.mdb"_qs;  // a second name of the file opened
    const QString original = folder + u"/oloom-original.mdb"_qs;
    if (what != Underneath::Deleted)
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()), 0);

    const auto table = openTable1(path);
    const RecordValues read = table->fetch(2);
    switch (what) {
        case Underneath::Replaced:
            QVERIFY(QFile::remove(path) && QFile::rename(other, path));
            break;
        case Underneath::CutShort:
            QVERIFY(QFile::resize(path, QFileInfo(path).size() - 8 * kPage));
            break;
        case Underneath::Deleted:
            QVERIFY(QFile::remove(path));
            break;
        case Underneath::Moved:
            QVERIFY(QFile::rename(path, folder + u"/moved.mdb"_qs));
            break;
        case Underneath::ChangedInPlace:
            // The same bytes written again: the file's time of change moves on.
            QTest::qSleep(10);
            QVERIFY(patch(
                path, 0, [](QByteArray&) {}, kPage));
            break;
        case Underneath::WrittenByAnotherCopy: {
            const auto theirs = openTable1(path);
            RecordValues values = theirs->fetch(5);
            const RecordValues before = values;
            values[3] = u"پاسخ آنها"_qs;
            theirs->update(5, before, values, {false, false, false, true, false});
            break;
        }
    }
    const QByteArray there = sha256Of(path);
    const QByteArray opened = sha256Of(kept);

    RecordValues values = read;
    values[3] = u"پاسخ من"_qs;
    const QVector<bool> answer{false, false, false, true, false};
    const QString done = operation == u"post"_qs     ? u"saved"_qs
                         : operation == u"insert"_qs ? u"added"_qs
                                                     : u"deleted"_qs;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (operation == u"post"_qs)
                table->update(2, read, values, answer);
            else if (operation == u"insert"_qs)
                table->insert(values, answer);
            else
                table->remove(2, read);
            QVERIFY2(message.isEmpty(), "the change was made");
            QCOMPARE(table->fetch(2).at(3).toString(), u"پاسخ من"_qs);
            QCOMPARE(table->fetch(5).at(3).toString(), u"پاسخ آنها"_qs);
            return;
        } catch (const EOleException& e) {
            QVERIFY2(!message.isEmpty(), qPrintable(e.message()));
            QCOMPARE(e.message(),
                     u"%1: the record cannot be %2: %3; nothing was written"_qs.arg(path, done, message));
        }
        QCOMPARE(sha256Of(path), there);
        QCOMPARE(sha256Of(kept), opened);
        QVERIFY(!QFileInfo::exists(original));  // never made from a file cut short or another file
        QVERIFY(!QFileInfo::exists(path + u"-journal"_qs));
    }
}

// Through the store, as the window has it: the refused save leaves the store editing the record
// with the typed text, and every try is refused the same way.
void TestJetRefusals::storeKeepsTheEditOfAReplacedFile() {
    const QString path = copyOf(u"jet4-table1.mdb"_qs);
    const QString folder = QFileInfo(path).absolutePath();
    const QString other = folder + u"/other.mdb"_qs;
    QVERIFY(fixture::jetfiles::copyFixture(u"jet4-noindex.mdb"_qs, other));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
    fixture::StoreWiring s;
    s.open();
    s.table.Edit();
    s.table.setFieldText(s.field("pasokh"), u"پاسخ من"_qs);
    QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        QCOMPARE(fixture::errorOf([&] { s.table.Next(); }),
                 path +
                     u": the record cannot be saved: the database file was replaced by another file while it "
                     u"was open; nothing was written"_qs);
        QCOMPARE(s.table.state(), DataSetState::Edit);
        QCOMPARE(s.table.recNo(), 0);
        QCOMPARE(s.text("pasokh"), u"پاسخ من"_qs);
    }
    QVERIFY(!QFileInfo::exists(folder + u"/oloom-original.mdb"_qs));
}

void TestJetRefusals::damagedWhereWritten_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");   // what the message names
    QTest::addColumn<QString>("checker");  // what the independent checker says of it, if anything
    QTest::newRow("key index entries out of order")
        << u"index entry"_qs << u"the key index PrimaryKey of Table1: page 26 holds an entry out of order"_qs
        << u"index pages invalid"_qs;
    QTest::newRow("key index page overwritten")
        << u"index page"_qs
        << u"the key index PrimaryKey of Table1: page 26 is not a page of an index that can be read"_qs
        << QString();
    QTest::newRow("page of the table listed as free")
        << u"free map"_qs << u"page 29 of Table1 is also listed as free"_qs << u"marked free"_qs;
    QTest::newRow("next number in use")
        << u"next number"_qs << u"the definition of Table1 would number a new record with a number in use"_qs
        << u"autonumber"_qs;
}

// A file damaged where a change would be written opens for reading, with the damage named, and
// nothing is written to it: not an edit, not a new record, not a deletion.
void TestJetRefusals::damagedWhereWritten() {
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QFETCH(QString, checker);
    const QString path = copyOf(u"jet4-table1.mdb"_qs);
    if (damage == u"index entry"_qs) {
        // The first entry's key made larger than the second's.
        QVERIFY(patch(
            path, kIndexLeaf * kPage + 480 + 4, [](QByteArray& b) { b[0] = char(b[0] ^ 0x40); }, 1));
    } else if (damage == u"index page"_qs) {
        QVERIFY(patch(
            path, kIndexLeaf * kPage, [](QByteArray& b) { b.fill('\x5A'); }, kPage));
    } else if (damage == u"free map"_qs) {
        // The file's map of free pages (page 1, row 0, kept inline) marks the table's data page.
        QVERIFY(patch(
            path, kPage,
            [](QByteArray& page) {
                const std::optional<JetRowSpan> span = JetPage::rowSpan(page, 0);
                QVERIFY(span && page.at(span->start) == 0);
                const quint32 first = qFromLittleEndian<quint32>(
                    reinterpret_cast<const uchar*>(page.constData()) + span->start + 1);
                const quint32 bit = kDataPage - first;
                page[span->start + 5 + int(bit / 8)] =
                    char(page.at(span->start + 5 + int(bit / 8)) | 1 << (bit % 8));
            },
            kPage));
    } else {
        // The next number the definition gives (after 15 records numbered 1 to 15) made 10.
        QVERIFY(patch(
            path, kDefinitionPage * kPage + 20, [](QByteArray& b) { b[0] = 10; }, 1));
    }
    if (!checker.isEmpty() && fixture::jetfiles::checkerMissing().isEmpty()) {
        const fixture::jetfiles::CheckerRun verify = fixture::jetfiles::runChecker({u"verify"_qs, path});
        QCOMPARE(verify.exitCode, 1);
        QVERIFY2(verify.out.contains(checker.toUtf8()), verify.out.constData());
    }
    const QByteArray bytes = sha256Of(path);
    const auto table = openTable1(path);
    QVERIFY(!table->updatable());
    const QString refusal =
        u"%1: the database file cannot be written: it is damaged where a change would be "
        u"written (%2)"_qs.arg(path, reason);
    QCOMPARE(table->whyReadOnly(), refusal);
    const RecordValues read = table->fetch(2);
    RecordValues values = read;
    values[3] = u"پاسخ تازه"_qs;
    const QVector<bool> answer{false, false, false, true, false};
    requireRefusedUnwritten({[&] { table->update(2, read, values, answer); },
                             [&] { table->insert(values, answer); }, [&] { table->remove(2, read); }},
                            refusal, path, bytes);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(table->fetch(2), read);
}

void TestJetRefusals::soundFilesStayWritable_data() {
    QTest::addColumn<QString>("fixture");  // empty: a new file of the independent writer
    QTest::newRow("key index in one leaf") << u"jet4-table1.mdb"_qs;
    QTest::newRow("a second index") << u"jet4-indexes.mdb"_qs;
    QTest::newRow("no index") << u"jet4-noindex.mdb"_qs;
    QTest::newRow("history, key index with a node") << u"jet4-history.mdb"_qs;
    QTest::newRow("new file of 3,000 records") << QString();
}

// The check finds nothing in sound files, whatever their history: they stay writable.
void TestJetRefusals::soundFilesStayWritable() {
    QFETCH(QString, fixture);
    QString path;
    if (fixture.isEmpty()) {
        if (const QString missing = fixture::jetfiles::checkerMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        path = dir_.filePath(u"bench-%1.mdb"_qs.arg(++copies_));
        const fixture::jetfiles::CheckerRun made =
            fixture::jetfiles::runChecker({u"make-bench"_qs, path, u"3000"_qs, u"20260"_qs});
        QVERIFY2(made.exitCode == 0, made.err.constData());
    } else {
        path = copyOf(fixture);
    }
    const auto table = openTable1(path);
    QCOMPARE(table->whyReadOnly(), QString());
    QVERIFY(table->updatable());
}

// A large table's long values are checked beside the window, not before its first records show:
// a file with a long value that cannot be read opens and its other records read, but every change
// is refused with the reader's report of the damage (a change asked for before the check has
// ended waits for it), and nothing is written.
void TestJetRefusals::largeTableWithUnreadableLongValue() {
    if (const QString missing = fixture::jetfiles::checkerMissing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    const QString folder = dir_.filePath(QString::number(++copies_));
    QDir().mkpath(folder);
    const QString path = folder + u"/oloom.mdb"_qs;
    const fixture::jetfiles::CheckerRun made =
        fixture::jetfiles::runChecker({u"make-bench"_qs, path, u"10000"_qs, u"11"_qs});
    QVERIFY2(made.exitCode == 0, made.err.constData());
    // A page of long values (type 1, "LVAL") among those of the last quarter of the rows, emptied.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    QList<qint64> longValuePages;
    for (qint64 at = 0; at + kPage <= whole.size(); at += kPage)
        if (whole.at(at) == 1 && whole.mid(at + 4, 4) == "LVAL")
            longValuePages << at;
    QVERIFY(longValuePages.size() > 1000);
    QVERIFY(patch(
        path, longValuePages.at(longValuePages.size() * 3 / 4), [](QByteArray& b) { b.fill('\0'); }, kPage));
    const QByteArray bytes = sha256Of(path);

    const QString damaged = path + u": the file is damaged or cut short: the field "_qs;
    QString refusal;
    {
        const auto table = openTable1(path);
        const RecordValues read = table->fetch(0);
        RecordValues values = read;
        values[3] = u"پاسخ تازه"_qs;
        try {
            table->update(0, read, values, {false, false, false, true, false});
            QFAIL("a change was written into a damaged file");
        } catch (const EOleException& e) {
            refusal = e.message();
        }
        QVERIFY2(refusal.startsWith(damaged) && refusal.endsWith(u" cannot be read completely"_qs),
                 qPrintable(refusal));
        QCOMPARE(table->fetch(0), read);
    }
    const auto table = openTable1(path);
    QVERIFY(!table->updatable());
    QCOMPARE(table->whyReadOnly(), refusal);
    const RecordValues read = table->fetch(1);
    const QVector<bool> answer{false, false, false, true, false};
    requireRefusedUnwritten({[&] { table->insert(read, answer); }, [&] { table->remove(1, read); }}, refusal,
                            path, bytes);
}

void TestJetRefusals::readOnlyReasons_data() {
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<QString>("reason");  // after "<path>: "
    QTest::newRow("file marked read-only")
        << u"mode"_qs << u"the database file cannot be written (it is read-only)"_qs;
    QTest::newRow("file of another user")
        << u"other user"_qs
        << u"the database file cannot be written: its permissions do not let "
           u"this user write it"_qs;
    QTest::newRow("folder of another user") << u"other user's folder"_qs
                                            << u"the folder of the database file cannot be written, so the "
                                               u"journal that keeps each change safe cannot "
                                               u"be made there; the file was opened for reading only"_qs;
    QTest::newRow("file immutable")
        << u"immutable file"_qs
        << u"the database file cannot be written: it is marked immutable (chattr +i), "
           u"so no program may change it; to save changes, remove the mark (chattr -i, "
           u"as administrator)"_qs;
    QTest::newRow("folder immutable")
        << u"immutable folder"_qs
        << u"the database file cannot be written: its folder is marked immutable (chattr +i), so the journal "
           u"that "
           u"keeps each change safe cannot be made there; to save changes, remove the mark (chattr -i, as "
           u"administrator)"_qs;
    QTest::newRow("later format")
        << u"version"_qs
        << u"the database file cannot be written: this program writes only the Access "
           u"2000 (Jet 4) format"_qs;
    QTest::newRow("open in Access") << u"ldb"_qs
                                    << u"the database file cannot be written while oloom.ldb is beside it: "
                                       u"another program (Access) may have "
                                       u"it open"_qs;
}

// A file that can only be read says why, in the words the user is shown when first trying to
// change it. Where the cause is a right the administrator has anyway, the file is opened by the
// user nobody in a child process.
void TestJetRefusals::readOnlyReasons() {
    QFETCH(QString, prepare);
    QFETCH(QString, reason);
    const QString path = copyOf(u"jet4-table1.mdb"_qs);
    const QString folder = QFileInfo(path).absolutePath();
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QString undo;
    if (prepare == u"mode"_qs) {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (prepare == u"version"_qs) {
        // The header's format version made that of Access 2007 (ACE 12), whose pages look alike.
        QVERIFY(patch(
            path, 0x14, [](QByteArray& b) { b[0] = 0x02; }, 1));
    } else if (prepare == u"ldb"_qs) {
        QFile lock(folder + u"/oloom.ldb"_qs);
        QVERIFY(lock.open(QIODevice::WriteOnly));
    } else if (prepare.startsWith(u"immutable"_qs)) {
        undo = prepare == u"immutable file"_qs ? path : folder;
        if (const QString why = markImmutable(undo, true); !why.isEmpty())
            QSKIP(
                qPrintable(u"cannot mark a file immutable here (needs CAP_LINUX_IMMUTABLE and a file system "
                           u"with the mark): "_qs +
                           why));
    } else {
        // Owned by this user, readable by all; the file writable by its owner only, or the folder.
        QVERIFY(QFile::setPermissions(folder,
                                      prepare == u"other user"_qs ? everyone | QFile::WriteOther : everyone));
        QVERIFY(QFile::setPermissions(
            path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther |
                      (prepare == u"other user"_qs ? QFileDevice::Permissions() : QFile::WriteOther)));
        if (::geteuid() != 0)
            QSKIP(
                "the file must belong to another user than the one who opens it: run as root for this case");
        QString problem;
        bool ran = false;
        const QString told = whyReadOnlyAsNobody(path, &problem, &ran);
        if (!ran)  // no setpriv, or this program lies where nobody may not run it
            QSKIP(qPrintable(u"cannot run this test as the user nobody: "_qs + problem));
        QVERIFY2(!told.isEmpty(), qPrintable(u"could not open the file as nobody: "_qs + problem));
        QCOMPARE(told, path + u": "_qs + reason);
        return;
    }
    const auto cleanup = qScopeGuard([&] {
        if (!undo.isEmpty())
            markImmutable(undo, false);
    });
    const QByteArray bytes = sha256Of(path);
    const auto table = openTable1(path);
    QVERIFY(!table->updatable());
    QCOMPARE(table->whyReadOnly(), path + u": "_qs + reason);
    QCOMPARE(sha256Of(path), bytes);
}

// As a child run as another user: why the file named cannot be written, on standard output.
static int tellWhyReadOnly(const char* path) {
    try {
        std::cout << openTable1(QString::fromLocal8Bit(path))->whyReadOnly().toStdString() << std::endl;
        return 0;
    } catch (const Exception& e) {
        std::cerr << e.message().toStdString() << std::endl;
        return 1;
    }
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--why-read-only") == 0)
        return tellWhyReadOnly(argv[2]);
    QCoreApplication app(argc, argv);
    TestJetRefusals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_jetrefusals.moc"
