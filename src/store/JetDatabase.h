// Opens Access/Jet 4 database files, read-only.
#pragma once

#include "Provider.h"

namespace maaref {

// Reads a Jet file; its tables are snapshots that cannot be changed. Throws EOleException.
std::unique_ptr<DatabaseConnection> openJetDatabase(const QString& absolutePath);

}  // namespace maaref
