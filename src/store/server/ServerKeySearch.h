// SPDX-License-Identifier: GPL-3.0-or-later
// A folded search of one column of a server table, on a connection of its own.
#pragma once

#include "FilterExpression.h"
#include "Provider.h"

#include <memory>

namespace maaref {

class PgSession;

// With the column's stored folded copy (best), or the folding function and a trigram index on the
// column, the server finds the rows whose folded text holds the needle's parts and TextMatcher
// checks them where the server's folding alone cannot decide; without either the column's texts
// are read in key order and TextMatcher checks every one. Esc (stopRequested) cancels the
// server's query.
class ServerKeySearch : public KeySearch {
public:
    struct Target {
        QString table;      // schema-qualified, quoted
        QString tableName;  // for messages
        QString key;        // quoted key column, or ctid
        bool byRowPlace = false;
        QString column;        // quoted
        QString foldFunction;  // schema-qualified; empty when the index is missing
        QString foldedColumn;  // quoted; empty when the table has no stored folded copy of column
    };
    ServerKeySearch(std::shared_ptr<PgSession> session, Target target, FilterExpression filter);
    std::vector<RowKey> run(SearchControl& control) override;

    // The key of a row read by place, from its ctid "(block,offset)".
    static RowKey keyOfRowPlace(const QString& ctid);

private:
    std::shared_ptr<PgSession> session_;  // the table's; only its login is used here
    Target target_;
    FilterExpression filter_;
};

}  // namespace maaref
