// SPDX-License-Identifier: GPL-3.0-or-later
#include "LeadingPart.h"

namespace maaref {

QString leadingPart(const QString& text, qsizetype characters) {
    if (text.size() <= characters)
        return text;
    // A negative count keeps nothing, and a cut just after a high surrogate drops that half too.
    qsizetype cut = qMax<qsizetype>(0, characters);
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

}  // namespace maaref
