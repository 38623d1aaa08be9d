// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetDatabase.h"

#include "JetConnection.h"

namespace maaref {

std::unique_ptr<DatabaseConnection> openJetDatabase(const QString& absolutePath) {
    return std::make_unique<JetConnection>(absolutePath);
}

// Identical to openJetDatabase except for the true passed as JetConnection's workingCopy flag;
// both throw whatever its constructor throws.
std::unique_ptr<DatabaseConnection> openJetWorkingCopy(const QString& absolutePath) {
    return std::make_unique<JetConnection>(absolutePath, true);
}

}  // namespace maaref
