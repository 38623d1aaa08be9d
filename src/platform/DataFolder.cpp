// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataFolder.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace maaref {

namespace {
const QString kDatabaseName = QStringLiteral("oloom.mdb");

bool present(const QString& file) {
    const QFileInfo info(file);
    return info.exists() || info.isSymLink();
}
}  // namespace

QString DataFolder::path() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("maaref"));
}

QString DataFolder::installedSample() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(MAAREF_DATADIR_FROM_BINDIR) + QStringLiteral("/maaref/") +
                           kDatabaseName);
}

QString DataFolder::prepareDatabase(const QString& sample) {
    const QString folder = path();
    const QString database = QDir(folder).filePath(kDatabaseName);
    if (present(database))
        return database;

    // The translation sets the file names apart, so that they read whole in a right-to-left
    // message.
    auto fail = [&](const QString& why) {
        throw Exception(
            QCoreApplication::translate("DataFolder", "Could not copy the sample database %1 to %2: %3")
                .arg(sample, database, why));
    };
    if (!QFileInfo(sample).isFile())
        fail(QCoreApplication::translate("DataFolder", "the sample is not installed"));
    // The folder holds the user's own questions and edits: made for the user alone (0700), its
    // parents as any other folder.
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFileInfo(folder).isDir() && (!QDir().mkpath(QFileInfo(folder).absolutePath()) ||
                                       (!QDir().mkdir(folder, ownerOnly) && !QFileInfo(folder).isDir())))
        fail(QCoreApplication::translate("DataFolder", "the folder %1 cannot be made").arg(folder));

    // Copied under another name and renamed when whole, so that a copy cut short is never taken
    // for the user's file; the rename refuses to replace a file made meanwhile.
    const QString partial = database + QStringLiteral(".part");
    QFile::remove(partial);
    QFile source(sample);
    if (!source.copy(partial)) {
        const QString why = source.errorString();
        QFile::remove(partial);
        fail(why);
    }
    // Readable and writable by the user alone (0600), whatever the installed sample's mode.
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile copy(partial);
    if (!copy.rename(database)) {
        const QString why = copy.errorString();
        QFile::remove(partial);
        if (!present(database))
            fail(why);
    }
    return database;
}

}  // namespace maaref
