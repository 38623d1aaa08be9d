// The keys of the table's current set, in table order, listed a part at a time for a large table.
#pragma once

#include "Provider.h"

#include <QSet>
#include <optional>
#include <vector>

namespace maaref {

// Either every key of the set at once (a filtered set, a table that cannot list in parts), or
// the first part at open and the rest on request, with an estimated count from the keys' range
// until the last part settles it.
class KeyList {
public:
    // What the last part told: the count estimated before it, and the count as it settled.
    struct Settlement {
        qint64 estimated = 0;
        qint64 count = 0;
    };

    // Takes a complete set of keys.
    void assign(std::vector<RowKey> keys);
    // Reads the first `firstPart` keys of every row of `provider`; the rest are listed on request.
    // The provider must outlive the listing (until the next assign, startListing or clear).
    void startListing(TableProvider& provider, size_t firstPart);
    void clear() { assign({}); }

    // True once every key of the set has been read.
    bool complete() const { return complete_; }
    // Keys read so far.
    qint64 known() const { return qint64(keys_.size()); }
    // The number of keys: exact once complete, an estimate from the keys' range before.
    qint64 count() const { return complete_ ? known() : std::max(known(), estimated_); }
    bool empty() const { return keys_.empty(); }
    // The key at `position`, which must be below known().
    RowKey at(qint64 position) const { return keys_[size_t(position)]; }

    // Lists the next part of at most `limit` keys. Returns the settlement when it was the last.
    std::optional<Settlement> listPart(size_t limit);
    // Lists parts of `partSize` keys until `count` keys are known or the list is complete.
    std::optional<Settlement> ensure(qint64 count, size_t partSize);

    // A row this program added at `position`; the listing skips it when it meets its key.
    void insert(qint64 position, RowKey key);
    // A row this program deleted.
    void erase(qint64 position);

private:
    void estimate();

    std::vector<RowKey> keys_;
    bool complete_ = true;
    TableProvider* provider_ = nullptr;
    std::optional<RowKey> listedUpTo_;  // the last key the provider has listed
    std::optional<RowKey> lastKey_;     // the table's last key at open
    QSet<RowKey> addedWhileListing_;    // our new rows, which the listing will meet again
    qint64 estimated_ = 0;
};

}  // namespace maaref
