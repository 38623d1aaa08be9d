// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetTableWriter.h"

#include "Exception.h"
#include "JetChange.h"
#include "JetDataPage.h"
#include "JetFile.h"
#include "JetIndexTree.h"
#include "JetLongValue.h"
#include "JetPage.h"
#include "JetUsageMap.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include <QCoreApplication>

namespace maaref {
namespace {

// A value of 64 bytes or fewer is written right after its reference in the row itself; at 65 bytes
// writeLongValue moves it to a long-value row.
constexpr int kMostInlineLongValue = 64;  // bytes a memo may keep in its row
// Values of 65 to 4076 bytes take one long-value row; longer ones are split into a chain.
constexpr int kMostLongValueRow = 4076;   // bytes of one long-value row
// Each chain row gives its first 4 bytes to the place of the next row, leaving 4072 for data: a
// value of 10000 bytes takes rows holding 4072, 4072 and 1856 bytes.
constexpr int kChainLinkData = kMostLongValueRow - 4;
// Counted in characters before encoding, so a 1025-character text of plain Latin letters is still
// stored as UTF-16LE.
constexpr int kMostCompressedText = 1024;  // characters; longer text is never compressed
// encodeRow refuses a finished row above this size, and layoutRefusal refuses a table whose fixed
// columns end beyond it.
constexpr int kMostRowSize = 4060;
// finish marks a data page of the table in the room map when its free space is at least this, and
// clears the mark otherwise; long-value pages are left out of that map.
constexpr int kRoomWorthListing = 64;  // a data page with this much room is listed as having room

// Four bytes, least significant first: 0x01020304 becomes 04 03 02 01. Used for Long values, auto
// numbers and the pointer of a moved row.
QByteArray le32Bytes(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

// Text in the column's stored form: Jet's compressed form where the column asks for it and it is
// shorter (every character one byte), UTF-16LE otherwise.
QByteArray encodeText(const QString& text, bool compressible) {
    // Compression needs more than 2 characters, all in U+0001..U+00FF. The form costs 2 marker
    // bytes plus one per character, so "abc" takes 5 bytes against 6 in UTF-16LE, while "ab" would
    // take 4 either way and stays UTF-16LE. A NUL or any character above U+00FF keeps the whole
    // text in UTF-16LE.
    if (compressible && !text.isEmpty() && text.size() <= kMostCompressedText && text.size() > 2 &&
        std::all_of(text.begin(), text.end(),
                    [](QChar c) { return c.unicode() >= 0x01 && c.unicode() <= 0xFF; })) {
        // The two marker bytes come first, then each character's low byte: "abc" gives FF FE 61 62
        // 63.
        QByteArray bytes("\xFF\xFE", 2);
        bytes.reserve(text.size() + 2);
        for (const QChar c : text) bytes.append(char(c.unicode()));
        return bytes;
    }
    // Low byte first for each character: "A" (U+0041) gives 41 00, so this form is always twice
    // the character count.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        bytes[2 * i] = char(text.at(i).unicode() & 0xFF);
        bytes[2 * i + 1] = char(text.at(i).unicode() >> 8);
    }
    return bytes;
}

// A key index entry for a Long value: ascending flag, the value big-endian with its sign bit
// flipped, then the row's place (page big-endian in 3 bytes, then the row).
QByteArray longKeyEntry(qint32 key, JetRowLocation place) {
    // Flipping the sign bit makes the big-endian bytes sort as the signed numbers do: -1 becomes
    // 7F FF FF FF, 0 becomes 80 00 00 00 and 1 becomes 80 00 00 01, so a bytewise comparison puts
    // negative keys first.
    const quint32 flipped = quint32(key) ^ 0x80000000u;
    // Nine bytes in all: the flag, four key bytes, and four bytes of place written from offset 5.
    QByteArray entry(9, '\0');
    entry[0] = 0x7F;
    for (int i = 0; i < 4; ++i) entry[1 + i] = char(flipped >> (24 - 8 * i));
    jet::RowLocation::unpack(place).toIndexEntry(entry.data() + 5);
    return entry;
}

}  // namespace

// State for one update, insert or remove. The table's definition, its two page maps and the file's
// free-page map are read from the file when the call starts; data pages are decoded into `pages`
// once and edited there until finish packs them back into the change.
struct JetTableWriter::Work {
    Work(JetFile& file, JetChange& c, quint32 definitionPage)
        : change(c),
          def(JetTableDefinition::read(file, definitionPage)),
          owned(JetUsageMap::read(file, def.usedPages())),
          room(JetUsageMap::read(file, def.pagesWithRoom())),
          freePageMap(JetUsageMap::read(file, jet::kFreePageMapPlace)) {}

