// SPDX-License-Identifier: GPL-3.0-or-later
// The bookkeeping of a Jet 4 file, read apart from the program's writer, from the file format as
// libmdb's notes describe it (pages, table definition, page maps, index pages), with libmdb
// itself finding the table and cracking its rows:
// - which pages a table uses: its data pages (rows, and the table's map of its pages), the
//   long-value pages its records point to, the pages of its indexes (reached from each root);
// - which pages the file lists as free (the map in row 0 of page 1);
// - the row count of the table definition, and each index's count of entries, stored and counted
//   in its leaves.
// check() compares the file before and after changes: every page in use is not listed free, no page
// is used twice, every page that went out of use (or was added and is not used) is listed free, no
// long-value row is left that no record points to (unless it was there before), the leaves of each
// index hold an entry for every row, and the stored counts moved with the rows. (Access itself
// leaves old long values behind, and an index's stored count at the highest key it gave.)
// Include it only in tests that link libmdb.
#pragma once

#include <glib.h>  // first: mdbtools.h includes it inside its extern "C" block
#include <mdbtools.h>

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <set>

namespace fixture::bookkeeping {

constexpr quint32 kPage = 4096;

struct Snapshot {
    quint32 pageCount = 0;
    QMap<quint32, QString> inUse;                    // page -> what uses it
    QSet<quint32> freePages;                         // listed free by the file
    QVector<QPair<quint32, quint32>> freeMapCovers;  // the pages that map has a bit for: [first, end)
    QSet<quint32> owned;                             // the table's map of its pages
    QSet<quint32> dataPages;                         // pages holding the table's rows
    quint32 tableRows = 0;                           // the table definition's count
    quint32 rowsRead = 0;                            // rows libmdb read
    QVector<quint32> indexCounts;                    // each index's stored count of entries
    QVector<quint32> indexLeafEntries;
    QVector<quint8> indexFlags;
    std::set<quint32> strayLongValues;  // long-value rows in use that no record points to
    QStringList problems;               // found within this snapshot
};

namespace detail {

inline quint32 le16(const QByteArray& b, qsizetype at) {
    return at + 2 <= b.size() ? quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 : 0;
}
inline quint32 le32(const QByteArray& b, qsizetype at) {
    return at + 4 <= b.size() ? le16(b, at) | le16(b, at + 2) << 16 : 0;
}
inline quint32 be32(const QByteArray& b, qsizetype at) {
    return at + 4 <= b.size() ? quint32(uchar(b[at])) << 24 | quint32(uchar(b[at + 1])) << 16 |
                                    quint32(uchar(b[at + 2])) << 8 | quint32(uchar(b[at + 3]))
                              : 0;
}

class File {
public:
    explicit File(QByteArray bytes) : bytes_(std::move(bytes)) {}
    quint32 pageCount() const { return quint32(bytes_.size() / kPage); }
    QByteArray page(quint32 number) const {
        return number < pageCount() ? bytes_.mid(qsizetype(number) * kPage, kPage) : QByteArray();
    }
    // Rows of a data page: the count at 12, then each row's offset (deleted 0x8000, a pointer to a
    // moved row 0x4000); a row ends where the one before it starts.
    static quint32 rowCount(const QByteArray& page) { return le16(page, 12); }
    static quint32 rowFlags(const QByteArray& page, quint32 row) { return le16(page, 14 + 2 * row) & 0xC000; }
    static QByteArray row(const QByteArray& page, quint32 row) {
        if (page.size() != qsizetype(kPage) || uchar(page[0]) != 0x01 || row >= rowCount(page))
            return {};
        const quint32 start = le16(page, 14 + 2 * row) & 0x1FFF;
        const quint32 end = row == 0 ? kPage : le16(page, 14 + 2 * (row - 1)) & 0x1FFF;
        return start < end && end <= kPage ? page.mid(start, end - start) : QByteArray();
    }
    QByteArray row(quint32 pointer) const { return row(page(pointer >> 8), pointer & 0xFF); }

