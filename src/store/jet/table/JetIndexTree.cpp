// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetIndexTree.h"

#include "JetChange.h"
#include "JetPage.h"

#include <algorithm>
#include <cstring>

namespace maaref {
namespace {

// Bounds the levels pathTo and lastName descend, so pages that point back on themselves end as
// kUnreadable instead of looping.
constexpr int kMostDepth = 16;

// Orders as memcmp does, by unsigned bytes; when one is a prefix of the other the shorter comes
// first, "ab" before "abc".
int compareBytes(QByteArrayView a, QByteArrayView b) {
    const int common = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
    if (common != 0)
        return common;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Most significant byte first: 0x00000102 gives 00 00 01 02, the four bytes put appends to a node
// entry's name.
QByteArray be32Bytes(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int b = 0; b < 4; ++b) bytes[b] = char(value >> (24 - 8 * b));
    return bytes;
}

}  // namespace

JetIndexTree::JetIndexTree(JetChange& change, quint32 root, quint32 tablePage,
                           std::function<quint32()> takePage, std::function<void(quint32)> givePage)
    : change_(change),
      root_(root),
      tablePage_(tablePage),
      takePage_(std::move(takePage)),
      givePage_(std::move(givePage)) {}

JetIndexTree::Outcome JetIndexTree::insert(const QByteArray& entry) {
    return run(entry, true);
}

JetIndexTree::Outcome JetIndexTree::remove(const QByteArray& entry) {
    return run(entry, false);
}

// Each page is read once into pages_ and edited there; std::map never moves its elements, so
// returned references survive later loads. Page 0 and numbers past the change's count are refused.
JetIndexPage& JetIndexTree::load(quint32 number) {
    auto it = pages_.find(number);
    if (it != pages_.end())
        return it->second;
    if (number == 0 || number >= change_.pageCount())
        throw Failed(Outcome::kUnreadable);
    std::optional<JetIndexPage> page = JetIndexPage::read(change_.peek(number));
    if (!page)
        throw Failed(Outcome::kUnreadable);
    return pages_.emplace(number, std::move(*page)).first->second;
}

QVector<JetIndexTree::Item> JetIndexTree::itemsOf(const JetIndexPage& page) {
    QVector<Item> items;
    if (page.leaf()) {
        for (const QByteArray& entry : page.entries()) items.append({entry, 0});
        return items;
    }
    // A node entry is a name plus a four-byte page number, so it needs at least five bytes.
    for (const QByteArray& entry : page.entries()) {
        if (entry.size() < 5)
            throw Failed(Outcome::kUnreadable);
        items.append({entry.chopped(4), JetIndexPage::childOf(entry)});
    }
    // The node holds no name for its tail page, so that page's last entry is found by walking
    // down.
    if (page.tail() != 0)
        items.append({lastName(page.tail(), 0), page.tail()});
    return items;
}

QByteArray JetIndexTree::lastName(quint32 number, int depth) {
    if (depth == kMostDepth)
        throw Failed(Outcome::kUnreadable);
    const JetIndexPage& page = load(number);
    if (!page.leaf() && page.tail() != 0)
        return lastName(page.tail(), depth + 1);
    if (page.entries().isEmpty() || (!page.leaf() && page.entries().last().size() < 5))
        throw Failed(Outcome::kUnreadable);
    return page.leaf() ? page.entries().last() : page.entries().last().chopped(4);
}

// Builds one Level per page from root to leaf, the leaf last, with its taken left at 0.
QVector<JetIndexTree::Level> JetIndexTree::pathTo(const QByteArray& entry) {
    QVector<Level> path;
    quint32 number = root_;
    for (int depth = 0; depth < kMostDepth; ++depth) {
        const JetIndexPage& page = load(number);
        Level level{number, itemsOf(page), 0};
        if (page.leaf()) {
            path.append(level);
            return path;
        }
        if (level.items.isEmpty())
            throw Failed(Outcome::kUnreadable);
        // The first page below whose last entry is not before the one sought; past them all, the last.
        int i = 0;
        while (i < level.items.size() - 1 && compareBytes(level.items.at(i).name, entry) < 0) ++i;
        // With names b, f, k and entry g, i stops at 2; entry z also stops at 2, as the loop never
        // passes the last item.
        level.taken = i;
        number = level.items.at(i).below;
        path.append(level);
    }
    throw Failed(Outcome::kUnreadable);
}

// Reports whether the rebuilt page fits. A node with three items gets two name-plus-page entries
// and the third as tail; a lone item becomes an entry with tail 0.
bool JetIndexTree::put(JetIndexPage& page, const QVector<Item>& items) {
    QVector<QByteArray>& entries = page.entries();
    entries.clear();
    page.setTail(0);
    if (page.leaf()) {
        for (const Item& item : items) entries.append(item.name);
    } else {
        // The last page below is the node's tail, unless it is the only one.
        const qsizetype named = items.size() > 1 ? items.size() - 1 : items.size();
        for (qsizetype i = 0; i < named; ++i) entries.append(items.at(i).name + be32Bytes(items.at(i).below));
        if (items.size() > 1)
            page.setTail(items.last().below);
    }
    return page.written().has_value();
}

// Links the page's two neighbours to each other so the level's chain skips it.
void JetIndexTree::unlink(quint32 number) {
    const JetIndexPage& page = load(number);
    const quint32 previous = page.previous();
    const quint32 next = page.next();
    if (previous != 0) {
        load(previous).setNext(next);
        changed_.insert(previous);
    }
    if (next != 0) {
        load(next).setPrevious(previous);
        changed_.insert(next);
    }
}

QVector<JetIndexTree::Item> JetIndexTree::settle(const Level& level, bool root, const QVector<Item>& items,
                                                 bool atEnd) {
    JetIndexPage& page = load(level.page);
    if (items.isEmpty()) {
        if (root) {
            // An index with no entries is one empty leaf.
            page.setLeaf(true);
            put(page, items);
            changed_.insert(level.page);
        } else {
            unlink(level.page);
            // The page goes back through givePage_, so it must not be written; commit skips given
            // pages too.
            changed_.erase(level.page);
            given_.insert(level.page);
        }
        return {};
    }
    if (put(page, items)) {
        changed_.insert(level.page);
        return {{items.last().name, level.page}};
    }
    // A node is not split: only large indexes (about 100,000 records or more) come to that, and it
    // is refused as a page the index would need.
    if (!page.leaf())
        throw Failed(Outcome::kTooLarge);
    // Split: an entry added at the end (a new number) goes alone to the new page, leaving the old
    // page full; otherwise each page takes half.
    const qsizetype count = items.size();
    // Split points are tried in order: 10 items with atEnd try 9 first (9 left, 1 right), then 5;
    // without atEnd, only 5.
    QVector<qsizetype> splits;
    if (atEnd && count > 1)
        splits.append(count - 1);
    if (count > 1)
        splits.append(count / 2);
    QVector<Item> left;
    QVector<Item> right;
    bool found = false;
    for (const qsizetype at : splits) {
        left = items.mid(0, at);
        right = items.mid(at);
        // These pages only test that both halves fit; the kept ones are built below.
        JetIndexPage a = JetIndexPage::blank(tablePage_, true);
        JetIndexPage b = JetIndexPage::blank(tablePage_, true);
        if (put(a, left) && put(b, right)) {
            found = true;
            break;
        }
    }
    if (!found)
        throw Failed(Outcome::kTooLarge);
    if (root) {
        // The root keeps its page (the table's definition names it): its entries go down to two
        // new pages, and it becomes the node above them.
        const quint32 first = takePage_();
        const quint32 second = takePage_();
        JetIndexPage a = JetIndexPage::blank(tablePage_, true);
        JetIndexPage b = JetIndexPage::blank(tablePage_, true);
        put(a, left);
        put(b, right);
        a.setNext(second);
        b.setPrevious(first);
        pages_.insert_or_assign(first, a);
        pages_.insert_or_assign(second, b);
        changed_.insert(first);
        changed_.insert(second);
        JetIndexPage& top = load(level.page);
        top.setLeaf(false);
        // Two items make one entry naming first by the left half's last name, and second as tail.
        if (!put(top, {{left.last().name, first}, {right.last().name, second}}))
            throw Failed(Outcome::kTooLarge);
        changed_.insert(level.page);
        return {};
    }
    // The new page takes the right half and is linked in after the old one, before its former next
    // page.
    const quint32 added = takePage_();
    JetIndexPage& old = load(level.page);
    JetIndexPage fresh = JetIndexPage::blank(tablePage_, true);
    put(fresh, right);
    put(old, left);
    const quint32 next = old.next();
    fresh.setPrevious(level.page);
    fresh.setNext(next);
    old.setNext(added);
    pages_.insert_or_assign(added, fresh);
    if (next != 0) {
        load(next).setPrevious(added);
        changed_.insert(next);
    }
    changed_.insert(level.page);
    changed_.insert(added);
    return {{left.last().name, level.page}, {right.last().name, added}};
}

JetIndexTree::Outcome JetIndexTree::run(const QByteArray& entry, bool adding) {
    try {
        const QVector<Level> path = pathTo(entry);
        QVector<Item> items = path.last().items;
        // at stops on the first item not before entry: where to insert it, or where it must be
        // listed.
        qsizetype at = 0;
        while (at < items.size() && compareBytes(items.at(at).name, entry) < 0) ++at;
        const bool listed = at < items.size() && items.at(at).name == entry;
        bool atEnd = false;
        if (adding) {
            if (listed)
                throw Failed(Outcome::kUnreadable);
            items.insert(at, {entry, 0});
            // True when the entry became the page's last, such as a new highest number; an
            // overflowing page then first splits it off alone.
            atEnd = at == items.size() - 1;
        } else {
            if (!listed)
                throw Failed(Outcome::kNotListed);
            atEnd = at == items.size() - 1;
            items.removeAt(at);
        }
        QVector<Item> up = settle(path.last(), path.size() == 1, items, atEnd);
        // Each node above replaces the item it went through with what settle returned below:
        // nothing, one item, or two after a split.
        for (qsizetype level = path.size() - 2; level >= 0; --level) {
            const Level& node = path.at(level);
            const Item& was = node.items.at(node.taken);
            if (up.size() == 1 && up.first().name == was.name && up.first().below == was.below)
                break;  // the page below kept its place and its last entry: nothing above changes
            QVector<Item> changed = node.items;
            changed.remove(node.taken);
            for (qsizetype i = 0; i < up.size(); ++i) changed.insert(node.taken + i, up.at(i));
            // For a node, atEnd means the way down went through its last item.
            up = settle(node, level == 0, changed, node.taken == node.items.size() - 1);
        }
        // Reached only when every level settled, so a Failed thrown earlier leaves change_
        // untouched.
        commit();
        return Outcome::kDone;
    } catch (const Failed& failed) {
        return failed.outcome;
    }
}

// Copies each changed page's written form into the change, then returns given pages through
// givePage_.
void JetIndexTree::commit() {
    for (const quint32 number : changed_) {
        if (given_.count(number))
            continue;
        const std::optional<QByteArray> bytes = pages_.at(number).written();
        if (!bytes)
            throw Failed(Outcome::kTooLarge);
        change_.page(number) = *bytes;
    }
    for (const quint32 number : given_) givePage_(number);
}

}  // namespace maaref