    // The first request decodes the page as the change holds it now; later ones return the same
    // object, so edits to one page accumulate. References stay valid while other pages are added,
    // since std::map does not move its nodes; erasing a number drops any edits made to that page.
    JetDataPage& page(quint32 number) {
        auto it = pages.find(number);
        if (it == pages.end())
            it = pages.emplace(number, JetDataPage(change.peek(number))).first;
        return it->second;
    }
    // Judged from the change's bytes of the page, not from the decoded copy in `pages`.
    bool isLongValuePage(quint32 number) const { return JetPage::isLongValuePage(change.peek(number)); }

    JetChange& change;
    JetTableDefinition def;
    JetUsageMap owned;
    JetUsageMap room;                      // the table's map of its pages with room for rows
    JetUsageMap freePageMap;               // the file's map of free pages
    std::map<quint32, JetDataPage> pages;  // data and long-value pages being changed
    // The table's last page of rows, found by placeTableRow on first use and moved on when it adds
    // a page; 0 when the table owns no such page.
    std::optional<quint32> lastDataPage;
};

JetTableWriter::JetTableWriter(JetFile& file, JetTableReader& reader, QString tableName)
    : file_(file), reader_(reader), tableName_(std::move(tableName)) {}

// Always throws EOleException, with the file's path as %1 and `why` as %2 in the action's message;
// encodeValue's default case has no return after it and relies on this.
void JetTableWriter::refuse(RecordChange action, const QString& why) const {
    QString text;
    switch (action) {
        case RecordChange::Save:
            text = QCoreApplication::translate(
                "JetTableWriter", "%1: the record cannot be saved: %2; nothing was written to the file");
            break;
        case RecordChange::Add:
            text = QCoreApplication::translate(
                "JetTableWriter", "%1: the record cannot be added: %2; nothing was written to the file");
            break;
        case RecordChange::Delete:
            text = QCoreApplication::translate(
                "JetTableWriter", "%1: the record cannot be deleted: %2; nothing was written to the file");
            break;
    }
    throw EOleException(text.arg(file_.path(), why));
}

// Empty when the table's layout can be written, otherwise the reason. Besides parts of the
// definition not understood, it refuses a column numbered at or above maxColumns, and a fixed
// column ending past 4060 bytes: offset 4050 with length 20 ends at 4070.
QString JetTableWriter::layoutRefusal() const {
    const JetTableDefinition& def = reader_.definition();
    if (!def.fullyUnderstood())
        return QCoreApplication::translate(
                   "JetTableWriter", "the definition of table %1 holds parts this program does not know")
            .arg(tableName_);
    for (const JetColumn& column : def.columns())
        if (column.number >= def.maxColumns() ||
            (column.fixed() && column.fixedOffset + column.length > kMostRowSize))
            return QCoreApplication::translate(
                       "JetTableWriter", "the definition of table %1 holds parts this program does not know")
                .arg(tableName_);
    return {};
}

// The row is laid out as a 2-byte column count, the fixed area, the variable values in varIndex
// order, their offsets from last to first, a 2-byte variable count and the null mask. With
// maxColumns 2, a 4-byte Long at fixed offset 0 and a 6-byte text as variable 0: 2+4 bytes, 6 of
// text (offsets 6 to 12), offsets 12 and 6, the count 1 and one mask byte, 19 bytes in all.
QByteArray JetTableWriter::encodeRow(Work& work, const std::vector<QByteArray>& fields,
                                     const std::vector<bool>& present) {
    const QVector<JetColumn>& columns = work.def.columns();
    // The count and mask follow maxColumns, not the number of listed columns, so the mask has a
    // bit for every number below it whether or not a listed column uses it.
    const int columnCount = work.def.maxColumns();
    // One bit per column number, rounded up: 9 columns need 2 bytes.
    const int maskSize = (columnCount + 7) / 8;
    QByteArray mask(maskSize, '\0');
    // fixedEnd is where the farthest fixed column ends, and varCount is the highest varIndex plus
    // one, so a gap in the variable numbering still gets an offset.
    int fixedEnd = 0;
    int varCount = 0;
    for (const JetColumn& column : columns) {
        if (column.fixed())
            fixedEnd = std::max(fixedEnd, column.fixedOffset + column.length);
        else
            varCount = std::max(varCount, column.varIndex + 1);
    }
    // The fixed area starts zeroed, so a fixed column without a value leaves zero bytes.
    QByteArray row(2 + fixedEnd, '\0');
    qToLittleEndian<quint16>(quint16(columnCount), row.data());
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const JetColumn& column = columns.at(c);
        // A set bit marks a field with a value; a cleared bit marks a null.
        if (present[size_t(c)])
            mask[column.number / 8] = char(uchar(mask[column.number / 8]) | (1 << (column.number % 8)));
        // A Boolean column gets no bytes in the fixed area; only its mask bit is written.
        if (column.fixed() && present[size_t(c)] && column.type != kJetBool)
            row.replace(2 + column.fixedOffset, column.length,
                        fields[size_t(c)].leftJustified(column.length, '\0', true));
    }
    // Without variable columns the row ends with the fixed area and the mask: no offsets and no
    // count.
    if (work.def.variableColumns() > 0 || varCount > 0) {
        std::vector<int> offsets(size_t(varCount) + 1, 0);
        // Each slot's offset is taken before its value is appended, so a null or missing value
        // gets length zero (its offset equals the next one).
        for (int k = 0; k < varCount; ++k) {
            offsets[size_t(k)] = int(row.size());
            for (qsizetype c = 0; c < columns.size(); ++c)
                if (!columns.at(c).fixed() && columns.at(c).varIndex == k && present[size_t(c)])
                    row.append(fields[size_t(c)]);
        }
        offsets[size_t(varCount)] = int(row.size());
        // Offsets go out from the end offset down to the first, each as 2 bytes little-endian.
        for (int k = varCount; k >= 0; --k) {
            char two[2];
            qToLittleEndian<quint16>(quint16(offsets[size_t(k)]), two);
            row.append(two, 2);
        }
        char count[2];
        qToLittleEndian<quint16>(quint16(varCount), count);
        row.append(count, 2);
    }
    row.append(mask);
    // Checked on the finished row, so the limit covers offsets and mask as well as the values.
    if (row.size() > kMostRowSize)
        refuse(RecordChange::Save,
               QCoreApplication::translate("JetTableWriter",
                                           "the record is larger than a row of the file can be"));
    return row;
}

