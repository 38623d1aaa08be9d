// SPDX-License-Identifier: GPL-3.0-or-later
// A folded "contains" search of one column of a Jet table, on read handles of its own.
#pragma once

#include "FilterExpression.h"
#include "JetFile.h"
#include "JetTableDefinition.h"
#include "JetTableReader.h"
#include "Provider.h"

#include <QString>
#include <memory>
#include <vector>

namespace maaref {

// Splits the table's row places into ranges and searches them on as many threads as the machine
// has cores, each reading the file through a handle (descriptor, page cache, lock) of its own, so
// that the table goes on serving the window meanwhile. Every range is read under the shared lock
// that every copy of this program takes to read, so a change by another copy is never seen half
// written. Safe to run on any thread: it touches nothing of the table it was made for.
class JetKeySearch : public KeySearch {
public:
    // `rows` are the table's row places by key, 0 for a key whose row is gone. `file` is the
    // table's file: each thread opens it again (the same file, even when it was renamed since).
    JetKeySearch(std::shared_ptr<const JetFile> file, JetTableDefinition definition, QString tableName,
                 std::vector<JetRowLocation> rows, FilterExpression filter);

    std::vector<RowKey> run(SearchControl& control) override;
    // The same search, the part of it on the calling thread read through `file` (the table's own
    // handle, for a search the table's thread waits for).
    std::vector<RowKey> run(SearchControl& control, JetFile& file);

    // How many threads a search of `rows` rows uses at most.
    static int threadsFor(size_t rows);

private:
    std::vector<RowKey> search(SearchControl& control, JetFile* own);
    std::shared_ptr<const JetFile> file_;  // kept open, so that it can be opened again
    // What is noted of it on the table's thread: the search's threads touch nothing of it.
    QString path_;
    int descriptor_;
    JetFile::Identity identity_;
    JetTableDefinition definition_;
    QString tableName_;
    std::vector<JetRowLocation> rows_;
    FilterExpression filter_;
};

}  // namespace maaref
