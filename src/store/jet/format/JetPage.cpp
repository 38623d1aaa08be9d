// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetPage.h"

#include "JetFile.h"

namespace maaref {

bool JetPage::isLongValuePage(QByteArrayView page) {
    return type(page) == kData && page.sliced(4, 4) == QByteArrayView("LVAL");
}

std::optional<JetRowSpan> JetPage::rowSpan(QByteArrayView page, int row) {
    const int rows = rowCount(page);
    if (row < 0 || row >= rows || kFirstRowEntry + 2 * rows > JetFile::kPageSize)
        return std::nullopt;
    const int entry = le16(bytes(page) + kFirstRowEntry + 2 * row);
    const int end =
        row == 0 ? JetFile::kPageSize : le16(bytes(page) + kFirstRowEntry + 2 * (row - 1)) & kOffsetMask;
    JetRowSpan span;
    span.start = entry & kOffsetMask;
    span.deleted = entry & kDeletedFlag;
    span.overflow = entry & kOverflowFlag;
    if (span.start < kFirstRowEntry + 2 * rows || span.start > end || end > JetFile::kPageSize)
        return std::nullopt;
    span.size = end - span.start;
    return span;
}

}  // namespace maaref