// The stored bytes of column c's value. A text column's length is in bytes, so at most length/2
// characters are taken, counted before any compression: length 510 allows 255. A memo becomes a
// long-value reference. A Long is parsed after trimming, so " 42 " gives 2A 00 00 00 and -1 gives
// FF FF FF FF, while "4.5" is refused.
QByteArray JetTableWriter::encodeValue(Work& work, int c, const QVariant& value) {
    const JetColumn& column = work.def.columns().at(c);
    switch (column.type) {
        case kJetText: {
            const QString text = value.toString();
            if (text.size() > column.length / 2)
                refuse(RecordChange::Save, QCoreApplication::translate(
                                               "JetTableWriter", "the field %1 holds at most %2 characters")
                                               .arg(column.name)
                                               .arg(column.length / 2));
            return encodeText(text, column.compressed);
        }
        case kJetMemo:
            return writeLongValue(work, encodeText(value.toString(), column.compressed));
        case kJetLong: {
            bool ok = false;
            const qint32 number = value.toString().trimmed().toInt(&ok);
            if (!ok)
                refuse(RecordChange::Save,
                       QCoreApplication::translate("JetTableWriter", "the field %1 holds whole numbers")
                           .arg(column.name));
            return le32Bytes(quint32(number));
        }
        // Every other column type is refused rather than written.
        default:
            refuse(RecordChange::Save,
                   QCoreApplication::translate("JetTableWriter",
                                               "this program does not write fields of the kind of %1")
                       .arg(column.name));
    }
}

// The field bytes for a memo: a reference, followed by the value itself when it stays in the row.
// With 64 bytes or fewer the value is inline; up to 4076 it takes one long-value row; beyond that
// a chain, so 9000 bytes take three rows holding 4072, 4072 and 856.
QByteArray JetTableWriter::writeLongValue(Work& work, const QByteArray& bytes) {
    using Kind = JetLongValueReference::Kind;
    const quint32 length = quint32(bytes.size());
    // The length must fit in the reference's length bits.
    if (length > jet::kLongValueLengthMask)
        refuse(RecordChange::Save,
               QCoreApplication::translate("JetTableWriter", "a text is too long for the file"));
    if (bytes.size() <= kMostInlineLongValue)
        return JetLongValueReference{Kind::kInline, length, 0}.encode() + bytes;
    if (bytes.size() <= kMostLongValueRow)
        return JetLongValueReference{Kind::kSingleRow, length, placeLongValueRow(work, bytes)}.encode();
    // A chain: each row starts with the place of the next (0 in the last).
    std::vector<JetRowLocation> places;
    // Rows are placed first with a zeroed link, since the next row's place is not yet known; the
    // links are filled in below, and the last row keeps 0.
    for (qsizetype at = 0; at < bytes.size(); at += kChainLinkData)
        places.push_back(placeLongValueRow(
            work, QByteArray(jet::kLongValueLinkSize, '\0') + bytes.mid(at, kChainLinkData)));
    for (size_t i = 0; i + 1 < places.size(); ++i) {
        const auto [number, row] = jet::RowLocation::unpack(places[i]);
        JetDataPage& values = work.page(number);
        // The row is checked to be there and long enough for its link before the link is written
        // into the decoded page, which finish later packs.
        if (row >= values.rowCount() || values.row(row).bytes.size() < jet::kLongValueLinkSize)
            refuse(RecordChange::Save, QCoreApplication::translate(
                                           "JetTableWriter", "a long text could not be placed in the file"));
        qToLittleEndian<quint32>(places[i + 1], values.row(row).bytes.data());
    }
    // The reference points at the chain's first row and carries the whole value's length.
    return JetLongValueReference{Kind::kChain, length, places.front()}.encode();
}

