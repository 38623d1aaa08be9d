// SPDX-License-Identifier: GPL-3.0-or-later
#include "WriteAccess.h"

#include "UniqueFd.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace maaref {

bool markedImmutable(const QString& path) {
#ifdef __linux__
    // O_NONBLOCK and O_NOCTTY keep the open from blocking on a FIFO or taking a terminal as
    // controlling terminal. A read-only open works for folders as well.
    const UniqueFd fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // A path that cannot be opened, whether missing or unreadable, counts as not marked.
    if (!fd)
        return false;
    int flags = 0;
    // On a file system without these flags the ioctl fails, which also counts as not marked.
    return ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

QString whyNotWritable(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    const QString folderPath = QFileInfo(path).absolutePath();
    const QByteArray folder = QFile::encodeName(folderPath);
    // The immutable mark is checked before the mode bits and access(), because their results do
    // not name the mark.
    if (markedImmutable(path))
        return QCoreApplication::translate(
            "WriteAccess",
            "the database file cannot be written: it is marked immutable (chattr +i), so no program may "
            "change it; to save changes, remove the mark (chattr -i, as administrator)");
    if (markedImmutable(folderPath))
        return QCoreApplication::translate(
            "WriteAccess",
            "the database file cannot be written: its folder is marked immutable (chattr +i), so the "
            "journal that keeps each change safe cannot be made there; to save changes, remove the mark "
            "(chattr -i, as administrator)");
    struct stat status {};
    // This only catches a file that nobody may write. A file whose group may write it but this
    // user may not passes here and is caught by access() below. If stat fails, the checks go on to
    // access().
    if (::stat(file.constData(), &status) == 0 && !(status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        return QCoreApplication::translate("WriteAccess",
                                           "the database file cannot be written (it is read-only)");
    if (::access(file.constData(), W_OK) != 0) {
        // Only a read-only mount is told apart. Every other failure of access(), a missing file
        // included, gets the permissions text.
        if (errno == EROFS)
            return QCoreApplication::translate(
                "WriteAccess",
                "the database file cannot be written: the disk it is on is mounted for reading only");
        return QCoreApplication::translate(
            "WriteAccess",
            "the database file cannot be written: its permissions do not let this user write it");
    }
    // The file itself may be writable, but changes also need a journal created in the folder.
    if (::access(folder.constData(), W_OK) != 0)
        return QCoreApplication::translate(
            "WriteAccess",
            "the folder of the database file cannot be written, so the journal that keeps each change "
            "safe cannot be made there; the file was opened for reading only");
    // An empty string tells the caller that nothing found keeps the file from being written.
    return {};
}

QString describeWriteError(int error) {
    // A full quota (EDQUOT) is told to the user the same way as a full disk.
    if (error == ENOSPC || error == EDQUOT)
        return QCoreApplication::translate("WriteAccess", "the disk is full");
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace maaref
