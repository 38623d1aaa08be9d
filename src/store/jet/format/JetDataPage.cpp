// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetDataPage.h"

#include "JetPage.h"

namespace maaref {
namespace {

// Builds empty Jet data pages and rebuilds existing ones. The constructor splits a page into its
// header and its rows, callers change or add rows, and packed writes the rows back from the page's
// end with fresh row entries, row count and free space. freeSpace counts the same bytes packed
// lays out, so checking fits() first keeps the rows clear of the header.
constexpr int kHeader = jet::kDataPageHeader;

}  // namespace

QByteArray JetDataPage::emptyTablePage(quint32 table) {
    QByteArray page(jet::kPageSize, '\0');
    page[0] = char(jet::kDataPage);
    page[1] = 0x01;
    // A fresh page holds no rows or entries, so all space after the header is free.
    qToLittleEndian<quint16>(quint16(jet::kPageSize - kHeader), page.data() + jet::kPageFreeSpaceOffset);
    qToLittleEndian<quint32>(table, page.data() + jet::kDataPageOwnerOffset);
    return page;
}

QByteArray JetDataPage::emptyLongValuePage() {
    QByteArray page(jet::kPageSize, '\0');
    page[0] = char(jet::kDataPage);
    page[1] = 0x01;
    qToLittleEndian<quint16>(quint16(jet::kPageSize - kHeader), page.data() + jet::kPageFreeSpaceOffset);
    page.replace(jet::kDataPageOwnerOffset, 4, jet::kLongValueOwner, 4);
    return page;
}

JetDataPage::JetDataPage(const QByteArray& page) : header_(page.left(kHeader)) {
    const int count = JetPage::rowCount(page);
    for (int i = 0; i < count; ++i) {
        Row row;
        // Only the dead bits of the entry are kept, and a dead row keeps its slot without bytes,
        // so row numbers survive packing.
        row.flags = JetPage::rowEntry(page, i) & jet::kRowDead;
        if ((row.flags & jet::kRowDead) != jet::kRowDead)
            if (const auto span = JetPage::rowSpan(page, i))
                row.bytes = page.mid(span->start, span->size);
        rows_.append(row);
    }
}

int JetDataPage::add(const QByteArray& bytes, int flags) {
    rows_.append(Row{flags, bytes});
    return int(rows_.size()) - 1;
}

int JetDataPage::freeSpace() const {
    // More rows than a page allows never fit, whatever their size.
    if (rows_.size() > jet::kMostRowsInPage)
        return -1;
    // Each row costs a two-byte entry plus its bytes, so rows of 10, 20 and 30 bytes use kHeader +
    // 6 + 60.
    int used = kHeader + 2 * int(rows_.size());
    for (const Row& row : rows_) used += int(row.bytes.size());
    return jet::kPageSize - used;
}

bool JetDataPage::empty() const {
    for (const Row& row : rows_)
        if ((row.flags & jet::kRowDead) != jet::kRowDead)
            return false;
    return true;
}

QByteArray JetDataPage::packed() const {
    QByteArray page(jet::kPageSize, '\0');
    page.replace(0, kHeader, header_);
    int end = jet::kPageSize;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_.at(i);
        // With rows of 10 and 20 bytes, the first starts at kPageSize - 10 and the second at
        // kPageSize - 30. A dead row has no bytes and shares the previous row's offset.
        const int start = end - int(row.bytes.size());
        page.replace(start, row.bytes.size(), row.bytes);
        qToLittleEndian<quint16>(quint16(start | row.flags), page.data() + kHeader + 2 * i);
        end = start;
    }
    qToLittleEndian<quint16>(quint16(rows_.size()), page.data() + jet::kDataPageRowCountOffset);
    // Clamped at zero because the field is unsigned.
    qToLittleEndian<quint16>(quint16(qMax(freeSpace(), 0)), page.data() + jet::kPageFreeSpaceOffset);
    return page;
}

}  // namespace maaref
