// SPDX-License-Identifier: GPL-3.0-or-later
// Copying into an Access (Jet 4) file. The Jet writer changes a file in place, one change at a
// time; for all or nothing, the records go into a working copy beside the file, which is read back
// and then renamed over the file, while the file is locked against the other copies of this
// program. The file as it was is kept beside it (NAME-original.mdb) as for any first change.
#include "CopyContents.h"
#include "CopyDestination.h"
#include "Exception.h"
#include "JetDatabase.h"
#include "JetFile.h"
#include "JetTable.h"
#include "Provider.h"
#include "UniqueFd.h"
#include "WriteAccess.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace maaref {

namespace {

void addToDigest(QCryptographicHash& digest, const QVariant& value) {
    if (value.isNull()) {
        digest.addData(QByteArrayView("N", 1));
        return;
    }
    const QString text = value.toString();
    const qint64 size = text.size();
    digest.addData(QByteArrayView("T", 1));
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
}

// Copies the open file `from` whole into a new file `to` (which must not exist), flushed to disk;
// the error number, 0 when done. A file left half written is removed.
int copyWhole(int from, const QString& to, mode_t mode) {
    const QByteArray name = QFile::encodeName(to);
    UniqueFd out(::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!out)
        return errno;
    int error = copyContents(from, out.get());
    if (error == 0 && ::fchmod(out.get(), mode) != 0)
        error = errno;
    if (error == 0 && ::fsync(out.get()) != 0)
        error = errno;
    if (out.close() != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink(name.constData());
    return error;
}

// A refusal that already says nothing was copied and names the file as the user knows it.
class CopyRefused : public EOleException {
public:
    using EOleException::EOleException;
};

QString nothingCopied(const QString& why) {
    return QCoreApplication::translate("CopyToJet", "%1; nothing was copied", "why, then what it means")
        .arg(why);
}

class JetDestination : public CopyDestination {
public:
    explicit JetDestination(QString path) : path_(std::move(path)) {}
    ~JetDestination() override {
        if (!working_.isEmpty()) {
            QFile::remove(working_);
            QFile::remove(working_ + QStringLiteral("-journal"));
        }
    }

    qint64 write(RecordFeed& feed, bool replace) override {
        // What the writer refuses for this file (read-only, open in Access, a password, a later
        // format, a layout it does not keep) is told as the window tells it. The file is opened
        // as the window opens it, which also undoes a change that was interrupted.
        {
            const std::unique_ptr<DatabaseConnection> database = openJetDatabase(path_);
            const std::unique_ptr<TableProvider> table = database->openTable(QStringLiteral("Table1"));
            if (!table->updatable())
                throw EOleException(nothingCopied(table->whyReadOnly()));
        }
        JetFile original(path_);
        if (!original.writable())
            throw EOleException(QCoreApplication::translate("CopyToJet", "%1: %2; nothing was copied")
                                    .arg(path_, whyNotWritable(path_).isEmpty()
                                                    ? QCoreApplication::translate(
                                                          "CopyToJet", "the database file cannot be written")
                                                    : whyNotWritable(path_)));
        // No other copy of this program changes the file until it is replaced.
        const JetFile::Lock lock(original, true);
        original.recover();
        makeWorkingCopy(original);

        QCryptographicHash digest(QCryptographicHash::Sha256);
        qint64 written = 0;
        try {
            const std::unique_ptr<DatabaseConnection> database = openJetWorkingCopy(working_);
            const std::unique_ptr<TableProvider> table = database->openTable(QStringLiteral("Table1"));
            if (!table->updatable())
                throw CopyRefused(nothingCopied(table->whyReadOnly()));
            const std::vector<RowKey> present = table->selectKeys(nullptr);
            if (!present.empty() && !replace)
                throw CopyRefused(
                    holdsRecordsMessage(path_, QStringLiteral("Table1"), qint64(present.size())));
            for (const RowKey key : present) table->remove(key, table->fetch(key));
            const int columnCount = int(table->columns().size());
            const std::array<int, 4> fields = questionColumns(table->columns());
            QStringList names;
            for (const ColumnInfo& column : table->columns()) names << column.name;
            const auto* jetTable = dynamic_cast<const JetTable*>(table.get());
            others_ = matchOtherColumns(feed, DatabaseKind::Access, names,
                                        [jetTable](int c) { return jetTable->whyNotWritten(c); });
            report_ << others_.report;
            QuestionRecord record;
            while (feed.next(record)) {
                RecordValues values(columnCount);
                QVector<bool> changed(columnCount, false);
                for (size_t f = 0; f < fields.size(); ++f) {
                    values[fields[f]] = record[f];
                    changed[fields[f]] = true;
                    addToDigest(digest, record[f]);
                }
                for (qsizetype o = 0; o < others_.at.size(); ++o)
                    if (const int c = others_.at.at(o); c >= 0) {
                        values[c] = feed.others().at(o);
                        changed[c] = true;
                        addToDigest(digest, values[c]);
                    }
                table->insert(values, changed);
                ++written;
            }
        } catch (const Exception& error) {
            // The working copy is this file as far as the user is concerned.
            QString message = error.message();
            message.replace(working_, path_);
            if (!dynamic_cast<const CopyRefused*>(&error))
                message =
                    QCoreApplication::translate("CopyToJet", "%1; nothing was copied, the file is as it was",
                                                "why, then what it means")
                        .arg(message);
            throw EOleException(message);
        }
        checkWorkingCopy(written, digest.result());
        replaceOriginal(original);
        return written;
    }

private:
    [[noreturn]] void refuse(const QString& what, int error) const {
        throw EOleException(QCoreApplication::translate("CopyToJet", "%1: %2: %3; nothing was copied")
                                .arg(path_, what, describeWriteError(error)));
    }

    void makeWorkingCopy(const JetFile& original) {
        struct stat status {};
        ::fstat(original.descriptor(), &status);
        const QFileInfo info(path_);
        // A working copy left by a copy that was killed: under the lock, nobody else's.
        const QString stale = QStringLiteral(".%1.copy-*").arg(info.fileName());
        for (const QString& name : info.dir().entryList({stale}, QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(info.dir().filePath(name));
        QByteArray pattern =
            QFile::encodeName(info.dir().filePath(QStringLiteral(".%1.copy-XXXXXX").arg(info.fileName())));
        {
            const UniqueFd placeholder(::mkstemp(pattern.data()));
            if (!placeholder)
                refuse(QCoreApplication::translate("CopyToJet", "the working copy beside it cannot be made"),
                       errno);
        }
        working_ = QFile::decodeName(pattern);
        ::unlink(pattern.constData());
        if (const int error = copyWhole(original.descriptor(), working_, status.st_mode & 07777);
            error != 0) {
            working_.clear();
            refuse(QCoreApplication::translate("CopyToJet", "the working copy beside it cannot be made"),
                   error);
        }
        // The file keeps its owner when an administrator copies into another user's file (for
        // anyone else the owner is already the same, or cannot be given, and stays as it is).
        [[maybe_unused]] const int owned =
            ::chown(QFile::encodeName(working_).constData(), status.st_uid, status.st_gid);
    }

    // The working copy, opened again, holds the records written, in their order.
    void checkWorkingCopy(qint64 written, const QByteArray& expected) {
        const std::unique_ptr<DatabaseConnection> database = openJetWorkingCopy(working_);
        const std::unique_ptr<TableProvider> table = database->openTable(QStringLiteral("Table1"));
        const std::array<int, 4> fields = questionColumns(table->columns());
        QCryptographicHash digest(QCryptographicHash::Sha256);
        const std::vector<RowKey> keys = table->selectKeys(nullptr);
        for (const RowKey key : keys) {
            const RecordValues values = table->fetch(key);
            for (const int f : fields) addToDigest(digest, values.value(f));
            for (const int c : others_.at)
                if (c >= 0)
                    addToDigest(digest, values.value(c));
        }
        if (qint64(keys.size()) != written || digest.result() != expected)
            throw EOleException(QCoreApplication::translate(
                                    "CopyToJet",
                                    "%1: reading the copied records back found them not as written (%2 "
                                    "records read, %3 written, or in another order); the file was left "
                                    "as it was")
                                    .arg(path_, QString::number(keys.size()), QString::number(written)));
    }

    // Puts the complete working copy in the file's place, once the file as it was is kept beside
    // it (unless a first copy is there already) and the file is still the one locked.
    void replaceOriginal(JetFile& original) {
        const QString lockFile =
            QFileInfo(path_).dir().filePath(QFileInfo(path_).completeBaseName() + QStringLiteral(".ldb"));
        if (QFileInfo::exists(lockFile))
            throw EOleException(QCoreApplication::translate(
                                    "CopyToJet",
                                    "%1: %2 appeared beside the file, so another program (Access) may "
                                    "have it open; nothing was copied")
                                    .arg(path_, QFileInfo(lockFile).fileName()));
        if (const QString what = original.changedUnderneath(); !what.isEmpty())
            throw EOleException(
                QCoreApplication::translate("CopyToJet", "%1: the database file %2; nothing was copied")
                    .arg(path_, what));
        const QString backup = JetTable::backupPath(path_);
        if (!QFileInfo::exists(backup)) {
            struct stat status {};
            ::fstat(original.descriptor(), &status);
            const QString partial = backup + QStringLiteral(".part");
            QFile::remove(partial);
            int error = copyWhole(original.descriptor(), partial, status.st_mode & 07777);
            if (error == 0 && ::rename(QFile::encodeName(partial).constData(),
                                       QFile::encodeName(backup).constData()) != 0) {
                error = errno;
                QFile::remove(partial);
            }
            if (error != 0)
                refuse(QCoreApplication::translate("CopyToJet",
                                                   "the copy of the file as it was (%1) cannot be made")
                           .arg(backup),
                       error);
        }
        {
            const UniqueFd fd(::open(QFile::encodeName(working_).constData(), O_RDONLY | O_CLOEXEC));
            if (!fd || ::fsync(fd.get()) != 0)
                refuse(QCoreApplication::translate("CopyToJet", "the working copy cannot be flushed to disk"),
                       errno);
        }
        if (::rename(QFile::encodeName(working_).constData(), QFile::encodeName(path_).constData()) != 0)
            refuse(QCoreApplication::translate("CopyToJet", "the working copy cannot take its place"), errno);
        working_.clear();
        const UniqueFd folder(::open(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(),
                                     O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder)
            ::fsync(folder.get());
    }

    QString path_;
    QString working_;      // the working copy while it is written
    OtherColumns others_;  // the source's other columns this file's table is given
};

}  // namespace

std::unique_ptr<CopyDestination> jetDestination(const QString& path) {
    return std::make_unique<JetDestination>(path);
}

}  // namespace maaref
