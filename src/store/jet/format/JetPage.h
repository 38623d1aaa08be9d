// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the parts every Jet 4 page shares: its type and, on data pages, the table of its rows.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include "JetFormat.h"

#include <optional>

namespace maaref {

// Where one row of a data page lies, and the flags of its entry in the page's table of rows.
struct JetRowSpan {
    int start = 0;
    int size = 0;
    bool deleted = false;   // jet::kRowDeleted
    bool overflow = false;  // jet::kRowMoved: holds only the place the row was moved to
};

class JetPage {
public:
    static int type(QByteArrayView page) { return uchar(page.at(0)); }
    // A data page of a table, or a page of long values ("LVAL" where a table's page number would be).
    static bool isLongValuePage(QByteArrayView page);
    static quint32 tableOf(QByteArrayView page) {
        return qFromLittleEndian<quint32>(bytes(page) + jet::kDataPageOwnerOffset);
    }
    static int rowCount(QByteArrayView page) {
        return qFromLittleEndian<quint16>(bytes(page) + jet::kDataPageRowCountOffset);
    }
    static int freeSpace(QByteArrayView page) {
        return qFromLittleEndian<quint16>(bytes(page) + jet::kPageFreeSpaceOffset);
    }
    // The entry of row `row` in a data page's table of rows: its offset and flags.
    static int rowEntry(QByteArrayView page, int row) {
        return qFromLittleEndian<quint16>(bytes(page) + jet::kFirstRowEntry + 2 * row);
    }
    // Row `row` of a data page: null when the page has no such row or its place is impossible.
    static std::optional<JetRowSpan> rowSpan(QByteArrayView page, int row);

private:
    static const uchar* bytes(QByteArrayView page) { return reinterpret_cast<const uchar*>(page.data()); }
};

}  // namespace maaref
