// SPDX-License-Identifier: GPL-3.0-or-later
// The four fields a question table must have, checked the same way for every file format.
#pragma once

#include <QStringList>

namespace maaref {

// Throws EOleException naming `file`, `table` and the first question field (kholase, porsesh,
// pasokh, pavaraghi) missing from the table's `columns`; names match without regard to case.
void requireQuestionFields(const QStringList& columns, const QString& file, const QString& table);

}  // namespace maaref