    // A page map kept in a row: type 0 (the first page it covers, then one bit a page) or type 1
    // (pointers to map pages, type 0x05, each with its bits after 4 bytes). Returns the pages whose
    // bit is set; `problem` is set when the map cannot be read.
    QSet<quint32> map(quint32 pointer, QString* problem,
                      QVector<QPair<quint32, quint32>>* covers = nullptr) const {
        QSet<quint32> pages;
        const QByteArray bytes = row(pointer);
        if (bytes.isEmpty()) {
            *problem = QStringLiteral("the page map in row %1 of page %2 cannot be read")
                           .arg(pointer & 0xFF)
                           .arg(pointer >> 8);
            return pages;
        }
        if (uchar(bytes[0]) == 0) {
            const quint32 first = le32(bytes, 1);
            if (covers)
                covers->append({first, first + quint32(bytes.size() - 5) * 8});
            for (qsizetype i = 5; i < bytes.size(); ++i)
                for (int bit = 0; bit < 8; ++bit)
                    if (uchar(bytes[i]) & (1 << bit))
                        pages.insert(first + quint32(i - 5) * 8 + quint32(bit));
        } else if (uchar(bytes[0]) == 1) {
            const quint32 perPage = (kPage - 4) * 8;
            for (qsizetype k = 0; 1 + 4 * k + 4 <= bytes.size(); ++k) {
                const quint32 mapPage = le32(bytes, 1 + 4 * k);
                if (mapPage == 0)
                    continue;
                const QByteArray bits = page(mapPage);
                if (bits.isEmpty() || uchar(bits[0]) != 0x05) {
                    *problem = QStringLiteral("map page %1 is not a map page").arg(mapPage);
                    continue;
                }
                mapPages.insert(mapPage);
                if (covers)
                    covers->append({quint32(k) * perPage, quint32(k + 1) * perPage});
                for (quint32 i = 4; i < kPage; ++i)
                    for (int bit = 0; bit < 8; ++bit)
                        if (uchar(bits[i]) & (1 << bit))
                            pages.insert(quint32(k) * perPage + (i - 4) * 8 + quint32(bit));
            }
        } else {
            *problem = QStringLiteral("unknown page map type %1").arg(uchar(bytes[0]));
        }
        return pages;
    }

    mutable QSet<quint32> mapPages;

private:
    QByteArray bytes_;
};

// The entries of an index page: a bit mask from 0x1B marks where each entry after the first
// begins (the first at 0x1E0), and where the last one ends. Returns the end of each entry.
inline QVector<quint32> entryEnds(const QByteArray& page) {
    QVector<quint32> ends;
    for (quint32 at = 0x1B; at < 0x1E0; ++at)
        for (int bit = 0; bit < 8; ++bit)
            if (uchar(page[at]) & (1 << bit))
                ends.append(0x1E0 + (at - 0x1B) * 8 + quint32(bit));
    return ends;
}

}  // namespace detail

// Reads the bookkeeping of `tableName` in the file at `path`.
inline Snapshot read(const QString& path, const QString& tableName) {
    Snapshot s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        s.problems << QStringLiteral("cannot read %1").arg(path);
        return s;
    }
    const detail::File jet(file.readAll());
    s.pageCount = jet.pageCount();
    QString problem;
    auto use = [&](quint32 page, const QString& what) {
        if (page >= s.pageCount)
            s.problems << QStringLiteral("%1 is page %2, past the end of the file").arg(what).arg(page);
        else if (s.inUse.contains(page) && s.inUse.value(page) != what)
            s.problems << QStringLiteral("page %1 is used twice: %2 and %3")
                              .arg(page)
                              .arg(s.inUse.value(page), what);
        s.inUse.insert(page, what);
    };
    use(0, QStringLiteral("the file's header"));
    use(1, QStringLiteral("the file's map of free pages"));
    s.freePages = jet.map(1 << 8, &problem, &s.freeMapCovers);

