/*
 * Reads fixed-size pages of one file through a descriptor opened read-only, keeping recently read
 * pages in a QCache keyed by page number. readState records size, modification time and inode at
 * open. refresh compares a fresh fstat with them and, on any difference, forget empties the cache
 * and records the state again, so later page calls go back to the disk.
 */
#include "JetFile.h"

#include "Exception.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace maaref {
namespace {

// Each inserted page costs 1, so at most 512 pages stay cached: 512 × 4096 bytes.
constexpr int kCachedPages = 512;  // 2 MB: the pages a screenful of records and its answers need

}  // namespace

JetFile::JetFile(QString path) : path_(std::move(path)), cache_(kCachedPages) {
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw EOleException(
            QStringLiteral("%1: cannot be read: %2").arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
    readState();
}

JetFile::~JetFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

void JetFile::readState() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        throw EOleException(
            QStringLiteral("%1: cannot be read: %2").arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
    size_ = st.st_size;
    // Nanoseconds, so two writes within one second still differ: 1 s and 5 ns give 1000000005.
    modifiedNs_ = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    inode_ = st.st_ino;
    // Only whole pages count: a 10000-byte file has 2 pages.
    pageCount_ = quint32(std::min<off_t>(st.st_size / kPageSize, 0xFFFFFF));
}

void JetFile::damaged(const QString& detail) const {
    throw EOleException(QStringLiteral("%1: the file is damaged or cut short: %2").arg(path_, detail));
}

QByteArray JetFile::page(quint32 number) const {
    if (const QByteArray* cached = cache_.object(number))
        return *cached;
    if (number >= pageCount_)
        damaged(QStringLiteral("page %1 lies past the end of the file").arg(number));
    QByteArray bytes(kPageSize, Qt::Uninitialized);
    qint64 done = 0;
    // pread may read less than asked or be interrupted; the loop retries EINTR and resumes after
    // the bytes already read. A return of 0 means the file ended before the page did.
    while (done < kPageSize) {
        const ssize_t n = ::pread(fd_, bytes.data() + done, size_t(kPageSize - done),
                                  off_t(number) * kPageSize + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EOleException(QStringLiteral("%1: cannot be read: %2")
                                    .arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0)
            damaged(QStringLiteral("page %1 lies past the end of the file").arg(number));
        done += n;
    }
    cache_.insert(number, new QByteArray(bytes));
    return bytes;
}

void JetFile::refresh() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return;
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (st.st_size != size_ || modified != modifiedNs_ || st.st_ino != inode_)
        forget();
}

void JetFile::forget() {
    cache_.clear();
    readState();
}

void JetFile::remember(quint32 number, const QByteArray& bytes) {
    cache_.insert(number, new QByteArray(bytes));
}

}  // namespace maaref