// Frees the long-value rows a memo or OLE field refers to; a field that does not decode to a
// reference frees nothing. The lookup treats a page past the change's page count, a page not of
// long values, and a missing or dead row as unreadable, so a broken chain stops the walk.
void JetTableWriter::freeLongValue(Work& work, QByteArrayView field) {
    const std::optional<JetLongValueReference> reference = JetLongValueReference::decode(field);
    if (!reference)
        return;
    // The whole value is followed before any of its rows is freed.
    std::vector<JetRowLocation> places;
    const bool whole = reference->walk(
        [&](JetRowLocation place) -> std::optional<QByteArrayView> {
            const auto [page, row] = jet::RowLocation::unpack(place);
            if (page >= work.change.pageCount() || !work.isLongValuePage(page))
                return std::nullopt;
            const JetDataPage& values = work.page(page);
            if (row >= values.rowCount() || (values.row(row).flags & jet::kRowDead) == jet::kRowDead)
                return std::nullopt;
            return QByteArrayView(values.row(row).bytes);
        },
        [&](JetRowLocation place, QByteArrayView) { places.push_back(place); });
    // Refused before any row is marked, so a broken chain leaves every page as it was.
    if (!whole)
        refuse(RecordChange::Save,
               QCoreApplication::translate("JetTableWriter", "a long text of the record cannot be found"));
    // Rows are marked dead and emptied but keep their entries, so the numbers of the other rows on
    // the same page do not change.
    for (const JetRowLocation place : places) {
        const auto [page, row] = jet::RowLocation::unpack(place);
        JetDataPage::Row& r = work.page(page).row(row);
        r.flags = jet::kRowDead;
        r.bytes.clear();
    }
}

// A candidate must lie above max(after, 2), so pages 0 to 2 are never taken and a page for the
// table's rows comes after its last one: with after 40, only 41 and above. It must also lie below
// work.change.filePages() and not be touched by this change already.
quint32 JetTableWriter::allocatePage(Work& work, quint32 after) {
    // A page the file lists as free is taken again if it is plainly unused; otherwise the file grows.
    // A page this change already holds (rows placed on it, rows freed on it) is never taken again:
    // it is in use even while the file still lists it as free.
    for (const quint32 candidate : work.freePageMap.pages()) {
        if (candidate <= std::max<quint32>(after, 2) || candidate >= work.change.filePages() ||
            work.change.touches(candidate) || work.pages.count(candidate) != 0)
            continue;
        const QByteArray bytes = work.change.peek(candidate);
        const bool unused = bytes.count('\0') == bytes.size() ||
                            (JetPage::isLongValuePage(bytes) && JetDataPage(bytes).empty());
        if (!unused)
            continue;
        // Cleared in the free-page map at once, so no later request in this change takes it again.
        work.freePageMap.set(work.change, candidate, false);
        work.pages.erase(candidate);
        return candidate;
    }
    // Otherwise the file grows by one page. Numbers above 0xFFFFFF are refused, since a row's
    // place keeps its page in 3 bytes.
    const quint32 page = work.change.addPage();
    if (page > 0xFFFFFF)
        refuse(RecordChange::Save,
               QCoreApplication::translate("JetTableWriter",
                                           "the file has reached the largest size of its format"));
    // When the free-page map does not cover the new page, moveToCover is asked to cover [page,
    // page+1); a failure of both refuses.
    if (!work.freePageMap.set(work.change, page, false) &&
        !work.freePageMap.moveToCover(work.change, page, page + 1))
        refuse(RecordChange::Save,
               QCoreApplication::translate("JetTableWriter",
                                           "the file's map of free pages cannot take another page"));
    return page;
}

