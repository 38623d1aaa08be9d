// SPDX-License-Identifier: GPL-3.0-or-later
// Chooses the provider for a database: a server's by the URI's scheme, a file's from the bytes at
// its start.
#include "ConnectionString.h"
#include "DatabaseFile.h"
#include "Exception.h"
#include "JetDatabase.h"
#include "Provider.h"
#include "ServerConnection.h"
#include "ServerLogin.h"
#include "SqliteConnection.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>

namespace maaref {
namespace {

// What a file that is no regular file is, in the user's words.
QString kindOf(mode_t mode) {
    // Only modes that are not regular files reach this. Each test names one kind, and any mode
    // none of them matches gets the general wording at the end.
    if (S_ISDIR(mode))
        return QCoreApplication::translate("OpenDatabase", "a folder");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("OpenDatabase", "a named pipe (FIFO)");
    if (S_ISCHR(mode))
        return QCoreApplication::translate("OpenDatabase", "a character device");
    if (S_ISBLK(mode))
        return QCoreApplication::translate("OpenDatabase", "a block device");
    if (S_ISSOCK(mode))
        return QCoreApplication::translate("OpenDatabase", "a socket");
    return QCoreApplication::translate("OpenDatabase", "not a regular file");
}

// This always throws, so a caller can use it as the last step of a check. The message names the
// kind from kindOf, so the user learns what sits at the path.
[[noreturn]] void refuseKind(const QString& path, mode_t mode) {
    throw EOleException(
        QCoreApplication::translate("OpenDatabase",
                                    "%1: is %2, not a database file; put the database file in its place")
            .arg(path, kindOf(mode)));
}

// This turns the errno of a failed stat into a message saying which part of the path went wrong.
// Every branch throws.
[[noreturn]] void refuseMissing(const QString& path, int error) {
    switch (error) {
        case ENOENT: {
            struct stat link {};
            // stat follows links, so ENOENT can mean a symbolic link whose target is gone. lstat
            // looks at the link itself, and only when that succeeds and finds a link does the
            // message name the target.
            if (::lstat(QFile::encodeName(path).constData(), &link) == 0 && S_ISLNK(link.st_mode))
                throw EOleException(
                    QCoreApplication::translate("OpenDatabase",
                                                "%1: is a symbolic link to a file that does not exist (%2)")
                        .arg(path, QFile::symLinkTarget(path)));
            throw EOleException(
                QCoreApplication::translate("OpenDatabase", "Could not find file '%1'").arg(path));
        }
        case ELOOP:
            throw EOleException(
                QCoreApplication::translate(
                    "OpenDatabase",
                    "%1: cannot be opened: its symbolic links lead round in a loop and never reach "
                    "a file; point the link at the database file")
                    .arg(path));
        case EACCES:
            throw EOleException(
                QCoreApplication::translate(
                    "OpenDatabase",
                    "%1: cannot be opened: a folder on its path may not be entered (permission denied)")
                    .arg(path));
        case ENOTDIR:
            throw EOleException(
                QCoreApplication::translate(
                    "OpenDatabase", "%1: cannot be opened: a part of its path is a file, not a folder")
                    .arg(path));
        // Any other errno falls back to the system's own text for it.
        default:
            throw EOleException(QCoreApplication::translate("OpenDatabase", "%1: cannot be opened: %2")
                                    .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
}

// The first bytes of the file. Opened without waiting, so that a named pipe or a device that
// took the file's place since it was looked at cannot hold the program up.
QByteArray headOf(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer. O_NOCTTY keeps a terminal
    // device from becoming the controlling terminal. O_CLOEXEC keeps the descriptor out of child
    // processes.
    const UniqueFd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        // errno is copied at once, since the translation and string calls that follow may change
        // it.
        const int error = errno;
        throw EOleException(QCoreApplication::translate("OpenDatabase", "%1: cannot be read: %2")
                                .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    struct stat status {};
    // The kind is checked again on the open descriptor, because what sits at the path may have
    // changed since the stat in openDatabase. If fstat fails, status stays zeroed and kindOf gives
    // its general wording.
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        refuseKind(path, status.st_mode);
    // One hundred bytes cover both checks in openDatabase: 16 bytes at the start and 15 bytes from
    // offset 4.
    QByteArray head(100, '\0');
    ssize_t got = 0;
    // read may return fewer bytes than asked, so it loops. On EINTR it retries, and a 0 means end
    // of file. A file shorter than 100 bytes ends with head truncated to what was read, and an
    // empty file gives an empty head.
    while (got < head.size()) {
        const ssize_t n = ::read(fd.get(), head.data() + got, size_t(head.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            throw EOleException(QCoreApplication::translate("OpenDatabase", "%1: cannot be read: %2")
                                    .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
        if (n == 0)
            break;
        got += n;
    }
    head.truncate(got);
    return head;
}

}  // namespace

std::unique_ptr<DatabaseConnection> openDatabase(const QString& connectionString) {
    // Only the Data Source value chooses the provider. A missing or empty value is refused before
    // any file is looked at.
    const QString source = connectionStringValue(connectionString, QStringLiteral("Data Source"));
    if (source.isEmpty())
        throw EOleException(QCoreApplication::translate(
            "OpenDatabase", "The connection string names no database file (Data Source=)"));
    const QString path = databaseFilePath(source);
    // A database on a server is named by its URI instead of a file.
    if (isServerUri(path))
        return openServerDatabase(path);
    // stat follows symbolic links, so a link to a database file is accepted. On failure its errno
    // chooses the message in refuseMissing.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        refuseMissing(path, errno);
    // A folder gets its own shorter message here. Other kinds that are not regular files go
    // through refuseKind.
    if (S_ISDIR(status.st_mode))
        throw EOleException(
            QCoreApplication::translate("OpenDatabase", "%1: is a folder, not a database file").arg(path));
    if (!S_ISREG(status.st_mode))
        refuseKind(path, status.st_mode);

    const QByteArray head = headOf(path);
    // QByteArrayLiteral keeps the embedded zero, so 16 bytes are compared. Text that starts the
    // same way but has no zero after it is not taken.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return std::make_unique<SqliteConnection>(path);
    // mid returns fewer than 15 bytes for a short file, and such a file then matches neither
    // signature.
    const QByteArray signature = head.mid(4, 15);
    if (signature == "Standard Jet DB" || signature == "Standard ACE DB")
        return openJetDatabase(path);
    // An empty head matches no signature, so emptiness is checked only after them and gets its own
    // message instead of the general refusal.
    if (head.isEmpty())
        throw EOleException(
            QCoreApplication::translate("OpenDatabase", "%1: the file is empty, not a database").arg(path));
    throw EOleException(
        QCoreApplication::translate(
            "OpenDatabase", "%1: not a database file this program can read (neither SQLite 3 nor Access/Jet)")
            .arg(path));
}

}  // namespace maaref
