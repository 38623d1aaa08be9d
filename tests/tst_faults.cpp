// SPDX-License-Identifier: GPL-3.0-or-later
// The store when its process dies, another program locks the file, the file or its folder goes
// away, the disk fills up, or the text is hostile: every committed edit stays, the file stays sound,
// and a refused post keeps the user's values with a clear error.
#include "AsNobody.h"
#include "ErrorCapture.h"
#include "Exception.h"
#include "FaultFixture.h"
#include "FileReader.h"
#include "JetFixture.h"
#include "SearchExpression.h"
#include "SqliteFixture.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

using namespace maaref;
using namespace fixture::faults;
using fixture::errorOf;
using fixture::FileReader;
using fixture::OtherProgram;

namespace {

// The journal left behind shows that a process died inside a write.
bool hotJournal(const QString& path) {
    return QFileInfo(path + QStringLiteral("-journal")).size() > 0;
}

QByteArray sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A QTemporaryDir with oloom.mdb in a folder of its own, made the current folder while it lives,
// so that tests can take the folder away from under the store.
class DatabaseFolder {
public:
    DatabaseFolder() : previous_(QDir::currentPath()) {
        QDir(base_.path()).mkdir(QStringLiteral("db"));
        QDir::setCurrent(folder());
    }
    ~DatabaseFolder() { QDir::setCurrent(previous_); }
    QString base() const { return base_.path(); }
    QString folder() const { return base_.filePath(QStringLiteral("db")); }
    QString path() const { return folder() + QStringLiteral("/oloom.mdb"); }

private:
    QString previous_;
    QTemporaryDir base_;
};

// The fault writer program, started in the database's folder; its report lines as they come.
class Writer {
public:
    Writer(const QString& folder, const QStringList& arguments) {
        process_.setWorkingDirectory(folder);
        process_.start(QStringLiteral(FAULT_WRITER), arguments);
    }
    ~Writer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Reads report lines up to the first that starts with `prefix` and returns it; an empty
    // text when the writer ended (or fell silent for a minute) before writing one.
    QString waitFor(const QString& prefix) {
        for (;;) {
            while (!process_.canReadLine())
                if (!process_.waitForReadyRead(60000))
                    return {};
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            lines_ << line;
            if (line.startsWith(prefix))
                return line;
        }
    }
    void say(const QByteArray& line) {
        process_.write(line + '\n');
        process_.waitForBytesWritten();
    }
    // SIGKILL, then collects what the writer reported before it died.
    void kill() {
        process_.kill();
        process_.waitForFinished();
        while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
    }
    const QStringList& lines() const { return lines_; }
    QByteArray problem() {
        return "the writer stopped: " + lines_.join(u'|').right(300).toUtf8() + ' ' +
               process_.readAllStandardError();
    }

private:
    QProcess process_;
    QStringList lines_;
};

// What the writer reported as posted: the last edit of each edited record and the added records.
struct Ledger {
    int letters;
    QHash<QString, qint64> lastEdit;
    QSet<qint64> added;

    void posted(qint64 n) {
        if (addsRecord(n))
            added.insert(n);
        else
            lastEdit[editedTitle(n)] = n;
    }

