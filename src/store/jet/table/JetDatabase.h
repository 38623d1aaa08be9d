// SPDX-License-Identifier: GPL-3.0-or-later
// Opens Access/Jet 4 database files.
#pragma once

#include "Provider.h"

namespace maaref {

// Opens a Jet file; its tables are read, and written where the file allows it. Throws EOleException.
std::unique_ptr<DatabaseConnection> openJetDatabase(const QString& absolutePath);

}  // namespace maaref
