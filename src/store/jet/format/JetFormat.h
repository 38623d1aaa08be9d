// SPDX-License-Identifier: GPL-3.0-or-later
// The Jet 4 file format as this program reads and writes it, each part named once: the page
// size and the kinds of page, the header of a data page and its table of rows, a row's place, the
// reference a memo or OLE field keeps, and the fixed part of a table definition. Numbers in the
// file are little-endian (read and written with Qt's qFromLittleEndian / qToLittleEndian), except
// the keys and places in index entries, which sort as bytes and so are big-endian.
//
// What the bytes mean follows libmdb's notes on the format (mdbtools' HACKING file and its
// data.c / write.c / map.c), checked against files the independent checker writes.
#pragma once

#include <QtEndian>
#include <QtGlobal>

namespace maaref {

// A row's place packed in one number, as the file keeps it where one row points at another:
// page << 8 | the row's entry in the page's table of rows. Use jet::RowLocation to take it apart.
using JetRowLocation = quint32;

namespace jet {

// Jet 4 and ACE files: every page has this many bytes.
inline constexpr int kPageSize = 4096;

// The first byte of every page.
enum PageType : int {
    kDatabaseHeaderPage = 0x00,
    kDataPage = 0x01,
    kDefinitionPage = 0x02,
    kIndexNodePage = 0x03,
    kIndexLeafPage = 0x04,
    kUsageMapPage = 0x05,
};

// The header of a data page (rows of a table, or long values).
inline constexpr int kPageFreeSpaceOffset = 2;      // 16 bits: bytes not used by rows
inline constexpr int kDataPageOwnerOffset = 4;      // 32 bits: the table's definition page, or "LVAL"
inline constexpr int kDataPageRowCountOffset = 12;  // 16 bits: entries in the table of rows
inline constexpr int kFirstRowEntry = 14;           // the table of rows: 16 bits per row
inline constexpr int kDataPageHeader = kFirstRowEntry;
// A page of long values names no table but carries these four bytes where the table would be.
inline constexpr char kLongValueOwner[4] = {'L', 'V', 'A', 'L'};

// An entry of the table of rows: where the row starts (its end is where the row before it starts,
// or the page's end for row 0), with two flags in the top bits. As libmdb reads them (data.c:
// OFFSET_MASK, and the "deleted" and "lookupflag" bits of a row's offset):
//  - deleted: the row is gone, or it is the new place of a row that was moved, which a scan of the
//    pages passes by (it is read from the row's first place);
//  - moved: the row holds only the 4-byte place (JetRowLocation) it was moved to.
// Both flags together mark an entry whose row is gone for good: nothing reads its bytes.
inline constexpr int kRowOffsetMask = 0x1FFF;
inline constexpr int kRowDeleted = 0x8000;
inline constexpr int kRowMoved = 0x4000;
inline constexpr int kRowDead = kRowDeleted | kRowMoved;
// At most this many entries fit the table of rows of one page (a place keeps the row in 8 bits).
inline constexpr int kMostRowsInPage = 255;

// A row's place taken apart.
struct RowLocation {
    quint32 page = 0;
    int row = 0;

    static constexpr RowLocation unpack(JetRowLocation packed) { return {packed >> 8, int(packed & 0xFF)}; }
    constexpr JetRowLocation pack() const { return page << 8 | quint32(row & 0xFF); }
    // In an index entry: the page big-endian in 3 bytes, then the row.
    static RowLocation fromIndexEntry(const uchar* at) {
        return {quint32(at[0]) << 16 | quint32(at[1]) << 8 | at[2], at[3]};
    }
    void toIndexEntry(char* at) const {
        at[0] = char(page >> 16);
        at[1] = char(page >> 8);
        at[2] = char(page);
        at[3] = char(row);
    }
    friend constexpr bool operator==(const RowLocation&, const RowLocation&) = default;
};

// The file's own map of free pages: row 0 of page 1.
inline constexpr JetRowLocation kFreePageMapPlace = RowLocation{1, 0}.pack();

// The reference a memo or OLE field keeps in its row (12 bytes): a 32-bit header (two flags, then
// the value's length in bytes), the place of its first long-value row, and 4 unused bytes.
//  - inline: the value follows the reference in the row itself;
//  - single row: the value fills one long-value row (its first `length` bytes);
//  - neither: a chain of long-value rows, each starting with the place of the next (0 ends it).
inline constexpr int kLongValueReferenceSize = 12;
inline constexpr quint32 kLongValueInline = 0x80000000;
inline constexpr quint32 kLongValueSingleRow = 0x40000000;
inline constexpr quint32 kLongValueLengthMask = 0x3FFFFFFF;
inline constexpr int kLongValueLinkSize = 4;  // the place of the next row, at the head of a chain link

// The fixed part of a table definition (the first of its pages; the pages after it continue it
// after their own 8-byte header).
inline constexpr int kDefinitionPageHeader = 8;         // type, flag, free space, next page
inline constexpr int kDefinitionNextPageOffset = 4;     // 32 bits: the next page of the definition
inline constexpr int kDefinitionRowCountOffset = 16;    // 32 bits: rows in the table
inline constexpr int kDefinitionAutoNumberOffset = 20;  // 32 bits: the last number given
inline constexpr int kDefinitionMaxColumnsOffset = 41;
inline constexpr int kDefinitionVariableColumnsOffset = 43;
inline constexpr int kDefinitionColumnCountOffset = 45;
inline constexpr int kDefinitionIndexCountOffset = 47;
inline constexpr int kDefinitionIndexDataCountOffset = 51;
inline constexpr int kDefinitionUsedPagesOffset = 55;      // the place of the table's map of its pages
inline constexpr int kDefinitionPagesWithRoomOffset = 59;  // the place of its map of pages with room
// Then, per stored index, 12 bytes (4 unused, the count of its entries, 4 unused); then the columns.
inline constexpr int kDefinitionIndexCountsStart = 63;
inline constexpr int kDefinitionIndexCountEntry = 12;
inline constexpr int kDefinitionIndexEntryCountOffset = 4;  // within an index's 12 bytes

}  // namespace jet
}  // namespace maaref
