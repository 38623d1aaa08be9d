// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseFile.h"

#include "ServerLogin.h"

#include <QDir>

namespace maaref {

namespace {
// This static is shared by both functions below. It stays empty until setDatabaseFile gets a path.
QString& chosenFile() {
    static QString file;
    return file;
}
}  // namespace

void setDatabaseFile(const QString& path) {
    // Server URIs and the empty path are kept as given. Only a file path is resolved, against the
    // folder that is current at this call.
    chosenFile() = path.isEmpty() || isServerUri(path) ? path : QDir::current().absoluteFilePath(path);
}

QString databaseFilePath(const QString& source) {
    // Once a file has been chosen, `source` is ignored.
    if (!chosenFile().isEmpty())
        return chosenFile();
    return QDir::current().absoluteFilePath(source);
}

}  // namespace maaref
