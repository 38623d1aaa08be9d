// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetJournal.h"

#include "Exception.h"
#include "JetChange.h"
#include "JetFile.h"
#include "UniqueFd.h"
#include "WriteAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace maaref {
namespace {

// The journal: the magic, the file's size before the change, the number of pages saved and a
// number drawn for this change; then each page (its number, its old bytes); then a checksum of
// all that. What lies after the checksum is left from earlier, longer changes and is not read.
constexpr char kMagic[16] = {'M', 'a', 'a', 'r', 'e', 'f', 'J', 'e', 't', 'J', 'o', 'u', 'r', 'n', 'a', 'l'};
constexpr qsizetype kSizeOffset = 16;   // 64 bits: the file's size before the change
constexpr qsizetype kCountOffset = 24;  // 32 bits: pages saved
constexpr qsizetype kDrawnOffset = 28;  // 64 bits: drawn for this change
constexpr qsizetype kHeader = kDrawnOffset + 8;
constexpr qsizetype kEntryPage = 4;  // 32 bits: the page's number, then its old bytes
constexpr qsizetype kEntry = kEntryPage + jet::kPageSize;
constexpr qsizetype kChecksum = 8;

quint64 fnv1a(const char* data, qsizetype size) {
    quint64 hash = 0xcbf29ce484222325ULL;
    for (qsizetype i = 0; i < size; ++i) {
        hash ^= uchar(data[i]);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

QString systemError() {
    return describeWriteError(errno);
}

[[noreturn]] void fail(const QString& database, const QString& what) {
    // The file, the step that failed, then why.
    throw EOleException(
        QCoreApplication::translate("JetJournal", "%1: %2: %3").arg(database, what, systemError()));
}

bool writeAll(int fd, const char* data, qsizetype size, off_t at) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        at += n;
    }
    return true;
}

// Makes the folder's list of names durable (a created or removed journal).
void syncFolder(const QString& file) {
    const UniqueFd dir(::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        ::fsync(dir.get());
}

// The length of the journal's change up to its checksum, or 0 when the journal holds no complete
// change (never finished, or marked as done).
qsizetype completeLength(const QByteArray& journal) {
    if (journal.size() < kHeader + kChecksum || std::memcmp(journal.constData(), kMagic, 16) != 0)
        return 0;
    const quint32 count = qFromLittleEndian<quint32>(journal.constData() + kCountOffset);
    if (count > quint64(journal.size() - kHeader - kChecksum) / kEntry)
        return 0;
    const qsizetype length = kHeader + qsizetype(count) * kEntry;
    return fnv1a(journal.constData(), length) == qFromLittleEndian<quint64>(journal.constData() + length)
               ? length
               : 0;
}

// Puts the pages saved in a complete journal back, with the file's old size, and flushes them.
bool restore(const QByteArray& journal, int fd) {
    const quint64 size = qFromLittleEndian<quint64>(journal.constData() + kSizeOffset);
    const quint32 count = qFromLittleEndian<quint32>(journal.constData() + kCountOffset);
    for (quint32 i = 0; i < count; ++i) {
        const char* entry = journal.constData() + kHeader + qsizetype(i) * kEntry;
        if (!writeAll(fd, entry + kEntryPage, jet::kPageSize,
                      off_t(qFromLittleEndian<quint32>(entry)) * jet::kPageSize))
            return false;
    }
    return ::ftruncate(fd, off_t(size)) == 0 && ::fsync(fd) == 0;
}

// Overwrites the journal's magic and flushes it (when asked): the journal no longer holds a
// change to undo.
bool markDone(int journal, bool flush = true) {
    const char zeros[sizeof kMagic] = {};
    return writeAll(journal, zeros, sizeof zeros, 0) && (!flush || ::fdatasync(journal) == 0);
}

}  // namespace

QString JetJournal::pathFor(const QString& database) {
    return database + QStringLiteral("-journal");
}

bool JetJournal::exists(const QString& database) {
    return QFileInfo::exists(pathFor(database));
}

bool JetJournal::pending(const QString& database) {
    QFile file(pathFor(database));
    if (!file.open(QIODevice::ReadOnly))
        return file.exists();  // an unreadable journal is reported by the roll back
    return file.read(sizeof kMagic) == QByteArray::fromRawData(kMagic, sizeof kMagic);
}

void JetJournal::rollBack(const QString& database, int fd) {
    const QString path = pathFor(database);
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EOleException(
            QCoreApplication::translate("JetJournal",
                                        "%1: a change that was interrupted cannot be undone: its journal %2 "
                                        "cannot be read: %3")
                .arg(database, path, file.errorString()));
    const QByteArray journal = file.readAll();
    file.close();
    // An incomplete journal means the file itself was not written yet.
    if (completeLength(journal) > 0 && !restore(journal, fd))
        fail(database,
             QCoreApplication::translate("JetJournal", "a change that was interrupted cannot be undone"));
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        fail(database, QCoreApplication::translate("JetJournal",
                                                   "the journal of an interrupted change cannot be removed"));
    syncFolder(database);
}

void JetJournal::write(const QString& database, int fd, const JetChange& change,
                       const std::function<QString()>& check, bool flush) {
    // The journal: the file's size, then the old bytes of every page the change overwrites.
    QByteArray journal(kHeader, '\0');
    std::memcpy(journal.data(), kMagic, 16);
    qToLittleEndian<quint64>(quint64(change.filePages()) * jet::kPageSize, journal.data() + kSizeOffset);
    qToLittleEndian<quint64>(QRandomGenerator::global()->generate64(), journal.data() + kDrawnOffset);
    quint32 saved = 0;
    for (const auto& [number, bytes] : change.pages()) {
        if (number >= change.filePages())
            continue;
        char head[kEntryPage];
        qToLittleEndian<quint32>(number, head);
        journal.append(head, kEntryPage);
        journal.append(change.file().page(number));
        ++saved;
    }
    qToLittleEndian<quint32>(saved, journal.data() + kCountOffset);
    char sum[kChecksum];
    qToLittleEndian<quint64>(fnv1a(journal.constData(), journal.size()), sum);
    journal.append(sum, kChecksum);

    // The journal kept from the last change is overwritten in place; a new one needs its name
    // made durable in the folder too.
    const QString path = pathFor(database);
    const QByteArray name = QFile::encodeName(path);
    bool created = false;
    UniqueFd j(::open(name.constData(), O_RDWR | O_CLOEXEC));
    if (!j && errno == ENOENT) {
        j = UniqueFd(::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        created = j.valid();
    }
    if (!j)
        fail(database, QCoreApplication::translate("JetJournal",
                                                   "cannot save the record: its journal %1 cannot be created")
                           .arg(path));
    const bool journaled =
        writeAll(j.get(), journal.constData(), journal.size(), 0) && (!flush || ::fdatasync(j.get()) == 0);
    if (!journaled) {
        const int journalError = errno;
        j.reset();
        ::unlink(name.constData());
        errno = journalError;
        fail(database, QCoreApplication::translate("JetJournal",
                                                   "cannot save the record: its journal cannot be written"));
    }
    if (created && flush)
        syncFolder(database);

    bool written = true;
    for (const auto& [number, bytes] : change.pages())
        if (!writeAll(fd, bytes.constData(), bytes.size(), off_t(number) * jet::kPageSize)) {
            written = false;
            break;
        }
    if (!written || (flush && ::fdatasync(fd) != 0)) {
        const int writeError = errno;
        // Puts back what was written; the journal keeps the change if even that fails, for the
        // next open.
        if (restore(journal, fd))
            markDone(j.get());
        errno = writeError;
        fail(database, QCoreApplication::translate("JetJournal", "cannot save the record"));
    }
    if (const QString found = check ? check() : QString(); !found.isEmpty()) {
        // What was written does not read back as it should: the file gets its old bytes again.
        const bool restored = restore(journal, fd) && markDone(j.get());
        throw EOleException(
            restored
                ? QCoreApplication::translate(
                      "JetJournal", "%1: %2; the file was put back as it was, so nothing was changed")
                      .arg(database, found)
                : QCoreApplication::translate("JetJournal",
                                              "%1: %2; the file cannot be put back yet: its journal will put "
                                              "it back when it is next opened")
                      .arg(database, found));
    }
    if (!markDone(j.get(), flush)) {
        // The journal would undo the saved change at the next open: undone now, so that the
        // record is reported as not saved and the file agrees.
        const int doneError = errno;
        restore(journal, fd);
        errno = doneError;
        fail(database, QCoreApplication::translate("JetJournal",
                                                   "cannot save the record: its journal cannot be closed"));
    }
}

void JetJournal::discard(const QString& database) {
    if (exists(database) && !pending(database))
        ::unlink(QFile::encodeName(pathFor(database)).constData());
}

}  // namespace maaref