    // Checks the file after the writer died with edit `inFlight` started but not reported (-1:
    // none): the file is sound, every reported edit is there whole, and the one in flight is there
    // whole or not at all (it joins the ledger when it is). Returns what is wrong, or nothing.
    QString check(const QString& path, qint64 inFlight) {
        OtherProgram other(path);  // rolls back what a killed writer left half done
        const QString integrity = other.integrity();
        if (integrity != u"ok"_qs)
            return QStringLiteral("integrity_check says: %1").arg(integrity);
        const QVariantList titles = other.column(QStringLiteral("kholase"));
        const QVariantList answers = other.column(QStringLiteral("pasokh"));
        bool inFlightLanded = false;
        QSet<qint64> found;
        for (int i = 0; i < titles.size(); ++i) {
            const QString title = titles.at(i).toString();
            const QString answer = answers.at(i).toString();
            const bool addedRecord = title.startsWith(u"new "_qs);
            const qint64 n = addedRecord ? title.mid(4).toLongLong() : numberOf(answer);
            if (n < 0 ? answer != title + u" answer"_qs : answer != valueFor(n, letters))
                return QStringLiteral("%1 holds a torn answer (%2 characters)").arg(title).arg(answer.size());
            if (addedRecord) {
                if (found.contains(n))
                    return QStringLiteral("%1 was added twice").arg(title);
                found.insert(n);
                if (!added.contains(n)) {
                    if (n != inFlight)
                        return QStringLiteral("%1 was never posted").arg(title);
                    inFlightLanded = true;
                }
            } else if (n != lastEdit.value(title, -1)) {
                if (n != inFlight || addsRecord(n) || editedTitle(n) != title)
                    return QStringLiteral("%1 holds edit %2, the last one posted was %3")
                        .arg(title)
                        .arg(n)
                        .arg(lastEdit.value(title, -1));
                inFlightLanded = true;
            }
        }
        for (const qint64 n : added)
            if (!found.contains(n))
                return QStringLiteral("the record added by edit %1 is missing").arg(n);
        if (inFlightLanded)
            posted(inFlight);
        return {};
    }
};

// A tmpfs of `bytes` mounted on a folder of its own, unmounted at the end.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        if (::mount("maaref-test", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) == 0)
            mounted_ = true;
        else
            error_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const QString& error() const { return error_; }
    QString path() const { return dir_.path(); }

    // Writes a file until the disk refuses more, then gives back `spare` bytes of it.
    void fill(qint64 spare) {
        QFile filler(dir_.filePath(QStringLiteral("filler")));
        filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        filler.resize(std::max<qint64>(0, filler.size() - spare));
    }
    void makeRoom() { QFile::remove(dir_.filePath(QStringLiteral("filler"))); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString error_;
};

// Sets or clears the immutable mark (chattr +i) of a file or folder; an empty text when done, else
// why not (the file system may not have such marks, or the test may not have the right to set them).
QString markImmutable(const QString& path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    int flags = 0;
    QString error;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ::close(fd);
    return error;
}

// A journal that another program left in the middle of a save: its cache overflowed, so the
// journal was made safe and part of the change reached the file before the program "died" (the
// file and journal are copied away at that moment).
void leaveHotJournal(const QString& path) {
    QTemporaryDir scratch;
    const QString working = scratch.filePath(u"oloom.mdb"_qs);
    QVERIFY(QFile::copy(path, working));
    OtherProgram other(working);
    other.exec(u"PRAGMA cache_size = 2"_qs);
    other.exec(u"BEGIN"_qs);
    other.exec(u"UPDATE Table1 SET pasokh = pasokh || ' half saved'"_qs);
    QVERIFY(QFileInfo(working + u"-journal"_qs).size() > 0);
    QFile::remove(path);
    QVERIFY(QFile::copy(working, path));
    QVERIFY(QFile::copy(working + u"-journal"_qs, path + u"-journal"_qs));
    other.exec(u"ROLLBACK"_qs);
}

}  // namespace

class TestFaults : public QObject {
    Q_OBJECT
private slots:
    void killedRightAfterPost();
    void killedDuringPost();
    void lockHeldByAnotherProgram_data();
    void lockHeldByAnotherProgram();
    void openRefused_data();
    void openRefused();
    void fileOrFolderGoesAway_data();
    void fileOrFolderGoesAway();
    void diskFillsUp_data();
    void diskFillsUp();
    void accessDiskFillsUp_data();
    void accessDiskFillsUp();
    void hostileText_data();
    void hostileText();
};

