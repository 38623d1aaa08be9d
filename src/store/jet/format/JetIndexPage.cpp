// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetIndexPage.h"

#include "JetFile.h"
#include "JetPage.h"

namespace maaref {
namespace {

// 16 bits: how many leading bytes of the first entry every later entry on the page shares and
// leaves out.
constexpr int kPrefixSizeOffset = 24;
// A bitmap over the entries area: bit n set means an entry ends n bytes after kEntriesOffset.
constexpr int kMaskOffset = 27;
constexpr int kMaskSize = 453;
constexpr int kEntriesOffset = kMaskOffset + kMaskSize;

}  // namespace

// Each set bit ends an entry that began at the previous set bit, or at 0 for the first. The first
// entry is stored whole; each later one gets the first entry's first prefixSize bytes put back in
// front. Example: bits 10 and 16 with prefix 6 give entry 0 as bytes 480..490 and entry 1 as those
// 6 bytes plus bytes 490..496, 12 bytes in all.
std::optional<JetIndexPage> JetIndexPage::read(const QByteArray& page) {
    const int type = JetPage::type(page);
    if (type != jet::kIndexLeafPage && type != jet::kIndexNodePage)
        return std::nullopt;
    JetIndexPage index;
    index.original_ = page;
    index.leaf_ = type == jet::kIndexLeafPage;
    const auto* bytes = reinterpret_cast<const uchar*>(page.constData());
    index.previous_ = qFromLittleEndian<quint32>(bytes + 12);
    index.next_ = qFromLittleEndian<quint32>(bytes + 16);
    index.tail_ = qFromLittleEndian<quint32>(bytes + 20);
    const int prefixSize = qFromLittleEndian<quint16>(bytes + kPrefixSizeOffset);
    QByteArray prefix;
    int last = 0;
    for (int bit = 0; bit < kMaskSize * 8; ++bit) {
        if (!(bytes[kMaskOffset + bit / 8] >> (bit % 8) & 1))
            continue;
        // bit <= last rejects an empty entry, including a set bit 0 for the first one. The other
        // test rejects a mask that points past the page's end.
        if (kEntriesOffset + bit > jet::kPageSize || bit <= last)
            return std::nullopt;
        QByteArray entry = page.mid(kEntriesOffset + last, bit - last);
        if (index.entries_.isEmpty()) {
            // A prefix longer than the first entry cannot be taken from it, so the page does not
            // hold together.
            if (prefixSize > entry.size())
                return std::nullopt;
            prefix = entry.left(prefixSize);
        } else {
            entry.prepend(prefix);
        }
        index.entries_.append(entry);
        last = bit;
    }
    return index;
}

// Byte 0, the page type, stays 0 until written() sets it from leaf_. The owner field names the
// table's definition page. Links and entries start empty.
JetIndexPage JetIndexPage::blank(quint32 tablePage, bool leaf) {
    JetIndexPage index;
    index.original_ = QByteArray(jet::kPageSize, '\0');
    index.original_[1] = 0x01;
    qToLittleEndian<quint32>(tablePage, index.original_.data() + jet::kDataPageOwnerOffset);
    index.leaf_ = leaf;
    return index;
}

// A node entry ends with the 4-byte big-endian page below. The entry must hold at least 4 bytes,
// and nothing checks this.
quint32 JetIndexPage::childOf(const QByteArray& nodeEntry) {
    const auto* at = reinterpret_cast<const uchar*>(nodeEntry.constData()) + nodeEntry.size() - 4;
    return qFromBigEndian<quint32>(at);
}

// The prefix is the longest run all entries share with the first. It is then cut so every entry
// keeps at least one byte, so no two end bits coincide. Example: "ab" and "abc" share 2 bytes, but
// "ab" must keep one, so the prefix is 1. One entry, or none, gives a prefix of 0.
std::optional<QByteArray> JetIndexPage::written() const {
    qsizetype prefix = 0;
    if (entries_.size() > 1) {
        prefix = entries_.first().size();
        for (const QByteArray& entry : entries_) {
            qsizetype common = 0;
            while (common < prefix && common < entry.size() && entry[common] == entries_.first()[common])
                ++common;
            prefix = common;
        }
        // Every entry keeps at least one byte of its own.
        for (const QByteArray& entry : entries_) prefix = qMin(prefix, entry.size() - 1);
    }
    QByteArray page = original_;
    // Only the bitmap and the entries area are cleared. The header bytes before them come from
    // original_ unchanged.
    page.replace(kMaskOffset, jet::kPageSize - kMaskOffset, QByteArray(jet::kPageSize - kMaskOffset, '\0'));
    page[0] = char(leaf_ ? jet::kIndexLeafPage : jet::kIndexNodePage);
    qToLittleEndian<quint32>(previous_, page.data() + 12);
    qToLittleEndian<quint32>(next_, page.data() + 16);
    qToLittleEndian<quint32>(tail_, page.data() + 20);
    qToLittleEndian<quint16>(quint16(prefix), page.data() + kPrefixSizeOffset);
    int at = 0;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        // This mirrors read(): the first entry whole, every later one without the shared prefix.
        const QByteArray stored = i == 0 ? entries_.at(i) : entries_.at(i).mid(prefix);
        if (kEntriesOffset + at + stored.size() > jet::kPageSize)
            return std::nullopt;
        page.replace(kEntriesOffset + at, stored.size(), stored);
        at += int(stored.size());
        // Marks where this entry ends, the bit read() looks for.
        page[kMaskOffset + at / 8] = char(uchar(page[kMaskOffset + at / 8]) | (1 << (at % 8)));
    }
    // Free space is whatever the entries leave of the entries area.
    qToLittleEndian<quint16>(quint16(jet::kPageSize - kEntriesOffset - at),
                             page.data() + jet::kPageFreeSpaceOffset);
    return page;
}

}  // namespace maaref