    // The table: its definition page from libmdb's catalog, then its rows as libmdb reads them.
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb) {
        s.problems << QStringLiteral("libmdb cannot open the file");
        return s;
    }
    MdbTableDef* table =
        mdb_read_catalog(mdb, MDB_TABLE)
            ? mdb_read_table_by_name(mdb, const_cast<gchar*>(tableName.toUtf8().constData()), MDB_TABLE)
            : nullptr;
    if (!table || !mdb_read_columns(table)) {
        s.problems << QStringLiteral("libmdb cannot read the table %1").arg(tableName);
        if (table)
            mdb_free_tabledef(table);
        mdb_close(mdb);
        return s;
    }
    const quint32 tdefPage = quint32(table->entry->table_pg);
    // The definition, over its pages (each next one after the 8 bytes of its header).
    QByteArray tdef = jet.page(tdefPage);
    for (quint32 next = detail::le32(tdef, 4), guard = 0; next != 0 && guard < 16; ++guard) {
        use(next, QStringLiteral("the definition of %1").arg(tableName));
        const QByteArray more = jet.page(next);
        tdef += more.mid(8);
        next = detail::le32(more, 4);
    }
    use(tdefPage, QStringLiteral("the definition of %1").arg(tableName));
    s.tableRows = detail::le32(tdef, 16);
    const quint32 columns = detail::le16(tdef, 45);
    const quint32 realIndexes = detail::le32(tdef, 51);
    s.owned = jet.map(detail::le32(tdef, 55), &problem);
    jet.map(detail::le32(tdef, 59), &problem);
    qsizetype at = 63;
    for (quint32 i = 0; i < realIndexes; ++i) s.indexCounts.append(detail::le32(tdef, at + 12 * i + 4));
    at += 12 * realIndexes + 25 * columns;
    for (quint32 c = 0; c < columns; ++c) at += 2 + detail::le16(tdef, at);
    QVector<quint32> roots;
    for (quint32 i = 0; i < realIndexes; ++i) {
        const qsizetype index = at + 52 * i;
        jet.map(detail::le32(tdef, index + 34), &problem);
        roots.append(detail::le32(tdef, index + 38));
        s.indexFlags.append(quint8(uchar(tdef.at(index + 42))));
    }
    for (const quint32 page : s.owned) {
        const QByteArray bytes = jet.page(page);
        if (bytes.isEmpty() || uchar(bytes[0]) != 0x01 || detail::le32(bytes, 4) != tdefPage)
            continue;
        for (quint32 r = 0; r < detail::File::rowCount(bytes); ++r)
            if (!(detail::File::rowFlags(bytes, r) & 0x8000)) {
                s.dataPages.insert(page);
                break;
            }
    }
    for (const quint32 page : s.owned) use(page, QStringLiteral("a page of %1").arg(tableName));

    // Rows, and the long values their memo fields point to: each long-value row is pointed to
    // once; its page is in use.
    std::set<quint32> longValueRows;
    std::vector<MdbField> fields(table->num_cols);
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        ++s.rowsRead;
        const quint32 page = table->cur_phys_pg;
        s.dataPages.insert(page);
        if (!s.owned.contains(page))
            s.problems << QStringLiteral("page %1 holds rows of %2 but the table's map does not list it")
                              .arg(page)
                              .arg(tableName);
        use(page, QStringLiteral("a page of %1").arg(tableName));
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) != 0 ||
            mdb_crack_row(table, start & 0x1FFF, size, fields.data()) < 0) {
            s.problems << QStringLiteral("libmdb cannot crack row %1").arg(s.rowsRead);
            break;
        }
        for (guint c = 0; c < table->num_cols; ++c) {
            const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, c));
            const MdbField& field = fields[c];
            if (field.is_null || (column->col_type != MDB_MEMO && column->col_type != MDB_OLE) ||
                field.siz < 12)
                continue;
            const QByteArray reference(reinterpret_cast<const char*>(mdb->pg_buf) + field.start, 12);
            const quint32 header = detail::le32(reference, 0);
            if (header & 0x80000000)
                continue;  // kept in the row
            quint32 pointer = detail::le32(reference, 4);
            for (int links = 0; pointer != 0 && links < 10000; ++links) {
                if (!longValueRows.insert(pointer).second) {
                    s.problems << QStringLiteral("the long-value row %1 of page %2 is pointed to twice")
                                      .arg(pointer & 0xFF)
                                      .arg(pointer >> 8);
                    break;
                }
                const QByteArray lval = jet.page(pointer >> 8);
                if (lval.isEmpty() || uchar(lval[0]) != 0x01 || lval.mid(4, 4) != QByteArrayLiteral("LVAL")) {
                    s.problems << QStringLiteral(
                                      "a long value points to page %1, which is not a long-value page")
                                      .arg(pointer >> 8);
                    break;
                }
                use(pointer >> 8, QStringLiteral("a long value of %1").arg(tableName));
                if (header & 0x40000000)
                    break;  // one row holds it all
                pointer = detail::le32(jet.row(pointer), 0);
            }
        }
    }
    mdb_free_tabledef(table);
    mdb_close(mdb);

    // The indexes: from each root, the nodes (type 0x03, each entry ending with the page below,
    // most significant byte first) down to the leaves (type 0x04), and along each level by the
    // next page; the entries of the leaves are counted. (A Jet 4 index page's header is 4 bytes
    // longer than the notes' Jet 3 one: the previous, next and tail pages are at 12, 16 and 20.)
    for (qsizetype i = 0; i < roots.size(); ++i) {
        const QString what = QStringLiteral("a page of index %1 of %2").arg(i).arg(tableName);
        quint32 entries = 0;
        QSet<quint32> seen;
        QVector<quint32> todo{roots.at(i)};
        while (!todo.isEmpty()) {
            const quint32 page = todo.takeLast();
            if (page == 0 || seen.contains(page))
                continue;
            const QByteArray bytes = jet.page(page);
            if (bytes.isEmpty() || (uchar(bytes[0]) != 0x03 && uchar(bytes[0]) != 0x04)) {
                if (page != roots.at(i) || bytes.isEmpty())
                    s.problems << QStringLiteral("%1 points to page %2, which is not an index page")
                                      .arg(what)
                                      .arg(page);
                continue;
            }
            seen.insert(page);
            use(page, what);
            const QVector<quint32> ends = detail::entryEnds(bytes);
            if (uchar(bytes[0]) == 0x04) {
                entries += quint32(ends.size());
            } else {
                for (const quint32 end : ends) todo.append(detail::be32(bytes, end - 4));
                todo.append(detail::le32(bytes, 20));  // the tail leaf
            }
            todo.append(detail::le32(bytes, 16));  // the next page at this level
        }
        s.indexLeafEntries.append(entries);
    }
    for (const quint32 page : jet.mapPages) use(page, QStringLiteral("a map page"));
    // Long-value pages: a page with a row in use (not marked deleted) is in use, whether a record
    // points to that row or not.
    for (quint32 page = 2; page < s.pageCount; ++page) {
        const QByteArray bytes = jet.page(page);
        if (uchar(bytes[0]) != 0x01 || bytes.mid(4, 4) != QByteArrayLiteral("LVAL"))
            continue;
        for (quint32 r = 0; r < detail::File::rowCount(bytes); ++r)
            if (!(detail::File::rowFlags(bytes, r) & 0x8000) && !longValueRows.count(page << 8 | r)) {
                s.strayLongValues.insert(page << 8 | r);
                if (!s.inUse.contains(page))
                    use(page, QStringLiteral("a long value of %1").arg(tableName));
            }
    }
    if (!problem.isEmpty())
        s.problems << problem;
    return s;
}