void TestFaults::killedRightAfterPost() {
    constexpr int kLetters = 2000;
    DatabaseFolder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(kEditedRecords));
    Writer writer(folder.folder(), {u"posts"_qs, u"0"_qs, u"6"_qs, QString::number(kLetters), u"pause"_qs});
    QVERIFY2(!writer.waitFor(u"posted 5 "_qs).isEmpty(), writer.problem().constData());
    writer.kill();
    QVERIFY(!hotJournal(folder.path()));  // a post that returned has finished writing
    Ledger ledger{kLetters, {}, {}};
    for (qint64 n = 0; n < 6; ++n) ledger.posted(n);
    const QString wrong = ledger.check(folder.path(), -1);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestFaults::killedDuringPost() {
    // Values of a few megabytes keep each post busy long enough for a kill to land inside it.
    constexpr int kLetters = 2'000'000;
    constexpr int kRounds = 8;
    DatabaseFolder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(kEditedRecords));
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    Ledger ledger{kLetters, {}, {}};
    qint64 next = 0;
    qint64 postMs = 50;  // how long a post took last; the kill is aimed within that time
    int insidePost = 0;
    int round = 0;
    // A post spends its first part preparing the values, before it writes anything; until a few
    // kills have landed while it was writing, more rounds are tried.
    while (round < kRounds || (insidePost < 3 && round < 5 * kRounds)) {
        ++round;
        Writer writer(folder.folder(),
                      {u"posts"_qs, QString::number(next), u"0"_qs, QString::number(kLetters)});
        const int postsBeforeKill = random.bounded(1, 4);
        qint64 inFlight = -1;
        for (int k = 1; k <= postsBeforeKill; ++k) {
            const QString posting = writer.waitFor(u"posting "_qs);
            QVERIFY2(!posting.isEmpty(), writer.problem().constData());
            inFlight = posting.section(u' ', 1, 1).toLongLong();
            if (k < postsBeforeKill) {
                const QString posted = writer.waitFor(u"posted "_qs);
                QVERIFY2(!posted.isEmpty(), writer.problem().constData());
                postMs = std::max<qint64>(1, posted.section(u' ', 2, 2).toLongLong());
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(quint32(postMs * 1500))));
        writer.kill();
        // The writer may have gone on to its next post before the kill: the last one it started
        // is the one in flight, unless it reported it posted.
        for (const QString& line : writer.lines()) {
            const qint64 n = line.section(u' ', 1, 1).toLongLong();
            if (line.startsWith(u"posting "_qs)) {
                inFlight = n;
                next = n + 1;
            } else if (line.startsWith(u"posted "_qs)) {
                ledger.posted(n);
                if (n == inFlight)
                    inFlight = -1;
            }
        }
        if (hotJournal(folder.path()))
            ++insidePost;
        const QString wrong = ledger.check(folder.path(), inFlight);
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QStringLiteral("round %1 (seed %2): %3").arg(round).arg(seed).arg(wrong)));
    }
    qInfo("%d kills, %d of them while a post was writing (seed %u)", round, insidePost, seed);
    // Several kills inside a post, not one that may have been luck.
    QVERIFY2(insidePost >= 3,
             qPrintable(u"only %1 of %2 kills landed while a post was writing (seed %3)"_qs.arg(insidePost)
                            .arg(round)
                            .arg(seed)));
}

void TestFaults::lockHeldByAnotherProgram_data() {
    QTest::addColumn<QString>("lock");
    QTest::newRow("writing (reserved lock)") << u"immediate"_qs;
    QTest::newRow("exclusive lock") << u"exclusive"_qs;
}

void TestFaults::lockHeldByAnotherProgram() {
    QFETCH(QString, lock);
    DatabaseFolder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(kEditedRecords));
    Store s;
    s.table.Next();
    s.edit("pasokh", u"mine"_qs);
    {
        Writer holder(folder.folder(), {u"lock"_qs, lock});
        QVERIFY2(holder.waitFor(u"locked"_qs) == u"locked"_qs, holder.problem().constData());
        const QString error = errorOf([&] { s.table.Next(); });  // waits for the lock a while, then gives up
        QVERIFY2(error.contains(u"locked by another program"_qs), qPrintable(error));
        QVERIFY2(error.contains(folder.path()), qPrintable(error));
        QCOMPARE(s.table.state(), DataSetState::Edit);
        QCOMPARE(s.table.recNo(), 1);
        QCOMPARE(s.text("pasokh"), u"mine"_qs);
        holder.say("commit");
        QVERIFY2(holder.waitFor(u"released"_qs) == u"released"_qs, holder.problem().constData());
    }
    s.table.Next();  // the next try succeeds
    QCOMPARE(s.table.state(), DataSetState::Browse);
    QCOMPARE(s.table.recNo(), 2);
    OtherProgram other(folder.path());
    QCOMPARE(other.integrity(), u"ok"_qs);
    const QVariantList answers = other.column(u"pasokh"_qs);
    QCOMPARE(answers.at(1).toString(), u"mine"_qs);
    QCOMPARE(answers.at(4).toString(), u"theirs"_qs);  // the other program's edit stays too
}

