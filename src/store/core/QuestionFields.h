// SPDX-License-Identifier: GPL-3.0-or-later
// The four fields a question table must have, checked the same way for every file format.
#pragma once

#include <QStringList>

namespace maaref {

// The four fields' names, in the order kholase, porsesh, pasokh, pavaraghi.
const QStringList& questionFields();
// Whether `name` is one of them (in any case).
bool isQuestionField(const QString& name);

// Throws EOleException naming `file`, `table` and the first question field (kholase, porsesh,
// pasokh, pavaraghi) missing from the table's `columns`; names match without regard to case.
void requireQuestionFields(const QStringList& columns, const QString& file, const QString& table);

}  // namespace maaref
