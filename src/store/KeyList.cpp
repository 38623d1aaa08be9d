/*
 * Holds a table's row keys in order. assign or startListing fills the list, and listPart adds the
 * rest a part at a time through the stored provider until a short part ends the listing. Until
 * then, the count is an estimate taken from the gap between the last key listed and the table's
 * last key. insert and erase keep the list and the estimate in step with this program's own edits.
 * insert also remembers keys added during a listing, so the provider's later parts do not add them
 * twice.
 */
#include "KeyList.h"

#include <algorithm>

namespace maaref {

void KeyList::assign(std::vector<RowKey> keys) {
    keys_ = std::move(keys);
    complete_ = true;
    provider_ = nullptr;
    listedUpTo_.reset();
    lastKey_.reset();
    addedWhileListing_.clear();
    estimated_ = known();
}

// A first part shorter than asked means the provider has no more keys, so the list is complete at
// once.
void KeyList::startListing(TableProvider& provider, size_t firstPart) {
    std::vector<RowKey> first = provider.keysAfter(std::nullopt, firstPart);
    if (first.size() < firstPart) {
        assign(std::move(first));
        return;
    }
    const std::optional<RowKey> last = provider.lastKey();
    // assign resets the listing state, so the fields below are set after it.
    assign(std::move(first));
    complete_ = false;
    provider_ = &provider;
    listedUpTo_ = keys_.back();
    lastKey_ = last;
    estimate();
}

void KeyList::estimate() {
    // This assumes keys are dense. For example, 1000 keys known up to key 1000, with last key
    // 50000, gives an estimate of 1000 + 49000 = 50000. The clamp covers a last key below the
    // listed one.
    estimated_ = known() + (lastKey_ ? std::max<qint64>(*lastKey_ - *listedUpTo_, 0) : 0);
}

std::optional<KeyList::Settlement> KeyList::listPart(size_t limit) {
    if (complete_)
        return std::nullopt;
    const std::vector<RowKey> more = provider_->keysAfter(listedUpTo_, limit);
    // A key inserted here during the listing is already in place, so it is skipped once when the
    // provider lists it.
    for (const RowKey key : more)
        if (!addedWhileListing_.remove(key))
            keys_.push_back(key);
    if (!more.empty())
        listedUpTo_ = more.back();
    // A full part may have more after it; a short or empty part is the last one.
    if (more.size() == limit) {
        estimate();
        return std::nullopt;
    }
    const Settlement settled{estimated_, known()};
    complete_ = true;
    provider_ = nullptr;
    addedWhileListing_.clear();
    estimated_ = known();
    return settled;
}

std::optional<KeyList::Settlement> KeyList::ensure(qint64 count, size_t partSize) {
    while (!complete_ && known() < count)
        if (auto settled = listPart(partSize))
            return settled;
    return std::nullopt;
}

// position must lie in 0..known().
void KeyList::insert(qint64 position, RowKey key) {
    keys_.insert(keys_.begin() + position, key);
    if (!complete_)
        addedWhileListing_.insert(key);
    ++estimated_;
}

void KeyList::erase(qint64 position) {
    keys_.erase(keys_.begin() + position);
    estimated_ = std::max<qint64>(estimated_ - 1, 0);
}

}  // namespace maaref
