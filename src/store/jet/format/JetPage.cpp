// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetPage.h"

namespace maaref {

// A data page whose owner field holds "LVAL" instead of a table's page number.
bool JetPage::isLongValuePage(QByteArrayView page) {
    return type(page) == jet::kDataPage &&
           page.sliced(jet::kDataPageOwnerOffset, 4) == QByteArrayView(jet::kLongValueOwner, 4);
}

// Rows fill the page from its end downward. Row 0 ends at the page's end and each later row ends
// where the row before it starts. Example: entries 4000 and 3950 give row 0 96 bytes and row 1 50
// bytes. Flagged rows still get a span.
std::optional<JetRowSpan> JetPage::rowSpan(QByteArrayView page, int row) {
    const int rows = rowCount(page);
    // The table of rows itself must fit in the page.
    if (row < 0 || row >= rows || jet::kFirstRowEntry + 2 * rows > jet::kPageSize)
        return std::nullopt;
    const int entry = qFromLittleEndian<quint16>(bytes(page) + jet::kFirstRowEntry + 2 * row);
    const int end = row == 0 ? jet::kPageSize
                             : qFromLittleEndian<quint16>(bytes(page) + jet::kFirstRowEntry + 2 * (row - 1)) &
                                   jet::kRowOffsetMask;
    JetRowSpan span;
    span.start = entry & jet::kRowOffsetMask;
    span.deleted = entry & jet::kRowDeleted;
    span.overflow = entry & jet::kRowMoved;
    // A row may not start inside the table of rows nor past its own end.
    if (span.start < jet::kFirstRowEntry + 2 * rows || span.start > end || end > jet::kPageSize)
        return std::nullopt;
    span.size = end - span.start;
    return span;
}

}  // namespace maaref
