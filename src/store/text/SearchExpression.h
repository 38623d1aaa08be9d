// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the search filter: a field's prefix followed by the typed text as a quoted "contains" pattern.
#pragma once

#include <QString>

namespace maaref {

// `prefix` (such as "pasokh like ") followed by '%' + text + '%' in single quotes, with every single
// quote of the text doubled and no other character changed: "pasokh like '%ab''c%'".
QString searchExpression(const QString& prefix, const QString& text);

}  // namespace maaref
