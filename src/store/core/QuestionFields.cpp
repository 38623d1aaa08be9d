// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuestionFields.h"

#include "Exception.h"

#include <QCoreApplication>

namespace maaref {

void requireQuestionFields(const QStringList& columns, const QString& file, const QString& table) {
    for (const char* field : {"kholase", "porsesh", "pasokh", "pavaraghi"}) {
        const QString name = QString::fromLatin1(field);
        if (!columns.contains(name, Qt::CaseInsensitive))
            throw EOleException(
                QCoreApplication::translate("QuestionFields", "%1: table %2 has no field named %3")
                    .arg(file, table, name));
    }
}

}  // namespace maaref
