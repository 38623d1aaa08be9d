// SPDX-License-Identifier: GPL-3.0-or-later
// The records last read from the file, kept so that a view's repaint does not read them again.
#pragma once

#include "Provider.h"

#include <QHash>
#include <deque>
#include <optional>
#include <vector>

namespace maaref {

// Holds at most `capacity` records; when full, the record read longest ago makes room.
class RecordCache {
public:
    explicit RecordCache(size_t capacity) : capacity_(capacity) {}

    // A copy of the cached values of `key` (the copy shares the data, so it is cheap).
    std::optional<RecordValues> find(RowKey key) const;
    // Keeps `values` as the record `key`, dropping the oldest record when the cache is full.
    void put(RowKey key, RecordValues values);
    // Forgets `key` (a posted or deleted row) so the next read comes from the file.
    void remove(RowKey key);
    void clear();

    size_t size() const { return order_.size(); }
    // The cached keys, the next to make room first.
    std::vector<RowKey> order() const { return {order_.begin(), order_.end()}; }

private:
    size_t capacity_;
    QHash<RowKey, RecordValues> records_;
    std::deque<RowKey> order_;
};

}  // namespace maaref
