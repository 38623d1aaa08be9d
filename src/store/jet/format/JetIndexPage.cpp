// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetIndexPage.h"

#include "JetFile.h"
#include "JetPage.h"

namespace maaref {
namespace {

constexpr int kPrefixSizeOffset = 24;
constexpr int kMaskOffset = 27;
constexpr int kMaskSize = 453;
constexpr int kEntriesOffset = kMaskOffset + kMaskSize;

}  // namespace

std::optional<JetIndexPage> JetIndexPage::read(const QByteArray& page) {
    const int type = JetPage::type(page);
    if (type != JetPage::kIndexLeaf && type != JetPage::kIndexNode)
        return std::nullopt;
    JetIndexPage index;
    index.original_ = page;
    index.leaf_ = type == JetPage::kIndexLeaf;
    const auto* bytes = reinterpret_cast<const uchar*>(page.constData());
    index.previous_ = JetPage::le32(bytes + 12);
    index.next_ = JetPage::le32(bytes + 16);
    index.tail_ = JetPage::le32(bytes + 20);
    const int prefixSize = JetPage::le16(bytes + kPrefixSizeOffset);
    QByteArray prefix;
    int last = 0;
    for (int bit = 0; bit < kMaskSize * 8; ++bit) {
        if (!(bytes[kMaskOffset + bit / 8] >> (bit % 8) & 1))
            continue;
        if (kEntriesOffset + bit > JetFile::kPageSize || bit <= last)
            return std::nullopt;
        QByteArray entry = page.mid(kEntriesOffset + last, bit - last);
        if (index.entries_.isEmpty()) {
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

JetIndexPage JetIndexPage::blank(quint32 tablePage, bool leaf) {
    JetIndexPage index;
    index.original_ = QByteArray(JetFile::kPageSize, '\0');
    index.original_[1] = 0x01;
    JetPage::put32(index.original_.data() + 4, tablePage);
    index.leaf_ = leaf;
    return index;
}

quint32 JetIndexPage::childOf(const QByteArray& nodeEntry) {
    const auto* at = reinterpret_cast<const uchar*>(nodeEntry.constData()) + nodeEntry.size() - 4;
    return quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | at[3];
}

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
    page.replace(kMaskOffset, JetFile::kPageSize - kMaskOffset,
                 QByteArray(JetFile::kPageSize - kMaskOffset, '\0'));
    page[0] = char(leaf_ ? JetPage::kIndexLeaf : JetPage::kIndexNode);
    JetPage::put32(page.data() + 12, previous_);
    JetPage::put32(page.data() + 16, next_);
    JetPage::put32(page.data() + 20, tail_);
    JetPage::put16(page.data() + kPrefixSizeOffset, quint16(prefix));
    int at = 0;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const QByteArray stored = i == 0 ? entries_.at(i) : entries_.at(i).mid(prefix);
        if (kEntriesOffset + at + stored.size() > JetFile::kPageSize)
            return std::nullopt;
        page.replace(kEntriesOffset + at, stored.size(), stored);
        at += int(stored.size());
        page[kMaskOffset + at / 8] = char(uchar(page[kMaskOffset + at / 8]) | (1 << (at % 8)));
    }
    JetPage::put16(page.data() + 2, quint16(JetFile::kPageSize - kEntriesOffset - at));
    return page;
}

}  // namespace maaref
