// Chooses the provider for a database file from the bytes at its start.
#include "ConnectionString.h"
#include "Exception.h"
#include "JetDatabase.h"
#include "Provider.h"
#include "SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace maaref {

// A relative Data Source is resolved against the current directory. Existence and folder checks
// come before opening, so each failure gets its own message.
std::unique_ptr<DatabaseConnection> openDatabase(const QString& connectionString) {
    const QString source = connectionStringValue(connectionString, QStringLiteral("Data Source"));
    if (source.isEmpty())
        throw EOleException(QStringLiteral("The connection string names no database file (Data Source=)"));
    const QString path = QDir::current().absoluteFilePath(source);
    const QFileInfo info(path);
    if (!info.exists())
        throw EOleException(QStringLiteral("Could not find file '%1'").arg(path));
    if (info.isDir())
        throw EOleException(QStringLiteral("%1: is a folder, not a database file").arg(path));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EOleException(QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
    // 100 bytes cover both signatures. SQLite's header text is at offset 0, and the Jet or ACE
    // name is at offset 4.
    const QByteArray head = file.read(100);
    file.close();

    // The literal's embedded zero is part of its 16 bytes, so the terminating zero of the header
    // text is compared too.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return std::make_unique<SqliteConnection>(path);
    const QByteArray signature = head.mid(4, 15);
    if (signature == "Standard Jet DB" || signature == "Standard ACE DB")
        return openJetDatabase(path);
    // The empty check comes after the signature checks, so only a file with no bytes gets this
    // message; a short non-empty file falls through to the general refusal.
    if (head.isEmpty())
        throw EOleException(QStringLiteral("%1: the file is empty, not a database").arg(path));
    throw EOleException(
        QStringLiteral("%1: not a database file this program can read (neither SQLite 3 nor Access/Jet)").arg(path));
}

}  // namespace maaref
