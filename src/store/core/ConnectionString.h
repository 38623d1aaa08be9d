// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the "key=value;key=value" connection strings the window description stores.
#pragma once

#include <QString>

namespace maaref {

// The value of `key` (matched without regard to case), unquoted; empty when absent.
QString connectionStringValue(const QString& connectionString, const QString& key);

}  // namespace maaref
