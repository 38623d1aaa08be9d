// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetUsageMap.h"

#include "JetChange.h"
#include "JetFile.h"
#include "JetPage.h"

#include <algorithm>

#include <QCoreApplication>

namespace maaref {
namespace {

constexpr int kMapPageHeader = 4;  // type, flag, 2 unused
// Each map page keeps one bit a page after its 4-byte header, so it covers (page size - 4) × 8
// pages.
constexpr quint32 kPagesPerMapPage = (jet::kPageSize - kMapPageHeader) * 8;

}  // namespace

// `damaged` throws, so the code after each check runs only on a readable row; its first byte gives
// the kind, 0 for inline and 1 for reference.
JetUsageMap JetUsageMap::read(const JetFile& file, quint32 pointer) {
    JetUsageMap map;
    const jet::RowLocation place = jet::RowLocation::unpack(pointer);
    map.page_ = place.page;
    const int row = place.row;
    const QByteArray page = file.page(map.page_);
    const std::optional<JetRowSpan> span = JetPage::rowSpan(page, row);
    // An inline row needs at least the kind byte and its four-byte first page.
    if (!span || span->size < 5 || JetPage::type(page) != jet::kDataPage)
        file.damaged(QCoreApplication::translate("JetUsageMap", "a page map (page %1, row %2) cannot be read")
                         .arg(map.page_)
                         .arg(row));
    map.rowStart_ = span->start;
    map.rowSize_ = span->size;
    const auto* at = reinterpret_cast<const uchar*>(page.constData()) + span->start;
    if (at[0] == 0x00) {
        map.inline_ = true;
        map.start_ = qFromLittleEndian<quint32>(at + 1);
        // After those 5 bytes every bit is a page: a 69-byte row covers 512 pages from start_.
        map.count_ = quint32(span->size - 5) * 8;
        // Bits are visited in increasing order, so set_ comes out sorted, as contains() needs.
        for (quint32 bit = 0; bit < map.count_; ++bit)
            if (at[5 + bit / 8] >> (bit % 8) & 1)
                map.set_.append(map.start_ + bit);
    } else if (at[0] == 0x01) {
        map.inline_ = false;
        // Each four-byte entry names the map page for the k-th run of kPagesPerMapPage pages; a 0
        // entry is still kept so that index k matches page / kPagesPerMapPage.
        for (int k = 0; 1 + 4 * k + 4 <= span->size; ++k) {
            const quint32 mapPage = qFromLittleEndian<quint32>(at + 1 + 4 * k);
            map.mapPages_.append(mapPage);
            if (mapPage == 0)
                continue;
            const QByteArray bits = file.page(mapPage);
            if (JetPage::type(bits) != jet::kUsageMapPage)
                file.damaged(
                    QCoreApplication::translate("JetUsageMap", "page %1 is not a page map").arg(mapPage));
            const auto* b = reinterpret_cast<const uchar*>(bits.constData()) + kMapPageHeader;
            for (quint32 bit = 0; bit < kPagesPerMapPage; ++bit)
                if (b[bit / 8] >> (bit % 8) & 1)
                    map.set_.append(quint32(k) * kPagesPerMapPage + bit);
        }
    } else {
        file.damaged(
            QCoreApplication::translate("JetUsageMap", "a page map (page %1, row %2) is of an unknown kind")
                .arg(map.page_)
                .arg(row));
    }
    return map;
}

QVector<quint32> JetUsageMap::pages() const {
    return set_;
}

bool JetUsageMap::contains(quint32 page) const {
    // Binary search relies on set_ being sorted, as read() and moveToCover() leave it.
    return std::binary_search(set_.begin(), set_.end(), page);
}

bool JetUsageMap::covers(quint32 page) const {
    // Testing page >= start_ first keeps the unsigned subtraction from wrapping.
    if (inline_)
        return page >= start_ && page - start_ < count_;
    const qsizetype k = qsizetype(page / kPagesPerMapPage);
    // An index beyond the listed entries, or a 0 entry, means no map page holds the bit.
    return k < mapPages_.size() && mapPages_.at(k) != 0;
}

bool JetUsageMap::set(JetChange& change, quint32 page, bool on) const {
    if (!covers(page))
        return false;
    quint32 where = page_;
    qsizetype byte = 0;
    int bit = 0;
    if (inline_) {
        // With start_ 800 and page 813, offset 13 lies in byte rowStart_ + 6, bit 5.
        byte = rowStart_ + 5 + (page - start_) / 8;
        bit = int((page - start_) % 8);
    } else {
        where = mapPages_.at(page / kPagesPerMapPage);
        byte = kMapPageHeader + (page % kPagesPerMapPage) / 8;
        bit = int(page % kPagesPerMapPage % 8);
    }
    // The change copies the page on first use and later calls edit that copy, so several bits set
    // on one page add up.
    char& b = change.page(where)[byte];
    b = char(on ? (uchar(b) | (1 << bit)) : (uchar(b) & ~(1 << bit)));
    return true;
}

bool JetUsageMap::moveToCover(JetChange& change, quint32 page, quint32 firstFree) {
    if (!inline_)
        return false;
    // Rounded down to a multiple of 8 so the start falls on a whole byte: page 813 gives 808, and
    // count_ stays as it was.
    start_ = page - page % 8;
    QByteArray& bytes = change.page(page_);
    // The new first page goes into bytes 1-4 of the row, after the kind byte.
    qToLittleEndian<quint32>(start_, bytes.data() + rowStart_ + 1);
    set_.clear();
    for (quint32 bit = 0; bit < count_; ++bit) {
        // Pages before firstFree count as used (bit cleared) and the rest as free (bit set); set_
        // is rebuilt in increasing order to match.
        const bool free = start_ + bit >= firstFree;
        char& b = bytes[rowStart_ + 5 + bit / 8];
        b = char(free ? (uchar(b) | (1 << (bit % 8))) : (uchar(b) & ~(1 << (bit % 8))));
        if (free)
            set_.append(start_ + bit);
    }
    return true;
}

}  // namespace maaref
