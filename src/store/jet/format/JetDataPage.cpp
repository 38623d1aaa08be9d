// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetDataPage.h"

#include "JetFile.h"
#include "JetPage.h"

namespace maaref {
namespace {

constexpr int kHeader = JetPage::kFirstRowEntry;
constexpr int kDead = JetPage::kDeletedFlag | JetPage::kOverflowFlag;

}  // namespace

QByteArray JetDataPage::emptyTablePage(quint32 table) {
    QByteArray page(JetFile::kPageSize, '\0');
    page[0] = char(JetPage::kData);
    page[1] = 0x01;
    JetPage::put16(page.data() + 2, quint16(JetFile::kPageSize - kHeader));
    JetPage::put32(page.data() + 4, table);
    return page;
}

QByteArray JetDataPage::emptyLongValuePage() {
    QByteArray page(JetFile::kPageSize, '\0');
    page[0] = char(JetPage::kData);
    page[1] = 0x01;
    JetPage::put16(page.data() + 2, quint16(JetFile::kPageSize - kHeader));
    page.replace(4, 4, "LVAL", 4);
    return page;
}

JetDataPage::JetDataPage(const QByteArray& page) : header_(page.left(kHeader)) {
    const int count = JetPage::rowCount(page);
    for (int i = 0; i < count; ++i) {
        Row row;
        row.flags = JetPage::rowEntry(page, i) & kDead;
        if ((row.flags & kDead) != kDead)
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
    if (rows_.size() > kMostRows)
        return -1;
    int used = kHeader + 2 * int(rows_.size());
    for (const Row& row : rows_) used += int(row.bytes.size());
    return JetFile::kPageSize - used;
}

bool JetDataPage::empty() const {
    for (const Row& row : rows_)
        if ((row.flags & kDead) != kDead)
            return false;
    return true;
}

QByteArray JetDataPage::packed() const {
    QByteArray page(JetFile::kPageSize, '\0');
    page.replace(0, kHeader, header_);
    int end = JetFile::kPageSize;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_.at(i);
        const int start = end - int(row.bytes.size());
        page.replace(start, row.bytes.size(), row.bytes);
        JetPage::put16(page.data() + kHeader + 2 * i, quint16(start | row.flags));
        end = start;
    }
    JetPage::put16(page.data() + JetPage::kRowCountOffset, quint16(rows_.size()));
    JetPage::put16(page.data() + 2, quint16(qMax(freeSpace(), 0)));
    return page;
}

}  // namespace maaref