// Where a long-value row goes, as a packed place: first a long-value page this change already
// holds, in page-number order; then the file's last page if it holds long values; then a new page.
quint32 JetTableWriter::placeLongValueRow(Work& work, const QByteArray& row) {
    auto tryPage = [&](quint32 number) -> std::optional<quint32> {
        JetDataPage& values = work.page(number);
        // A page whose values are all gone starts again with an empty table of rows: no value
        // refers to a row of it any more.
        if (values.rowCount() > 0 && values.empty())
            values = JetDataPage(JetDataPage::emptyLongValuePage());
        // add appends the row; when the page then overflows, dropLast takes it back, so a failed
        // try leaves the page as it was.
        const int added = values.add(row, 0);
        // (Whether the page is listed free is settled for every page of the change at its end.)
        if (values.fits())
            return jet::RowLocation{number, added}.pack();
        values.dropLast();
        return std::nullopt;
    };
    for (auto& [number, values] : work.pages) {
        if (!work.isLongValuePage(number))
            continue;
        // The page is reset before its free space is read, so a page of dead values counts as
        // empty.
        if (values.rowCount() > 0 && values.empty())
            values = JetDataPage(JetDataPage::emptyLongValuePage());
        if (values.freeSpace() >= row.size() + 2)  // the row and its entry in the table of rows
            if (const auto place = tryPage(number))
                return *place;
    }
    const quint32 last = work.change.pageCount() - 1;
    // The file's last page is tried next, but never one of pages 0 to 2.
    if (last > 2 && work.isLongValuePage(last))
        if (const auto place = tryPage(last))
            return *place;
    const quint32 page = allocatePage(work, 0);
    // The fresh page is written into the change as an empty long-value page, and any decoded copy
    // is dropped so tryPage decodes the new bytes.
    work.change.page(page) = JetDataPage::emptyLongValuePage();
    work.pages.erase(page);
    const auto place = tryPage(page);
    Q_ASSERT(place);
    return *place;
}

// Places a row of the table and returns its packed place. The table's last data page is found once
// per Work: the last page the owned map lists that is within the change, a data page not of long
// values, and owned by this table's definition page. `avoid` names a page the row must not go on;
// update passes the row's home page.
quint32 JetTableWriter::placeTableRow(Work& work, const QByteArray& row, int flags, quint32 avoid) {
    if (!work.lastDataPage) {
        quint32 last = 0;
        for (const quint32 number : work.owned.pages()) {
            if (number >= work.change.pageCount())
                continue;
            const QByteArray page = work.change.peek(number);
            if (JetPage::type(page) == jet::kDataPage && !JetPage::isLongValuePage(page) &&
                JetPage::tableOf(page) == work.def.firstPage())
                last = number;
        }
        work.lastDataPage = last;
    }
    // The last page is tried first; a row that does not fit is taken back with dropLast.
    if (*work.lastDataPage != 0 && *work.lastDataPage != avoid) {
        JetDataPage& page = work.page(*work.lastDataPage);
        const int added = page.add(row, flags);
        if (page.fits())
            return jet::RowLocation{*work.lastDataPage, added}.pack();
        page.dropLast();
    }
    // Past the table's last page, so that new rows come last in the table's order.
    const quint32 number = allocatePage(work, *work.lastDataPage);
    // The new page becomes an empty page of this table in the change, and any decoded copy is
    // dropped so work.page decodes the new bytes.
    work.change.page(number) = JetDataPage::emptyTablePage(work.def.firstPage());
    work.pages.erase(number);
    if (!work.owned.set(work.change, number, true))
        refuse(RecordChange::Save,
               QCoreApplication::translate("JetTableWriter",
                                           "the table's map of its pages cannot take another page"));
    work.lastDataPage = number;
    JetDataPage& page = work.page(number);
    // The add is not checked here: finish refuses any page that overflows.
    const int added = page.add(row, flags);
    return jet::RowLocation{number, added}.pack();
}

// Ends each action: packs every decoded page back into the change, refusing if one overflows,
// keeps the free-page map and the room map in step, then writes the new row count into the
// definition page. With 120 rows and rowCountChange +1, 121 is written.
void JetTableWriter::finish(Work& work, int rowCountChange) {
    for (auto& [number, page] : work.pages) {
        if (!page.fits())
            refuse(RecordChange::Save,
                   QCoreApplication::translate("JetTableWriter", "a page of the file would overflow"));
        work.change.page(number) = page.packed();
        // A page of long values is listed free exactly when it holds none (one the file listed
        // free may have taken values in this change); a page of the table's rows is never free.
        const bool free = work.isLongValuePage(number) && page.empty();
        // The map is written only where it disagrees, so pages already listed right are left
        // alone.
        if (work.freePageMap.contains(number) != free)
            work.freePageMap.set(work.change, number, free);
        if (!work.isLongValuePage(number))
            work.room.set(work.change, number, page.freeSpace() >= kRoomWorthListing);
    }
    QByteArray& definition = work.change.page(work.def.firstPage());
    qToLittleEndian<quint32>(quint32(qint64(work.def.rowCount()) + rowCountChange),
                             definition.data() + jet::kDefinitionRowCountOffset);
}

