// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchExpression.h"

namespace maaref {

QString searchExpression(const QString& prefix, const QString& text) {
    // With prefix "pasokh like " and text it's, the result is "pasokh like '%it''s%'".
    QString pattern = u'%' + text + u'%';
    pattern.replace(u'\'', QStringLiteral("''"));
    return prefix + u'\'' + pattern + u'\'';
}

}  // namespace maaref
