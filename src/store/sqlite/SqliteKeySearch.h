// SPDX-License-Identifier: GPL-3.0-or-later
// A folded "contains" search of one column of an SQLite table, on read connections of its own.
#pragma once

#include "FilterExpression.h"
#include "Provider.h"

#include <QString>
#include <memory>

namespace maaref {

class SqliteDatabase;

// Splits the table into ranges of rowids and searches them on as many threads as the machine has
// cores (each with its own read-only connection), so that a large table is read on all of them.
// Safe to run on any thread: it touches nothing of the table it was made for.
class SqliteKeySearch : public KeySearch {
public:
    // `table` and `column` are quoted identifiers; `tableName` is the table's name for messages.
    SqliteKeySearch(QString path, QString table, QString tableName, QString column, FilterExpression filter);

    std::vector<RowKey> run(SearchControl& control) override;

    // How many threads a search of `rows` rows uses at most.
    static int threadsFor(qint64 rows);

private:
    // A read-only connection of one search thread.
    std::unique_ptr<SqliteDatabase> openReader() const;

    QString path_;
    QString table_;
    QString tableName_;
    QString column_;
    FilterExpression filter_;
};

}  // namespace maaref