// Keeps each index of the table in step with one row, or refuses. Index data shared by several
// indexes is handled once. With changed columns (an update), any index over one of them refuses,
// since `kept` needs none. With none (insert or remove), every index is touched, and only one over
// a single ascending auto-numbered Long column, with a key given, is kept; any other refuses.
void JetTableWriter::changeIndexes(Work& work, const QVector<int>& changedColumns,
                                   std::optional<qint32> oldKey, JetRowLocation oldPlace,
                                   std::optional<qint32> newKey, JetRowLocation newPlace,
                                   RecordChange action) {
    const QVector<JetColumn>& columns = work.def.columns();
    auto columnByNumber = [&](int number) -> const JetColumn* {
        for (const JetColumn& column : columns)
            if (column.number == number)
                return &column;
        return nullptr;
    };
    std::set<int> done;
    for (const JetIndex& index : work.def.indexes()) {
        if (!done.insert(index.dataIndex).second)
            continue;
        const JetIndexData& data = work.def.indexData().at(index.dataIndex);
        // No changed columns means the whole row is added or removed, which touches every index.
        bool touched = !changedColumns.isEmpty() ? false : true;
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (changedColumns.contains(int(c)) && data.columnNumbers.contains(columns.at(c).number))
                touched = true;
        if (!touched)
            continue;
        const JetColumn* keyColumn =
            data.columnNumbers.size() == 1 ? columnByNumber(data.columnNumbers.first()) : nullptr;
        // Kept up to date: an index on the number the database gives each record.
        const bool kept = changedColumns.isEmpty() && keyColumn && keyColumn->type == kJetLong &&
                          keyColumn->autoNumber() && data.ascending.first() && (oldKey || newKey);
        if (!kept) {
            // For the message: the index's changed column when it has one, else its first column.
            const JetColumn* named =
                data.columnNumbers.isEmpty() ? nullptr : columnByNumber(data.columnNumbers.first());
            for (const int number : data.columnNumbers)
                if (const JetColumn* c = columnByNumber(number);
                    c && changedColumns.contains(int(c - columns.data())))
                    named = c;
            refuse(action, QCoreApplication::translate(
                               "JetTableWriter",
                               "the field %1 is part of the index %2 of the file, which this program "
                               "does not keep up to date")
                               .arg(named ? named->name : QStringLiteral("?"), index.name));
        }

        // Reached only with a key: oldKey for a removal, newKey for an insertion, paired with that
        // row's place.
        const QByteArray entry = oldKey ? longKeyEntry(*oldKey, oldPlace) : longKeyEntry(*newKey, newPlace);
        const JetUsageMap indexPages = JetUsageMap::read(file_, data.usedPages);
        // Pages for the index come from allocatePage with after 0, so any plainly unused free page
        // above 2 will do.
        auto takePage = [&]() {
            const quint32 page = allocatePage(work, 0);
            if (!indexPages.set(work.change, page, true))
                refuse(action, QCoreApplication::translate(
                                   "JetTableWriter",
                                   "the index %1 would need another page, which its map of pages cannot take")
                                   .arg(index.name));
            return page;
        };
        auto givePage = [&](quint32 page) {
            // Given back zeroed and no longer the index's. The file's map of free pages lists it
            // when the map covers it; a page outside the pages the map covers stays counted as used
            // (a hole in the file, as other writers of the format leave it) and is not taken again.
            work.change.page(page) = QByteArray(jet::kPageSize, '\0');
            work.freePageMap.set(work.change, page, true);
            indexPages.set(work.change, page, false);
        };
        JetIndexTree tree(work.change, data.firstPage, work.def.firstPage(), takePage, givePage);
        // Every outcome but kDone refuses the whole action.
        switch (oldKey ? tree.remove(entry) : tree.insert(entry)) {
            case JetIndexTree::Outcome::kDone:
                break;
            case JetIndexTree::Outcome::kUnreadable:
                refuse(action, QCoreApplication::translate("JetTableWriter",
                                                           "the index %1 of the file cannot be read")
                                   .arg(index.name));
            case JetIndexTree::Outcome::kNotListed:
                refuse(action, QCoreApplication::translate(
                                   "JetTableWriter", "the index %1 of the file does not list the record")
                                   .arg(index.name));
            case JetIndexTree::Outcome::kTooLarge:
                refuse(action, QCoreApplication::translate(
                                   "JetTableWriter",
                                   "the index %1 would need another page, which this program does not add")
                                   .arg(index.name));
        }
        // The count of entries the index keeps in the table's definition.
        QByteArray& definition = work.change.page(work.def.firstPage());
        // The counts follow one another in the definition page, one entry per dataIndex.
        const int countAt = jet::kDefinitionIndexCountsStart +
                            jet::kDefinitionIndexCountEntry * index.dataIndex +
                            jet::kDefinitionIndexEntryCountOffset;
        const quint32 count =
            qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(definition.constData()) + countAt);
        // Removal lowers the count but never below 0; insertion raises it by 1.
        qToLittleEndian<quint32>(oldKey ? (count > 0 ? count - 1 : 0) : count + 1,
                                 definition.data() + countAt);
    }
}

