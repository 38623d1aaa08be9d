// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordCache.h"

#include <algorithm>

namespace maaref {

std::optional<RecordValues> RecordCache::find(RowKey key) const {
    const auto found = records_.constFind(key);
    if (found == records_.constEnd())
        return std::nullopt;
    return *found;
}

void RecordCache::put(RowKey key, RecordValues values) {
    if (capacity_ == 0)
        return;
    if (records_.contains(key))
        remove(key);
    while (order_.size() >= capacity_) {
        records_.remove(order_.front());
        order_.pop_front();
    }
    order_.push_back(key);
    records_.insert(key, std::move(values));
}

void RecordCache::remove(RowKey key) {
    if (records_.remove(key) == 0)
        return;
    // The cache is small, so a walk through it costs less than one read from the file.
    order_.erase(std::find(order_.begin(), order_.end(), key));
}

void RecordCache::clear() {
    records_.clear();
    order_.clear();
}

}  // namespace maaref
