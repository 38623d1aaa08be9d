// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the table's current set, in table order, listed a part at a time for a large table.
#pragma once

#include "Provider.h"

#include <QSet>
#include <optional>
#include <vector>

namespace maaref {

// Either every key of the set at once (a filtered set, a table that cannot list in parts), or
// the first part at open and the rest on request, with an estimated count from the keys' range
// until the listing settles it. The rest can be listed from the start and from the end: the
// keys read from the end take the last places of the estimated count, so the last record is
// there at once; when the two listings meet, the count settles and those places move by the
// difference between the estimate and the real count (Settlement).
class KeyList {
public:
    // What the listing told when it completed the set.
    struct Settlement {
        qint64 estimated = 0;  // the count estimated before
        qint64 count = 0;      // the count as it settled
        // Places from here on were counted from the end; they move by count - estimated.
        qint64 countedFromEndFrom = 0;
        qint64 moved(qint64 position) const {
            return position >= countedFromEndFrom ? position + count - estimated : position;
        }
    };

    // Takes a complete set of keys.
    void assign(std::vector<RowKey> keys);
    // Reads the first `firstPart` keys of every row of `provider`; the rest are listed on request.
    // The provider must outlive the listing (until the next assign, startListing or clear).
    void startListing(TableProvider& provider, size_t firstPart);
    void clear() { assign({}); }

    // True once every key of the set has been read.
    bool complete() const { return complete_; }
    // The number of keys: exact once complete, an estimate from the keys' range before.
    qint64 count() const { return complete_ ? qint64(head_.size()) : estimated_; }
    bool empty() const { return count() == 0; }
    // True when the key at `position` has been read.
    bool listed(qint64 position) const {
        return position >= 0 &&
               (position < qint64(head_.size()) || (position >= tailFrom() && position < count()));
    }
    // True when `position` is among the places counted from the end (until the count settles).
    bool countedFromEnd(qint64 position) const { return !complete_ && position >= tailFrom(); }
    // True when `position`, not yet read, is closer to the keys read from the end than to those
    // read from the start.
    bool nearerTheEnd(qint64 position) const {
        return position - qint64(head_.size()) > tailFrom() - position;
    }
    // The key at a listed `position`.
    RowKey at(qint64 position) const;

    // Lists the next part from the start, of at most `limit` keys. Returns the settlement when
    // it completed the set.
    std::optional<Settlement> listPart(size_t limit);
    // Lists from the start, parts of `partSize` keys, until `position` is read or the set complete.
    std::optional<Settlement> ensureFromStart(qint64 position, size_t partSize);
    // Lists from the end until the place `position`, counted from the end, is read or the set is
    // complete; the settlement then counts `position` among the places that move.
    std::optional<Settlement> ensureFromEnd(qint64 position, size_t partSize);

    // A row this program added at `position` (a listed place, or count() to append); the listing
    // skips it when it meets its key.
    void insert(qint64 position, RowKey key);
    // A row this program deleted at a listed `position`.
    void erase(qint64 position);

    // For a set in the order of its keys (a table in the order of its key, and any part of it):
    // where `key` is among the keys read; nullopt when it is not (or not read yet).
    std::optional<qint64> find(RowKey key) const;
    // Puts a row another program added in its place by key, and returns that place; nullopt when
    // the place is among the keys not read yet, where the listing will meet the row.
    std::optional<qint64> insertInOrder(RowKey key);

private:
    qint64 tailFrom() const { return estimated_ - qint64(tail_.size()); }
    // True once a place is counted from the end (a key read from the end, or our own new row).
    bool frozen() const { return listedDownTo_ || !tail_.empty(); }
    bool listPartFromStart(size_t limit);
    bool listPartFromEnd(size_t limit);
    bool noPlaceBetween() const;
    bool readRest(size_t limit);
    Settlement settle(qint64 countedFromEndFrom);
    void estimate();

    // Keys from the start, in table order, and keys from the end, the last first.
    std::vector<RowKey> head_;
    std::vector<RowKey> tail_;
    bool complete_ = true;
    TableProvider* provider_ = nullptr;
    std::optional<RowKey> listedUpTo_;    // the last key listed from the start
    std::optional<RowKey> listedDownTo_;  // the last key listed from the end
    std::optional<RowKey> lastKey_;       // the table's last key at open
    QSet<RowKey> addedWhileListing_;      // our new rows, which the listing may meet again
    qint64 estimated_ = 0;
};

}  // namespace maaref