// What is wrong with the file's bookkeeping after changes, from its state before them.
inline QStringList check(const Snapshot& before, const Snapshot& after) {
    QStringList wrong = after.problems;
    for (auto it = after.inUse.cbegin(); it != after.inUse.cend(); ++it)
        if (after.freePages.contains(it.key()))
            wrong << QStringLiteral("page %1 is listed free but is %2").arg(it.key()).arg(it.value());
    // Pages that were in use or free, or were added: unused now, they are listed free, where the
    // file's map has a bit for them (a page it does not cover stays unused until the file is
    // compacted, as Access leaves it).
    QSet<quint32> accountable = before.freePages;
    for (auto it = before.inUse.cbegin(); it != before.inUse.cend(); ++it) accountable.insert(it.key());
    for (quint32 page = before.pageCount; page < after.pageCount; ++page) accountable.insert(page);
    QList<quint32> leaked;
    for (const quint32 page : accountable)
        if (page < after.pageCount && !after.inUse.contains(page) && !after.freePages.contains(page) &&
            std::any_of(after.freeMapCovers.cbegin(), after.freeMapCovers.cend(),
                        [page](const QPair<quint32, quint32>& range) {
                            return page >= range.first && page < range.second;
                        }))
            leaked << page;
    std::sort(leaked.begin(), leaked.end());
    for (const quint32 page : leaked)
        wrong << QStringLiteral("page %1 (%2) is no longer used but is not listed free")
                     .arg(page)
                     .arg(before.inUse.value(page, QStringLiteral("added")));
    for (const quint32 row : after.strayLongValues)
        if (!before.strayLongValues.count(row))
            wrong << QStringLiteral("the long-value row %1 of page %2 is in use but no record points to it")
                         .arg(row & 0xFF)
                         .arg(row >> 8);
    if (after.tableRows != after.rowsRead)
        wrong << QStringLiteral("the table's definition counts %1 rows; %2 were read")
                     .arg(after.tableRows)
                     .arg(after.rowsRead);
    for (qsizetype i = 0; i < after.indexCounts.size(); ++i) {
        const qint64 counted = qint64(after.indexCounts.at(i)) - qint64(before.indexCounts.value(i));
        const qint64 rows = qint64(after.rowsRead) - qint64(before.rowsRead);
        if (i < before.indexCounts.size() && counted != rows)
            wrong << QStringLiteral(
                         "index %1 counts %2 entries: its count changed by %3 where the rows changed by %4")
                         .arg(i)
                         .arg(after.indexCounts.at(i))
                         .arg(counted)
                         .arg(rows);
        // An index that leaves nulls out may hold fewer entries than rows.
        if (!(after.indexFlags.value(i) & 0x02) && after.indexLeafEntries.value(i) != after.rowsRead)
            wrong << QStringLiteral("index %1 holds %2 entries for %3 rows")
                         .arg(i)
                         .arg(after.indexLeafEntries.value(i))
                         .arg(after.rowsRead);
    }
    return wrong;
}

}  // namespace fixture::bookkeeping
