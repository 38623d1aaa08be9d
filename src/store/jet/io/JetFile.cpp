// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetFile.h"

#include "Exception.h"
#include "JetChange.h"
#include "JetJournal.h"
#include "StoreWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace maaref {
namespace {

constexpr int kCachedPages = 512;  // 2 MB: the pages a screenful of records and its answers need
constexpr int kLockWaitMs = 10000;
// Where each copy of this program notes on the file its size and time of change as its last write
// left them, so that the others can tell that change from another program's.
constexpr char kWrittenNote[] = "user.maaref.written";

qint64 modifiedNsOf(const struct stat& st) {
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

QByteArray writtenNote(off_t size, qint64 modifiedNs) {
    return QByteArray::number(qint64(size)) + ' ' + QByteArray::number(modifiedNs);
}

}  // namespace

JetFile::JetFile(QString path, Access access) : path_(std::move(path)), cache_(kCachedPages) {
    const QByteArray name = QFile::encodeName(path_);
    // A file marked read-only stays read-only even for an administrator, and a file in a folder
    // we may not write cannot take its journal: both open for reading only.
    if (access == Access::AsAllowed && markedWritable() && ::access(name.constData(), W_OK) == 0 &&
        ::access(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(), W_OK) == 0)
        fd_ = UniqueFd(::open(name.constData(), O_RDWR | O_CLOEXEC));
    writable_ = fd_.valid();
    if (!fd_)
        fd_ = UniqueFd(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (!fd_)
        throw EOleException(QCoreApplication::translate("JetFile", "%1: cannot be read: %2")
                                .arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
    readState();
    noteOwnState(false);
}

JetFile::JetFile(QString path, UniqueFd descriptor)
    : path_(std::move(path)), fd_(std::move(descriptor)), cache_(kCachedPages) {
    readState();
    noteOwnState(false);
}

std::unique_ptr<JetFile> JetFile::reopen(const JetFile& other) {
    return reopen(other.path_, other.fd_.get(), other.identity());
}

std::unique_ptr<JetFile> JetFile::reopen(const QString& path, int descriptor, Identity identity) {
    // Through the other's descriptor the very file it reads is opened again, wherever it has been
    // moved; only where that is not possible, by its name.
    const QByteArray alias = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(descriptor);
    UniqueFd fd(::open(alias.constData(), O_RDONLY | O_CLOEXEC));
    std::unique_ptr<JetFile> file;
    if (fd) {
        file.reset(new JetFile(path, std::move(fd)));
        if (file->identity() == identity)
            return file;
    }
    file = std::make_unique<JetFile>(path, Access::ReadOnly);
    if (file->identity() != identity)
        throw EOleException(
            QCoreApplication::translate("JetFile",
                                        "%1: cannot be read: another file was put in its place since it was "
                                        "opened; open it again")
                .arg(path));
    return file;
}

JetFile::~JetFile() {
    if (!fd_)
        return;
    // The journal kept between changes goes with the file's last writer; not while another handle
    // (a search beside the window, another copy of this program) is reading or writing.
    if (writable_ && JetJournal::exists(path_) && ::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0)
        JetJournal::discard(path_);
}

bool JetFile::markedWritable() const {
    struct stat st {};
    return ::stat(QFile::encodeName(path_).constData(), &st) == 0 &&
           (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

void JetFile::readState() {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0)
        throw EOleException(QCoreApplication::translate("JetFile", "%1: cannot be read: %2")
                                .arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
    size_ = st.st_size;
    modifiedNs_ = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    inode_ = st.st_ino;
    device_ = st.st_dev;
    pageCount_ = quint32(std::min<off_t>(st.st_size / jet::kPageSize, 0xFFFFFF));
}

void JetFile::noteOwnState(bool onFile) {
    noted_ = {size_, modifiedNs_};
    if (onFile && writable_) {
        const QByteArray note = writtenNote(size_, modifiedNs_);
        ::fsetxattr(fd_.get(), kWrittenNote, note.constData(), size_t(note.size()),
                    0);  // where notes can be kept
    }
}

QString JetFile::changedUnderneath() {
    struct stat opened {};
    if (::fstat(fd_.get(), &opened) != 0)
        return QCoreApplication::translate("JetFile", "cannot be examined: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat there {};
    if (::stat(QFile::encodeName(path_).constData(), &there) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return QCoreApplication::translate("JetFile", "cannot be found: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return opened.st_nlink == 0
                   ? QCoreApplication::translate("JetFile", "was deleted while it was open")
                   : QCoreApplication::translate(
                         "JetFile", "is no longer there: it was moved, renamed or deleted while it was open");
    }
    if (there.st_dev != opened.st_dev || there.st_ino != opened.st_ino)
        return QCoreApplication::translate("JetFile", "was replaced by another file while it was open");
    if (opened.st_size < noted_.size)
        return QCoreApplication::translate("JetFile", "was cut short by another program while it was open");
    const qint64 modified = modifiedNsOf(opened);
    if (opened.st_size == noted_.size && modified == noted_.modifiedNs)
        return {};
    // Changed since: by another copy of this program when that copy noted the change on the file,
    // or left a change half made that its journal undoes before anything is written here.
    char note[64];
    const ssize_t n = ::fgetxattr(fd_.get(), kWrittenNote, note, sizeof note);
    const bool noNotes = n < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP);
    if (noNotes || (n > 0 && QByteArrayView(note, n) == writtenNote(opened.st_size, modified)) ||
        JetJournal::pending(path_)) {
        // On a file system without such notes a change cannot be told apart: the records are still
        // checked one by one before they are changed.
        noted_ = {opened.st_size, modified};
        return {};
    }
    return QCoreApplication::translate("JetFile", "was changed by another program while it was open");
}

void JetFile::damaged(const QString& detail) const {
    throw EOleException(QCoreApplication::translate("JetFile", "%1: the file is damaged or cut short: %2")
                            .arg(path_, detail));
}

QByteArray JetFile::page(quint32 number) const {
    if (const QByteArray* cached = cache_.object(number))
        return *cached;
    if (number >= pageCount_)
        damaged(QCoreApplication::translate("JetFile", "page %1 lies past the end of the file").arg(number));
    QByteArray bytes(jet::kPageSize, Qt::Uninitialized);
    qint64 done = 0;
    while (done < jet::kPageSize) {
        const ssize_t n = ::pread(fd_.get(), bytes.data() + done, size_t(jet::kPageSize - done),
                                  off_t(number) * jet::kPageSize + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EOleException(QCoreApplication::translate("JetFile", "%1: cannot be read: %2")
                                    .arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0)
            damaged(
                QCoreApplication::translate("JetFile", "page %1 lies past the end of the file").arg(number));
        done += n;
    }
    cache_.insert(number, new QByteArray(bytes));
    return bytes;
}

quint32 JetFile::readPages(quint32 first, quint32 count, char* into) const {
    if (first >= pageCount_)
        return 0;
    count = std::min(count, pageCount_ - first);
    const size_t wanted = size_t(count) * jet::kPageSize;
    size_t done = 0;
    while (done < wanted) {
        const ssize_t n =
            ::pread(fd_.get(), into + done, wanted - done, off_t(first) * jet::kPageSize + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
    }
    return quint32(done / jet::kPageSize);
}

void JetFile::refresh() {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0)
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

void JetFile::write(const JetChange& change, const std::function<QString()>& check) {
    std::function<QString()> readBack;
    if (check)
        readBack = [&]() -> QString {
            forget();
            try {
                return check();
            } catch (const Exception& e) {
                // Named after the file already: what follows its name.
                return withoutFileName(e.message(), path_);
            }
        };
    try {
        JetJournal::write(path_, fd_.get(), change, readBack, flushEachChange_);
    } catch (...) {
        forget();
        noteOwnState(true);  // the pages put back are this program's doing too
        throw;
    }
    forget();
    noteOwnState(true);
    for (const auto& [number, bytes] : change.pages()) remember(number, bytes);
}

void JetFile::recover() {
    if (!JetJournal::pending(path_))
        return;
    if (!writable_)
        throw EOleException(QCoreApplication::translate(
                                "JetFile",
                                "%1: a change to the file was interrupted and must be undone, but the "
                                "file cannot be written")
                                .arg(path_));
    const Lock lock(*this, true);
    JetJournal::rollBack(path_, fd_.get());
    forget();
    noteOwnState(true);
}

JetFile::Lock::Lock(const JetFile& file, bool exclusive) : file_(file) {
    if (file_.lockDepth_ > 0 && (file_.exclusive_ || !exclusive)) {
        ++file_.lockDepth_;
        return;
    }
    const int operation = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const StoreWait::Scope mayWait;
    for (int waited = 0; ::flock(file_.fd_.get(), operation) != 0; waited += 10) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ++file_.lockDepth_;  // a file system without locks: nothing to respect
            return;
        }
        if (waited >= kLockWaitMs)
            throw EOleException(
                QCoreApplication::translate("JetFile",
                                            "%1: the file is being changed by another copy of this program; "
                                            "try again in a moment")
                    .arg(file_.path_));
        StoreWait::pause(10);
    }
    held_ = true;
    file_.exclusive_ = exclusive;
    ++file_.lockDepth_;
}

JetFile::Lock::~Lock() {
    if (--file_.lockDepth_ == 0 && held_) {
        ::flock(file_.fd_.get(), LOCK_UN);
        file_.exclusive_ = false;
    }
}

}  // namespace maaref
