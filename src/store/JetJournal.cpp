/*
 * Keeps a change to a database file all or nothing through a journal beside it. write saves the
 * file's old length and the old bytes of each overwritten page, makes the journal and its folder
 * entry durable, then writes the new pages and removes the journal. rollBack plays back a journal
 * left by an interrupted write. Layout: a 16-byte tag, the length in 8 little-endian bytes, a
 * 4-byte page count, per page its 4-byte number and old bytes, then an 8-byte FNV-1a sum of
 * everything before it.
 */
#include "JetJournal.h"

#include "Exception.h"
#include "JetChange.h"
#include "JetFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace maaref {
namespace {

constexpr char kMagic[16] = {'M', 'a', 'a', 'r', 'e', 'f', 'J', 'e', 't', 'J', 'o', 'u', 'r', 'n', 'a', 'l'};
// Header: 16 bytes of tag, 8 of length and 4 of count, so 28; each entry is 4 + 4096 = 4100 bytes.
constexpr qsizetype kHeader = 16 + 8 + 4;
constexpr qsizetype kEntry = 4 + JetFile::kPageSize;

// 64-bit FNV-1a with its standard offset basis and prime; it tells a whole journal from one cut
// short while being written.
quint64 fnv1a(const char* data, qsizetype size) {
    quint64 hash = 0xcbf29ce484222325ULL;
    for (qsizetype i = 0; i < size; ++i) {
        hash ^= uchar(data[i]);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

void put64(char* at, quint64 value) {
    for (int i = 0; i < 8; ++i) at[i] = char(value >> (8 * i));
}

quint64 get64(const char* at) {
    quint64 value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | uchar(at[i]);
    return value;
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

[[noreturn]] void fail(const QString& database, const QString& what) {
    throw EOleException(QStringLiteral("%1: %2: %3").arg(database, what, systemError()));
}

// A negative `at` writes at the descriptor's position; otherwise pwrite writes at `at`. A return
// of 0 counts as failure, so the loop cannot spin without progress.
bool writeAll(int fd, const char* data, qsizetype size, off_t at) {
    while (size > 0) {
        const ssize_t n = at >= 0 ? ::pwrite(fd, data, size_t(size), at) : ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        if (at >= 0)
            at += n;
    }
    return true;
}

// Makes the folder's list of names durable (a created or removed journal).
void syncFolder(const QString& file) {
    const int dir = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Puts the pages saved in `journal` back; false when the journal is not complete.
bool restore(const QByteArray& journal, int fd) {
    // Checks tag and length itself, so write can also hand it the journal held in memory.
    if (journal.size() < kHeader + 8 || std::memcmp(journal.constData(), kMagic, 16) != 0)
        return false;
    const quint64 size = get64(journal.constData() + 16);
    // get64 at 20 takes bytes 20 to 27; its top 32 bits are bytes 24 to 27, the page count.
    const quint32 count = quint32(get64(journal.constData() + 20) >> 32);  // the 4 bytes at 24
    // The length must match the count exactly: with 2 entries, 28 + 2 × 4100 + 8 = 8236 bytes.
    if (journal.size() != kHeader + qsizetype(count) * kEntry + 8 ||
        fnv1a(journal.constData(), journal.size() - 8) != get64(journal.constData() + journal.size() - 8))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        const char* entry = journal.constData() + kHeader + qsizetype(i) * kEntry;
        const quint32 page = uchar(entry[0]) | uchar(entry[1]) << 8 | uchar(entry[2]) << 16 | quint32(uchar(entry[3])) << 24;
        if (!writeAll(fd, entry + 4, JetFile::kPageSize, off_t(page) * JetFile::kPageSize))
            return false;
    }
    // Cutting back to the saved length removes pages the change appended past the old end.
    return ::ftruncate(fd, off_t(size)) == 0 && ::fsync(fd) == 0;
}

}  // namespace

QString JetJournal::pathFor(const QString& database) {
    return database + QStringLiteral("-journal");
}

bool JetJournal::exists(const QString& database) {
    return QFileInfo::exists(pathFor(database));
}

void JetJournal::rollBack(const QString& database, int fd) {
    const QString path = pathFor(database);
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EOleException(QStringLiteral("%1: a change that was interrupted cannot be undone: its journal %2 "
                                           "cannot be read: %3")
                                .arg(database, path, file.errorString()));
    const QByteArray journal = file.readAll();
    file.close();
    // Only tag and checksum are checked here; a journal passing them with a wrong length still
    // makes restore return false, which throws.
    const bool complete = journal.size() >= kHeader + 8 && std::memcmp(journal.constData(), kMagic, 16) == 0 &&
                          fnv1a(journal.constData(), journal.size() - 8) == get64(journal.constData() + journal.size() - 8);
    // An incomplete journal means the file itself was not written yet.
    if (complete && !restore(journal, fd))
        fail(database, QStringLiteral("a change that was interrupted cannot be undone"));
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        fail(database, QStringLiteral("the journal of an interrupted change cannot be removed"));
    syncFolder(database);
}

void JetJournal::write(const QString& database, int fd, const JetChange& change) {
    // The journal: the file's size, then the old bytes of every page the change overwrites.
    QByteArray journal(kHeader, '\0');
    std::memcpy(journal.data(), kMagic, 16);
    put64(journal.data() + 16, quint64(change.filePages()) * JetFile::kPageSize);
    quint32 saved = 0;
    for (const auto& [number, bytes] : change.pages()) {
        // Pages at or past the old end held nothing worth saving; the truncation in restore
        // removes them.
        if (number >= change.filePages())
            continue;
        char head[4];
        for (int i = 0; i < 4; ++i) head[i] = char(number >> (8 * i));
        journal.append(head, 4);
        journal.append(change.file().page(number));
        ++saved;
    }
    // The count is known only after the loop, so it is patched into bytes 24 to 27 before the sum
    // covers the whole header.
    for (int i = 0; i < 4; ++i) journal[24 + i] = char(saved >> (8 * i));
    char sum[8];
    put64(sum, fnv1a(journal.constData(), journal.size()));
    journal.append(sum, 8);

    const QString path = pathFor(database);
    const QByteArray name = QFile::encodeName(path);
    const int j = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (j < 0)
        fail(database, QStringLiteral("cannot save the record: its journal %1 cannot be created").arg(path));
    const bool journaled = writeAll(j, journal.constData(), journal.size(), -1) && ::fsync(j) == 0;
    const int journalError = errno;
    ::close(j);
    if (!journaled) {
        ::unlink(name.constData());
        errno = journalError;
        fail(database, QStringLiteral("cannot save the record: its journal cannot be written"));
    }
    // The journal's name must be on disk before the file is touched, or a crash could leave
    // changed pages with no journal to undo them.
    syncFolder(database);

    bool written = true;
    for (const auto& [number, bytes] : change.pages())
        if (!writeAll(fd, bytes.constData(), bytes.size(), off_t(number) * JetFile::kPageSize)) {
            written = false;
            break;
        }
    if (!written || ::fsync(fd) != 0) {
        // Kept because restore and unlink may overwrite errno, so fail reports the error that
        // stopped the write.
        const int writeError = errno;
        // Puts back what was written; the journal stays if even that fails, for the next open.
        if (restore(journal, fd) && ::unlink(name.constData()) == 0)
            syncFolder(database);
        errno = writeError;
        fail(database, QStringLiteral("cannot save the record"));
    }
    // The new pages are already synced here; a journal left behind would be played back by
    // rollBack and undo this finished change.
    if (::unlink(name.constData()) != 0)
        fail(database, QStringLiteral("cannot remove the journal of a saved change"));
    syncFolder(database);
}

}  // namespace maaref
