// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the parts every Jet 4 page shares: its type and, on data pages, the table of its rows.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace maaref {

// Where one row of a data page lies, and the flags of its entry in the page's table of rows.
struct JetRowSpan {
    int start = 0;
    int size = 0;
    bool deleted = false;   // 0x8000: deleted, or the new place of a row that was moved
    bool overflow = false;  // 0x4000: holds only the place the row was moved to
};

class JetPage {
public:
    enum Type {
        kDefinition = 0x00,
        kData = 0x01,
        kTable = 0x02,
        kIndexNode = 0x03,
        kIndexLeaf = 0x04,
        kPageMap = 0x05
    };
    static constexpr int kRowCountOffset = 12;
    static constexpr int kFirstRowEntry = 14;
    static constexpr int kOffsetMask = 0x1FFF;
    static constexpr int kDeletedFlag = 0x8000;
    static constexpr int kOverflowFlag = 0x4000;

    static quint16 le16(const uchar* at) { return quint16(at[0] | at[1] << 8); }
    static quint32 le32(const uchar* at) {
        return quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24;
    }
    static void put16(char* at, quint16 value) {
        at[0] = char(value);
        at[1] = char(value >> 8);
    }
    static void put32(char* at, quint32 value) {
        for (int i = 0; i < 4; ++i) at[i] = char(value >> (8 * i));
    }

    static int type(QByteArrayView page) { return uchar(page.at(0)); }
    // A data page of a table, or a page of long values ("LVAL" where a table's page number would be).
    static bool isLongValuePage(QByteArrayView page);
    static quint32 tableOf(QByteArrayView page) { return le32(bytes(page) + 4); }
    static int rowCount(QByteArrayView page) { return le16(bytes(page) + kRowCountOffset); }
    static int freeSpace(QByteArrayView page) { return le16(bytes(page) + 2); }
    // The entry of row `row` in a data page's table of rows: its offset and flags.
    static int rowEntry(QByteArrayView page, int row) { return le16(bytes(page) + kFirstRowEntry + 2 * row); }
    // Row `row` of a data page: null when the page has no such row or its place is impossible.
    static std::optional<JetRowSpan> rowSpan(QByteArrayView page, int row);

private:
    static const uchar* bytes(QByteArrayView page) { return reinterpret_cast<const uchar*>(page.data()); }
};

}  // namespace maaref
