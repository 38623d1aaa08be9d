// SPDX-License-Identifier: GPL-3.0-or-later
// Where the database file named by a connection string's "Data Source=" is looked for.
#pragma once

#include <QString>

namespace maaref {

// Makes every "Data Source=" stand for `path` (made absolute against the current folder now):
// the file given on the command line, or the one in the user's data folder. An empty path goes
// back to the default, the named file in the current folder.
void setDatabaseFile(const QString& path);

// The full path of the file a "Data Source=" value stands for.
QString databaseFilePath(const QString& source);

}  // namespace maaref
