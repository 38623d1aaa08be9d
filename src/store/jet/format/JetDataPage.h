// SPDX-License-Identifier: GPL-3.0-or-later
// Changing a Jet 4 data page (table rows or long values): its rows are taken apart, changed, and
// packed again from the end of the page, each keeping its number in the page's table of rows.
#pragma once

#include <QByteArray>
#include <QVector>

#include "JetFormat.h"

namespace maaref {

class JetDataPage {
public:
    struct Row {
        int flags = 0;  // the top bits of its entry: jet::kRowDeleted, jet::kRowMoved
        QByteArray bytes;
    };

    // An empty data page of the table whose definition starts on `table`, or of long values.
    static QByteArray emptyTablePage(quint32 table);
    static QByteArray emptyLongValuePage();

    // Takes the page apart; a deleted row keeps its entry but loses its bytes.
    explicit JetDataPage(const QByteArray& page);

    int rowCount() const { return int(rows_.size()); }
    Row& row(int number) { return rows_[number]; }
    const Row& row(int number) const { return rows_[number]; }
    // Adds a row at the end of the table of rows; returns its number.
    int add(const QByteArray& bytes, int flags);
    void dropLast() { rows_.removeLast(); }
    // Whether the rows fit the page.
    bool fits() const { return freeSpace() >= 0; }
    // Bytes left once the rows are packed (negative when they do not fit).
    int freeSpace() const;
    // Whether every row is deleted.
    bool empty() const;
    // The page with the rows packed; its header is the original page's. Call only when it fits.
    QByteArray packed() const;

private:
    QByteArray header_;
    QVector<Row> rows_;
};

}  // namespace maaref