// Saves the changed columns of the row at `location`. The row is read as it lies now, following a
// move, and split into fields; changing an auto-numbered column is refused, an indexed one refuses
// in changeIndexes, and a call with nothing changed returns before writing anything. Unchanged
// fields keep their stored bytes, long-value references included.
void JetTableWriter::update(JetRowLocation location, const RecordValues& values, const QVector<bool>& changed,
                            JetChange& change) {
    const RecordChange saved = RecordChange::Save;
    Work work(file_, change, reader_.definition().firstPage());
    const QVector<JetColumn>& columns = work.def.columns();
    const std::optional<JetTableReader::RowBytes> current = reader_.rowBytes(location);
    if (!current)
        refuse(saved, QCoreApplication::translate("JetTableWriter", "it is no longer in the file"));
    const std::optional<std::vector<JetField>> fields = reader_.crack(current->bytes);
    if (!fields)
        refuse(saved, QCoreApplication::translate("JetTableWriter", "its row in the file cannot be read"));
    QVector<int> changedColumns;
    for (qsizetype c = 0; c < columns.size(); ++c)
        if (changed.value(c)) {
            if (columns.at(c).autoNumber())
                refuse(saved, QCoreApplication::translate("JetTableWriter",
                                                          "the field %1 is numbered by the database")
                                  .arg(columns.at(c).name));
            changedColumns.append(int(c));
        }
    if (changedColumns.isEmpty())
        return;
    // Called only to refuse: no key is given, so no index is changed here.
    changeIndexes(work, changedColumns, std::nullopt, 0, std::nullopt, 0, saved);

    std::vector<QByteArray> raw(size_t(columns.size()));
    std::vector<bool> present(size_t(columns.size()));
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const JetField& f = fields->at(size_t(c));
        raw[size_t(c)] = current->bytes.mid(f.start, f.size);
        present[size_t(c)] = !f.null;
    }
    // Every long value the change replaces is freed before a new one is placed, so that no value
    // is placed where another one still lies.
    for (const int c : changedColumns)
        if (columns.at(c).isLongValue() && present[size_t(c)])
            freeLongValue(work, raw[size_t(c)]);
    // A null value clears the field; any other is encoded, placing new long values where the freed
    // ones were.
    for (const int c : changedColumns) {
        const QVariant& value = values.value(c);
        present[size_t(c)] = !value.isNull();
        raw[size_t(c)] = value.isNull() ? QByteArray() : encodeValue(work, c, value);
    }
    const QByteArray row = encodeRow(work, raw, present);

    // Where the row goes: its own place if the page has room; else where it was moved to; else a
    // new place on another page, with its own place pointing there.
    const auto [home, homeRow] = jet::RowLocation::unpack(location);
    JetDataPage& homePage = work.page(home);
    // The home entry is kept so it can be restored when the new row does not fit there.
    JetDataPage::Row saved0 = homePage.row(homeRow);
    const bool wasMoved = saved0.flags & jet::kRowMoved;
    // For a row that was never moved this is its own place; it is used only when wasMoved.
    const jet::RowLocation movedTo = jet::RowLocation::unpack(current->lies);
    // The new row replaces the home entry; when the page still fits, the copy it had been moved to
    // is no longer needed and is marked dead.
    homePage.row(homeRow) = JetDataPage::Row{0, row};
    if (homePage.fits()) {
        if (wasMoved)
            work.page(movedTo.page).row(movedTo.row) = JetDataPage::Row{jet::kRowDead, {}};
        finish(work, 0);
        return;
    }
    // Not fitting: the home entry goes back to what it was, a pointer or the old row.
    homePage.row(homeRow) = saved0;
    if (wasMoved) {
        // A moved row is tried where it already lies; when that page overflows, the old copy is
        // marked dead and a new place is sought.
        JetDataPage& there = work.page(movedTo.page);
        there.row(movedTo.row).bytes = row;
        if (there.fits()) {
            finish(work, 0);
            return;
        }
        there.row(movedTo.row) = JetDataPage::Row{jet::kRowDead, {}};
    }
    // The new copy goes on any page but the home one, and the home entry becomes a 4-byte pointer
    // to it, marked as moved.
    const JetRowLocation place = placeTableRow(work, row, jet::kRowDeleted, home);
    const QByteArray pointer = le32Bytes(place);
    homePage.row(homeRow) = JetDataPage::Row{jet::kRowMoved, pointer};
    finish(work, 0);
}

