// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyList.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace maaref {

void KeyList::assign(std::vector<RowKey> keys) {
    head_ = std::move(keys);
    tail_.clear();
    complete_ = true;
    provider_ = nullptr;
    listedUpTo_.reset();
    listedDownTo_.reset();
    lastKey_.reset();
    addedWhileListing_.clear();
    estimated_ = qint64(head_.size());
}

void KeyList::startListing(TableProvider& provider, size_t firstPart) {
    std::vector<RowKey> first = provider.keysAfter(std::nullopt, firstPart);
    if (first.size() < firstPart) {
        assign(std::move(first));
        return;
    }
    const std::optional<RowKey> last = provider.lastKey();
    assign(std::move(first));
    complete_ = false;
    provider_ = &provider;
    listedUpTo_ = head_.back();
    lastKey_ = last;
    estimate();
}

void KeyList::estimate() {
    // Once places are counted from the end they are fixed, so the estimate stays until the
    // count settles (this program's own rows still count at once).
    if (frozen())
        return;
    const qint64 between = lastKey_ ? std::max<qint64>(*lastKey_ - *listedUpTo_, 0) : 0;
    estimated_ = qint64(head_.size()) + between + qint64(tail_.size());
}

RowKey KeyList::at(qint64 position) const {
    if (position < qint64(head_.size()))
        return head_[size_t(position)];
    return tail_[size_t(estimated_ - 1 - position)];
}

bool KeyList::listPartFromStart(size_t limit) {
    const std::vector<RowKey> more = provider_->keysAfter(listedUpTo_, limit);
    for (const RowKey key : more) {
        if (listedDownTo_ && key >= *listedDownTo_)
            return true;  // the listing from the end has read the rest
        if (!addedWhileListing_.remove(key))
            head_.push_back(key);
        listedUpTo_ = key;
    }
    const bool met = more.size() < limit;
    if (!met)
        estimate();  // the last part leaves the estimate as it was, to tell how far off it was
    return met;
}

bool KeyList::listPartFromEnd(size_t limit) {
    std::optional<RowKey> before = listedDownTo_;
    if (!before && *lastKey_ < std::numeric_limits<RowKey>::max())
        before = *lastKey_ + 1;
    const std::vector<RowKey> more = provider_->keysBefore(before, limit);
    for (const RowKey key : more) {
        if (key <= *listedUpTo_)
            return true;  // the listing from the start has read the rest
        if (!addedWhileListing_.remove(key))
            tail_.push_back(key);
        listedDownTo_ = key;
    }
    return more.size() < limit;
}

bool KeyList::noPlaceBetween() const {
    return frozen() && qint64(head_.size() + tail_.size()) >= estimated_;
}

bool KeyList::readRest(size_t limit) {
    // Rows another program added inside the estimated range leave no place between the two
    // ends: the rest is read now, from the start.
    while (!listPartFromStart(limit)) {
    }
    return true;
}

KeyList::Settlement KeyList::settle(qint64 countedFromEndFrom) {
    std::vector<RowKey> keys = std::move(head_);
    keys.insert(keys.end(), tail_.rbegin(), tail_.rend());
    const Settlement settled{estimated_, qint64(keys.size()), countedFromEndFrom};
    assign(std::move(keys));
    return settled;
}

std::optional<KeyList::Settlement> KeyList::listPart(size_t limit) {
    return complete_ ? std::nullopt : ensureFromStart(qint64(head_.size()), limit);
}

std::optional<KeyList::Settlement> KeyList::ensureFromStart(qint64 position, size_t partSize) {
    const qint64 from = tailFrom();
    while (!complete_ && position >= qint64(head_.size()))
        if (listPartFromStart(partSize) || (noPlaceBetween() && readRest(partSize)))
            return settle(from);
    return std::nullopt;
}

std::optional<KeyList::Settlement> KeyList::ensureFromEnd(qint64 position, size_t partSize) {
    if (!complete_ && !lastKey_)
        return ensureFromStart(std::numeric_limits<qint64>::max(), partSize);  // no end to list from
    while (!complete_ && position < tailFrom()) {
        const qint64 from = std::min(position, tailFrom());
        if (listPartFromEnd(partSize) || (noPlaceBetween() && readRest(partSize)))
            return settle(from);
    }
    return std::nullopt;
}

void KeyList::insert(qint64 position, RowKey key) {
    if (!complete_)
        addedWhileListing_.insert(key);
    if (complete_ || position < tailFrom())
        head_.insert(head_.begin() + position, key);
    else
        tail_.insert(tail_.begin() + (estimated_ - position), key);
    ++estimated_;
}

void KeyList::erase(qint64 position) {
    if (position < qint64(head_.size()))
        head_.erase(head_.begin() + position);
    else
        tail_.erase(tail_.begin() + (estimated_ - 1 - position));
    --estimated_;
}

std::optional<qint64> KeyList::find(RowKey key) const {
    const auto inHead = std::lower_bound(head_.begin(), head_.end(), key);
    if (inHead != head_.end() && *inHead == key)
        return qint64(inHead - head_.begin());
    // The keys from the end are kept the last first.
    const auto inTail = std::lower_bound(tail_.begin(), tail_.end(), key, std::greater<RowKey>());
    if (inTail != tail_.end() && *inTail == key)
        return estimated_ - 1 - qint64(inTail - tail_.begin());
    return std::nullopt;
}

std::optional<qint64> KeyList::insertInOrder(RowKey key) {
    qint64 position = -1;
    if (complete_ || key <= *listedUpTo_) {
        position = qint64(std::lower_bound(head_.begin(), head_.end(), key) - head_.begin());
    } else if (listedDownTo_ && key > *listedDownTo_) {
        // After every key read from the end that is greater.
        const auto after =
            std::partition_point(tail_.begin(), tail_.end(), [key](RowKey k) { return k > key; });
        position = estimated_ - qint64(after - tail_.begin());
    } else if (!tail_.empty() && key > tail_.front()) {
        // After the last row (our own added one): the listing from the start stops before it.
        position = estimated_;
    } else {
        // Between the two listings: the listing from the start meets it; a key past the last one
        // known at open moves the end the listing from the end starts at.
        if (!frozen() && (!lastKey_ || key > *lastKey_)) {
            lastKey_ = key;
            estimate();
        }
        return std::nullopt;
    }
    insert(position, key);
    return position;
}

}  // namespace maaref
