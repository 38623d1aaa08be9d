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

    auto fail = [&](const QString& why) {
        throw Exception(
            QStringLiteral("Could not copy the sample database %1 to %2: %3").arg(sample, database, why));
    };
    if (!QFileInfo(sample).isFile())
        fail(QStringLiteral("the sample is not installed"));
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("the folder %1 cannot be made").arg(folder));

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
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::ReadOther);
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