// Adds a row and returns its packed place. An auto-numbered Long column gets the definition's
// stored number plus one, written back at once: with 57 stored, the row gets 58 and 58 is stored.
// Numbers above 0x7FFFFFFF are refused, since the key is signed. Each changed, non-null value of
// another column is then encoded; the rest stay null.
JetRowLocation JetTableWriter::insert(const RecordValues& values, const QVector<bool>& changed,
                                      JetChange& change) {
    const RecordChange added = RecordChange::Add;
    Work work(file_, change, reader_.definition().firstPage());
    const QVector<JetColumn>& columns = work.def.columns();
    std::vector<QByteArray> raw(size_t(columns.size()));
    std::vector<bool> present(size_t(columns.size()), false);
    std::optional<qint32> key;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const JetColumn& column = columns.at(c);
        if (column.autoNumber() && column.type == kJetLong) {
            const quint32 next = work.def.nextAutoNumber() + 1;
            if (next > 0x7FFFFFFF)
                refuse(added, QCoreApplication::translate("JetTableWriter",
                                                          "the numbers of the field %1 are used up")
                                  .arg(column.name));
            key = qint32(next);
            raw[size_t(c)] = le32Bytes(next);
            present[size_t(c)] = true;
            qToLittleEndian<quint32>(
                next, change.page(work.def.firstPage()).data() + jet::kDefinitionAutoNumberOffset);
        }
    }
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (!changed.value(c) || columns.at(c).autoNumber() || values.value(c).isNull())
            continue;
        raw[size_t(c)] = encodeValue(work, int(c), values.value(c));
        present[size_t(c)] = true;
    }
    const QByteArray row = encodeRow(work, raw, present);
    // The row is placed before its index entry is added, since the entry needs the row's place.
    const quint32 place = placeTableRow(work, row, 0, 0);
    changeIndexes(work, {}, std::nullopt, 0, key, place, added);
    finish(work, +1);
    return place;
}

// Deletes the row at `location`: the auto-number key is read from its stored bytes, its index
// entry removed or the action refused, its long values freed, and both the place where its bytes
// lie and its home place marked dead; for a row never moved they are one place, marked twice.
void JetTableWriter::remove(JetRowLocation location, JetChange& change) {
    const RecordChange deleted = RecordChange::Delete;
    Work work(file_, change, reader_.definition().firstPage());
    const QVector<JetColumn>& columns = work.def.columns();
    const std::optional<JetTableReader::RowBytes> current = reader_.rowBytes(location);
    if (!current)
        refuse(deleted, QCoreApplication::translate("JetTableWriter", "it is no longer in the file"));
    const std::optional<std::vector<JetField>> fields = reader_.crack(current->bytes);
    if (!fields)
        refuse(deleted, QCoreApplication::translate("JetTableWriter", "its row in the file cannot be read"));
    std::optional<qint32> key;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const JetField& f = fields->at(size_t(c));
        // A key is taken only from a non-null field of at least 4 bytes; without one,
        // changeIndexes refuses for any index the table has.
        if (columns.at(c).type == kJetLong && columns.at(c).autoNumber() && !f.null && f.size >= 4)
            key = qint32(qFromLittleEndian<quint32>(
                reinterpret_cast<const uchar*>(current->bytes.constData()) + f.start));
    }
    // Indexes are changed before any long value is freed or row marked dead.
    changeIndexes(work, {}, key, location, std::nullopt, 0, deleted);
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const JetField& f = fields->at(size_t(c));
        if (columns.at(c).isLongValue() && !f.null)
            freeLongValue(work, QByteArrayView(current->bytes).sliced(f.start, f.size));
    }
    for (const JetRowLocation place : {current->lies, location}) {
        const jet::RowLocation at = jet::RowLocation::unpack(place);
        work.page(at.page).row(at.row) = JetDataPage::Row{jet::kRowDead, {}};
    }
    finish(work, -1);
}

}  // namespace maaref
