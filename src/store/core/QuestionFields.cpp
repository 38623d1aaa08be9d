// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuestionFields.h"

#include "Exception.h"

#include <QCoreApplication>

namespace maaref {

const QStringList& questionFields() {
    // A function-local static built once, on first call. Its order is the order in which
    // requireQuestionFields checks the fields, so it decides which missing field gets named.
    static const QStringList names{QStringLiteral("kholase"), QStringLiteral("porsesh"),
                                   QStringLiteral("pasokh"), QStringLiteral("pavaraghi")};
    return names;
}

bool isQuestionField(const QString& name) {
    return questionFields().contains(name, Qt::CaseInsensitive);
}

void requireQuestionFields(const QStringList& columns, const QString& file, const QString& table) {
    // Stops at the first field in that order that is missing. A table lacking both porsesh and
    // pavaraghi is reported as lacking porsesh, and an empty column list names kholase.
    for (const QString& name : questionFields()) {
        if (!columns.contains(name, Qt::CaseInsensitive))
            throw EOleException(
                QCoreApplication::translate("QuestionFields", "%1: table %2 has no field named %3")
                    .arg(file, table, name));
    }
}

}  // namespace maaref
