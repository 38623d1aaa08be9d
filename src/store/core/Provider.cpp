// SPDX-License-Identifier: GPL-3.0-or-later
#include "Provider.h"

namespace maaref {

QString TableProvider::lineBreakFor(const QString& stored) const {
    // The form of the field's first line break; CR LF, as most programs that read the questions
    // expect, for a field that has none yet.
    qsizetype at = 0;
    while (at < stored.size() && stored.at(at) != u'\r' && stored.at(at) != u'\n') ++at;
    if (at == stored.size())
        return QStringLiteral("\r\n");
    if (stored.at(at) == u'\r')
        return at + 1 < stored.size() && stored.at(at + 1) == u'\n' ? QStringLiteral("\r\n")
                                                                    : QStringLiteral("\r");
    return QStringLiteral("\n");
}

}  // namespace maaref
