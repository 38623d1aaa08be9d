// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the parts of a Jet file that a change of a table's rows rewrites beside the rows: the
// table's definition and maps of pages, the file's map of free pages, and the key index the writer
// keeps up to date. A file is written only where these hold together.
#pragma once

#include "JetTableReader.h"

#include <QString>
#include <vector>

namespace maaref {

class JetFile;

// What is damaged among those parts, in a few words naming the part and the page ("the key index
// PrimaryKey of Table1: page 93 is not a page of an index"); empty when nothing is. `rows` are the
// places of the table's rows as JetTableReader::listRows found them. Reads under the caller's lock.
QString findDamageWhereWritten(const JetFile& file, const JetTableDefinition& definition,
                               const QString& tableName, const std::vector<JetRowLocation>& rows);

}  // namespace maaref