enum class OpenCase {
    Fifo,
    Device,
    Socket,
    SymlinkLoop,
    DanglingLink,
    View,
    Index,
    LockAtStart,
    HotJournalReadOnlyFolder
};

void TestFaults::openRefused_data() {
    QTest::addColumn<OpenCase>("what");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("named pipe (FIFO)")
        << OpenCase::Fifo << QStringList{u"is a named pipe (FIFO), not a database file"_qs};
    QTest::newRow("device") << OpenCase::Device
                            << QStringList{u"is a character device, not a database file"_qs};
    QTest::newRow("socket") << OpenCase::Socket << QStringList{u"is a socket, not a database file"_qs};
    QTest::newRow("symbolic link loop")
        << OpenCase::SymlinkLoop
        << QStringList{u"symbolic links lead round in a loop"_qs, u"point the link"_qs};
    QTest::newRow("symbolic link to nothing")
        << OpenCase::DanglingLink
        << QStringList{u"symbolic link to a file that does not exist"_qs, u"gone.mdb"_qs};
    QTest::newRow("view named Table1")
        << OpenCase::View << QStringList{u"Table1 is a view, not a table"_qs, u"rename the view"_qs};
    QTest::newRow("index named Table1")
        << OpenCase::Index << QStringList{u"no table named Table1 (Table1 is the name of an index)"_qs};
    QTest::newRow("lock held at start-up")
        << OpenCase::LockAtStart
        << QStringList{u"locked by another program, so it could not be opened"_qs,
                       u"start this program again"_qs};
    QTest::newRow("unfinished save, folder read-only")
        << OpenCase::HotJournalReadOnlyFolder
        << QStringList{u"left its journal (oloom.mdb-journal)"_qs, u"start this program again"_qs};
}

