// SPDX-License-Identifier: GPL-3.0-or-later
// A Jet 4 page map: one bit a page, kept in a row (inline, with the first page it covers) or in
// map pages the row lists (reference). Tables use two (their pages; their pages with room), and
// the file one (its free pages, on page 1).
#pragma once

#include <QByteArray>
#include <QVector>

#include <map>
#include <optional>

namespace maaref {

class JetChange;
class JetFile;

class JetUsageMap {
public:
    // Reads the map kept in row `pointer & 0xFF` of page `pointer >> 8`.
    // Throws EOleException (the file is damaged) when that row is not a page map.
    static JetUsageMap read(const JetFile& file, quint32 pointer);

    // The pages whose bit is set, in increasing order.
    QVector<quint32> pages() const;
    bool contains(quint32 page) const;
    // Whether the bit of `page` can be set or cleared without moving the map (inline: within the
    // pages it covers; reference: its map page exists).
    bool covers(quint32 page) const;
    // Sets or clears the bit of `page` in the change being prepared. Returns false, changing
    // nothing, when the map does not cover the page.
    bool set(JetChange& change, quint32 page, bool on) const;
    // The file's map of free pages only (page 1): makes it cover `page` by moving the pages it
    // covers forward, counting the pages before `firstFree` as used and the others as free.
    // Returns false when the map is not kept inline.
    bool moveToCover(JetChange& change, quint32 page, quint32 firstFree);

    bool inlineMap() const { return inline_; }
    quint32 firstCovered() const { return start_; }
    quint32 coveredCount() const { return count_; }

private:
    bool inline_ = true;
    quint32 page_ = 0;  // where the row lies
    int rowStart_ = 0;  // its offset in that page
    int rowSize_ = 0;
    quint32 start_ = 0;          // inline: the first page covered
    quint32 count_ = 0;          // inline: pages covered
    QVector<quint32> mapPages_;  // reference: the map pages, 0 where none
    QVector<quint32> set_;       // the pages whose bit is set
};

}  // namespace maaref