void TestFaults::openRefused() {
    QFETCH(OpenCase, what);
    QFETCH(QStringList, says);
    DatabaseFolder folder;
    const QByteArray path = QFile::encodeName(folder.path());
    std::unique_ptr<Writer> holder;
    std::function<void()> undo;
    const auto undoAtEnd = qScopeGuard([&] {
        if (undo)
            undo();
    });
    switch (what) {
        case OpenCase::Fifo:
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
            break;
        case OpenCase::Device:
            QVERIFY(QFile::link(u"/dev/null"_qs, folder.path()));
            break;
        case OpenCase::Socket: {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (size_t(path.size()) >= sizeof(address.sun_path))
                QSKIP("the temporary folder's path is too long for a socket's name");
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
            undo = [fd] { ::close(fd); };
            break;
        }
        case OpenCase::SymlinkLoop:
            QVERIFY(QFile::link(u"other.mdb"_qs, folder.path()));
            QVERIFY(QFile::link(u"oloom.mdb"_qs, folder.folder() + u"/other.mdb"_qs));
            break;
        case OpenCase::DanglingLink:
            QVERIFY(QFile::link(u"gone.mdb"_qs, folder.path()));
            break;
        case OpenCase::View:
            OtherProgram(folder.path())
                .exec(u"CREATE TABLE Questions (kholase TEXT, porsesh TEXT, pasokh TEXT, pavaraghi TEXT)"_qs);
            OtherProgram(folder.path()).exec(u"CREATE VIEW Table1 AS SELECT * FROM Questions"_qs);
            break;
        case OpenCase::Index:
            OtherProgram(folder.path())
                .exec(u"CREATE TABLE Questions (kholase TEXT, porsesh TEXT, pasokh TEXT, pavaraghi TEXT)"_qs);
            OtherProgram(folder.path()).exec(u"CREATE INDEX Table1 ON Questions (kholase)"_qs);
            break;
        case OpenCase::LockAtStart:
            fixture::writeDatabase(folder.path(), fixture::rows(kEditedRecords));
            holder = std::make_unique<Writer>(folder.folder(), QStringList{u"lock"_qs, u"exclusive"_qs});
            QVERIFY2(holder->waitFor(u"locked"_qs) == u"locked"_qs, holder->problem().constData());
            break;
        case OpenCase::HotJournalReadOnlyFolder: {
            QVector<fixture::Row> rows = fixture::rows(60);
            for (fixture::Row& r : rows) r.porsesh = QString(1000, u'q');
            fixture::writeDatabase(folder.path(), rows);
            leaveHotJournal(folder.path());
            // An administrator writes into any folder whose permissions forbid it, but not into
            // one marked immutable.
            if (::geteuid() == 0) {
                const QString why = markImmutable(folder.folder(), true);
                if (!why.isEmpty())
                    QSKIP(
                        qPrintable(u"running as root, and the folder cannot be marked immutable: "_qs + why));
                undo = [&] { markImmutable(folder.folder(), false); };
            } else {
                QVERIFY(QFile::setPermissions(folder.folder(), QFile::ReadOwner | QFile::ExeOwner));
                undo = [&] {
                    QFile::setPermissions(folder.folder(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                };
            }
            says << u"folder of the database file"_qs;
            break;
        }
    }

    const QString error = errorOf([] { Store s; });
    for (const QString& part : says) QVERIFY2(error.contains(part), qPrintable(error));
    QVERIFY2(error.contains(folder.path()), qPrintable(error));
    if (holder) {
        holder->say("rollback");
        QVERIFY2(holder->waitFor(u"released"_qs) == u"released"_qs, holder->problem().constData());
    }
    if (what == OpenCase::HotJournalReadOnlyFolder) {
        // Once the folder can be written, the next start plays the journal back: the half-saved
        // change is gone and the file is sound.
        undo();
        undo = nullptr;
        {
            Store s;
            QCOMPARE(s.text("pasokh"), u"t1 answer"_qs);
        }
        OtherProgram other(folder.path());
        QCOMPARE(other.integrity(), u"ok"_qs);
        for (const QVariant& answer : other.column(u"pasokh"_qs))
            QVERIFY(!answer.toString().contains(u"half saved"_qs));
    }
}

enum class Fault {
    FileReadOnly,
    FolderReadOnly,
    FileRenamed,
    FileRemoved,
    FileReplaced,
    FolderRenamed,
    FolderRemoved,
    FileImmutable,
    FolderImmutable
};

void TestFaults::fileOrFolderGoesAway_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("file made read-only") << Fault::FileReadOnly << u"cannot be written (it is read-only)"_qs;
    QTest::newRow("folder made read-only")
        << Fault::FolderReadOnly << u"folder of the database file cannot be written"_qs;
    QTest::newRow("file renamed") << Fault::FileRenamed << u"moved or deleted while it was open"_qs;
    QTest::newRow("file removed") << Fault::FileRemoved << u"moved or deleted while it was open"_qs;
    QTest::newRow("file replaced") << Fault::FileReplaced << u"replaced by another file while it was open"_qs;
    QTest::newRow("folder renamed") << Fault::FolderRenamed << u"moved or deleted while it was open"_qs;
    QTest::newRow("folder removed") << Fault::FolderRemoved << u"moved or deleted while it was open"_qs;
    QTest::newRow("file made immutable")
        << Fault::FileImmutable << u"the database file is marked immutable (chattr +i)"_qs;
    QTest::newRow("folder made immutable")
        << Fault::FolderImmutable << u"the folder of the database file is marked immutable (chattr +i)"_qs;
}

void TestFaults::fileOrFolderGoesAway() {
    QFETCH(Fault, fault);
    QFETCH(QString, reason);
    // The superuser writes into a read-only folder: that case runs again as an unprivileged user.
    if (fault == Fault::FolderReadOnly)
        RUN_AS_NOBODY_WHEN_SUPERUSER();
    DatabaseFolder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    Store s;
    s.edit("pasokh", u"before"_qs);
    s.table.Next();
    s.edit("pasokh", u"after"_qs);
    // A second name for the file, outside its folder, to check it after the folder is gone.
    const QString kept = folder.base() + u"/kept.mdb"_qs;
    QCOMPARE(::link(QFile::encodeName(folder.path()).constData(), QFile::encodeName(kept).constData()), 0);

    const QString moved = folder.base() + u"/moved"_qs;
    std::function<void()> undo;
    switch (fault) {
        case Fault::FileReadOnly:
            QVERIFY(
                QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            undo = [&] { QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner); };
            break;
        case Fault::FolderReadOnly:
            QVERIFY(QFile::setPermissions(folder.folder(), QFile::ReadOwner | QFile::ExeOwner));
            undo = [&] {
                QFile::setPermissions(folder.folder(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            };
            break;
        case Fault::FileRenamed:
            QVERIFY(QFile::rename(folder.path(), moved));
            undo = [&] { QFile::rename(moved, folder.path()); };
            break;
        case Fault::FileRemoved:
            QVERIFY(QFile::remove(folder.path()));
            break;
        case Fault::FileReplaced: {
            // Another program puts another database in its place (mv other.mdb oloom.mdb).
            const QString other = folder.base() + u"/other.mdb"_qs;
            fixture::writeDatabase(other, fixture::rows(2));
            QCOMPARE(
                ::rename(QFile::encodeName(other).constData(), QFile::encodeName(folder.path()).constData()),
                0);
            break;
        }
        case Fault::FolderRenamed:
            QVERIFY(QDir().rename(folder.folder(), moved));
            undo = [&] { QDir().rename(moved, folder.folder()); };
            break;
        case Fault::FolderRemoved:
            QVERIFY(QDir(folder.folder()).removeRecursively());
            break;
        case Fault::FileImmutable:
        case Fault::FolderImmutable: {
            const QString marked = fault == Fault::FileImmutable ? folder.path() : folder.folder();
            if (const QString why = markImmutable(marked, true); !why.isEmpty())
                QSKIP(
                    qPrintable(u"cannot mark a file immutable here (needs CAP_LINUX_IMMUTABLE and a file "
                               "system with the mark): "_qs +
                               why));
            undo = [marked] { markImmutable(marked, false); };
            break;
        }
    }

    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString error = errorOf([&] { s.table.Next(); });
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY2(error.contains(folder.path()), qPrintable(error));
        QCOMPARE(s.table.state(), DataSetState::Edit);
        QCOMPARE(s.table.recNo(), 1);
        QCOMPARE(s.text("pasokh"), u"after"_qs);
    }

    if (undo) {
        undo();
        s.table.Next();  // the next try succeeds
        QCOMPARE(s.table.state(), DataSetState::Browse);
        OtherProgram other(folder.path());
        QCOMPARE(other.integrity(), u"ok"_qs);
        QCOMPARE(other.column(u"pasokh"_qs), (QVariantList{u"before"_qs, u"after"_qs, u"t3 answer"_qs}));
    } else {
        // The user can drop the edit and read on; what was saved before is in the file, unharmed.
        s.table.Cancel();
        s.table.Next();
        QCOMPARE(s.text("kholase"), u"t3"_qs);
        OtherProgram other(kept);
        QCOMPARE(other.integrity(), u"ok"_qs);
        QCOMPARE(other.column(u"pasokh"_qs), (QVariantList{u"before"_qs, u"t2 answer"_qs, u"t3 answer"_qs}));
    }
}

void TestFaults::diskFillsUp_data() {
    QTest::addColumn<qint64>("spare");
    QTest::addColumn<bool>("adds");
    // With no room the journal cannot start; with some, the disk fills up part way through.
    QTest::newRow("edit, no room at all") << qint64(0) << false;
    QTest::newRow("edit, full part way") << qint64(96 * 1024) << false;
    QTest::newRow("new record, full part way") << qint64(96 * 1024) << true;
}

void TestFaults::diskFillsUp() {
    QFETCH(qint64, spare);
    QFETCH(bool, adds);
    SmallDisk disk(2 * 1024 * 1024);
    if (!disk.mounted())
        QSKIP(qPrintable(u"cannot mount a small tmpfs to fill up (needs root or CAP_SYS_ADMIN): "_qs +
                         disk.error()));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(disk.path());
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    const QString path = disk.path() + u"/oloom.mdb"_qs;
    fixture::writeDatabase(path, fixture::rows(3));
    const QString large = valueFor(7, 300'000);  // about 600 kB as UTF-8
    {
        Store s;
        s.edit("pasokh", u"before"_qs);
        s.table.Next();
        disk.fill(spare);
        if (adds) {
            s.table.Append();
            s.table.setFieldText(s.field("kholase"), u"new"_qs);
            s.table.setFieldText(s.field("pasokh"), large);
        } else {
            s.edit("pasokh", large);
        }
        const DataSetState editing = s.table.state();
        const qint64 position = s.table.recNo();
        const QString error = errorOf([&] { s.table.Prior(); });
        QVERIFY2(error.contains(u"the disk is full"_qs), qPrintable(error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QCOMPARE(s.table.state(), editing);
        QCOMPARE(s.table.recNo(), position);
        QCOMPARE(s.text("pasokh"), large);
        {
            OtherProgram other(path);
            QCOMPARE(other.integrity(), u"ok"_qs);
        }
        disk.makeRoom();
        s.table.Prior();  // the next try succeeds
        QCOMPARE(s.table.state(), DataSetState::Browse);
    }
    OtherProgram other(path);
    QCOMPARE(other.integrity(), u"ok"_qs);
    const QVariantList answers = other.column(u"pasokh"_qs);
    QCOMPARE(answers.at(0).toString(), u"before"_qs);
    QCOMPARE(answers.at(adds ? 3 : 1).toString(), large);
    QCOMPARE(answers.size(), adds ? 4 : 3);
}

void TestFaults::accessDiskFillsUp_data() {
    QTest::addColumn<bool>("firstCopyKept");  // the copy of the file made before its first change
    QTest::newRow("while the first copy is made") << false;
    QTest::newRow("while the journal is written") << true;
}

// An Access file on a full disk: the save is refused naming the full disk, the typed text stays,
// the file and its first copy are as they were, and the next try once there is room succeeds.
void TestFaults::accessDiskFillsUp() {
    QFETCH(bool, firstCopyKept);
    if (!fixture::jetfiles::haveFixtures())
        QSKIP("the shared Jet fixtures are missing");
    SmallDisk disk(2 * 1024 * 1024);
    if (!disk.mounted())
        QSKIP(qPrintable(u"cannot mount a small tmpfs to fill up (needs root or CAP_SYS_ADMIN): "_qs +
                         disk.error()));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(disk.path());
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    const QString path = disk.path() + u"/oloom.mdb"_qs;
    const QString original = disk.path() + u"/oloom-original.mdb"_qs;
    QVERIFY(fixture::jetfiles::copyFixture(u"jet4-table1.mdb"_qs, path));
    const QString large = valueFor(7, 20'000);
    Store s;
    if (firstCopyKept) {
        s.edit("pasokh", u"before"_qs);
        s.table.Next();
        QVERIFY(QFileInfo::exists(original));
    }
    const QByteArray kept = sha256Of(original);
    s.edit("pasokh", large);
    disk.fill(firstCopyKept ? 0 : 64 * 1024);
    const QByteArray bytes = sha256Of(path);
    const qint64 position = s.table.recNo();
    const QString error = errorOf([&] { s.table.Next(); });
    QVERIFY2(error.contains(u"the disk is full"_qs), qPrintable(error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(s.table.state(), DataSetState::Edit);
    QCOMPARE(s.table.recNo(), position);
    QCOMPARE(s.text("pasokh"), large);
    QCOMPARE(sha256Of(path), bytes);
    QCOMPARE(sha256Of(original), kept);
    QVERIFY(!QFileInfo::exists(original + u".part"_qs));
    disk.makeRoom();
    s.table.Next();  // the next try succeeds
    QCOMPARE(s.table.state(), DataSetState::Browse);
    QVERIFY(QFileInfo::exists(original));
    if (fixture::jetfiles::checkerMissing().isEmpty()) {
        const fixture::jetfiles::CheckerRun verify = fixture::jetfiles::runChecker({u"verify"_qs, path});
        QVERIFY2(verify.exitCode == 0, (verify.out + verify.err).constData());
    }
}

void TestFaults::hostileText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    const auto same = [](const char* name, const QString& text) { QTest::newRow(name) << text << text; };
    same("single and double quotes", u"it's \"quoted\" ''twice'' '"_qs);
    same("sql: drop table", u"'; DROP TABLE Table1; --"_qs);
    same("sql: always true", u"x' OR '1'='1"_qs);
    same("sql: union", u"%' UNION SELECT name, sql FROM sqlite_schema --"_qs);
    same("sql: new table", u"'); CREATE TABLE pwned (x); INSERT INTO Table1 VALUES ('"_qs);
    same("sql: attach", u"' || (SELECT 1); ATTACH DATABASE 'x.db' AS x; --"_qs);
    same("like wildcards", u"%_[a-z]*%"_qs);
    same("nul bytes", QString(u"\0before\0\0after\0"_qs));
    same("bidi controls", u"\u202E\u0639\u0644\u06CC\u202C \u2067abc\u2069 \u200F\u061C"_qs);
    same("persian with marks",
         u"\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064E\u0647\u0650"_qs);
    same("line breaks and tabs", u"\u0633\u0637\u0631\r\n\t\u0633\u0637\u0631\n"_qs);
    same("10 MB line", QString(5 * 1024 * 1024, u'\u0633') + u"!"_qs);
    QTest::newRow("lone high surrogate") << (u"a"_qs + QChar(0xD800) + u"b"_qs) << u"a\uFFFDb"_qs;
    QTest::newRow("lone low surrogate at the end") << (u"a"_qs + QChar(0xDC00)) << u"a\uFFFD"_qs;
    QTest::newRow("surrogates in the wrong order")
        << (u"x"_qs + QChar(0xDC00) + QChar(0xD800) + u"y"_qs) << u"x\uFFFD\uFFFDy"_qs;
    same("surrogate pair", u"x\U0001F600y"_qs);
    // SQLite takes these first in UTF-16 for byte-order marks.
    same("byte-order mark first", u"\uFEFF\u0633\u0637\u0631"_qs);
    same("swapped byte-order mark first", u"\uFFFE\u0633\u0637\u0631"_qs);
    same("noncharacter", u"\u0633\uFFFF"_qs);
}

void TestFaults::hostileText() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    DatabaseFolder folder;
    fixture::writeDatabase(folder.path(), fixture::rows(3));
    // Every table, index, view and trigger of the file: SQL run from a value would change this.
    const QStringList schema = FileReader(folder.path()).schema();
    Store s;
    const auto search = [&](const char* prefix) {
        s.table.setFiltered(false);
        s.table.setFilter(searchExpression(QString::fromLatin1(prefix), text));
        s.table.setFiltered(true);
        return int(s.table.recordCount());
    };

    // As a search text it finds nothing yet, and changes nothing.
    QCOMPARE(search("pasokh like "), 0);
    QCOMPARE(search("porsesh like "), 0);
    s.table.setFiltered(false);

    // As an edited value and as the fields of a new record.
    s.table.Next();
    s.edit("pasokh", text);
    s.table.Append();  // posts the edit
    s.table.setFieldText(s.field("kholase"), text);
    s.table.setFieldText(s.field("porsesh"), text);
    s.table.First();  // posts the new record
    QCOMPARE(s.table.recordCount(), 4);
    s.table.Next();
    QVERIFY(s.text("pasokh") == stored);  // QCOMPARE would print ten megabytes on a failure

    // As a search text again: each finds exactly the record that holds it.
    QCOMPARE(search("pasokh like "), 1);
    QCOMPARE(s.text("kholase"), u"t2"_qs);
    QVERIFY(s.text("pasokh") == stored);
    QCOMPARE(search("porsesh like "), 1);
    QVERIFY(s.text("kholase") == stored);
    QCOMPARE(search("kholase like "), 1);
    QVERIFY(s.text("porsesh") == stored);
    s.table.setFiltered(false);

    OtherProgram other(folder.path());
    QCOMPARE(other.integrity(), u"ok"_qs);
    QCOMPARE(FileReader(folder.path()).schema(), schema);
    QCOMPARE(other.column(u"pasokh"_qs).size(), 4);
    // In the file as UTF-8, character for character.
    QVERIFY(FileReader(folder.path()).bytes("pasokh", 2) == stored.toUtf8());
    QVERIFY(FileReader(folder.path()).bytes("kholase", 4) == stored.toUtf8());
}

QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
