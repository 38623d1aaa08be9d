// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetTableDefinition.h"

#include "JetFile.h"
#include "JetText.h"

#include <algorithm>

#include <QCoreApplication>

namespace maaref {
namespace {

// Bytes per column entry, per stored index entry and per logical index entry.
constexpr int kColumnEntry = 25;
constexpr int kIndexDataEntry = 52;
constexpr int kIndexEntry = 28;
// The longest chain of definition pages accepted before the chain counts as looping.
constexpr int kMostDefinitionPages = 64;

// Bounds-checked little-endian reads from the joined definition.
class Cursor {
public:
    // Keeps a reference to bytes, which must outlive the cursor (here def.bytes_).
    Cursor(const JetFile& file, const QByteArray& bytes)
        : file_(file), bytes_(bytes), data_(reinterpret_cast<const uchar*>(bytes.constData())) {}
    // Any read past the joined bytes goes to file_.damaged, so read() fails as a damaged file
    // rather than reading past the end.
    void need(qsizetype at, qsizetype size) const {
        if (at < 0 || size < 0 || at + size > bytes_.size())
            file_.damaged(
                QCoreApplication::translate("JetTableDefinition", "a table definition is cut short"));
    }
    int u8(qsizetype at) const {
        need(at, 1);
        return uchar(bytes_[at]);
    }
    int u16(qsizetype at) const {
        need(at, 2);
        return qFromLittleEndian<quint16>(data_ + at);
    }
    quint32 u32(qsizetype at) const {
        need(at, 4);
        return qFromLittleEndian<quint32>(data_ + at);
    }
    // A name: its size in bytes, then its text.
    QString name(qsizetype& at) const {
        const int size = u16(at);
        need(at + 2, size);
        const QString text = decodeJetText(QByteArrayView(bytes_).sliced(at + 2, size));
        at += 2 + size;
        return text;
    }

private:
    const JetFile& file_;
    const QByteArray& bytes_;
    const uchar* data_;
};

}  // namespace

JetTableDefinition JetTableDefinition::read(const JetFile& file, quint32 page) {
    JetTableDefinition def;
    quint32 next = page;
    while (next != 0) {
        // Stops a chain that revisits a page or runs past kMostDefinitionPages pages.
        if (def.pages_.size() == kMostDefinitionPages || def.pages_.contains(next))
            file.damaged(
                QCoreApplication::translate("JetTableDefinition", "a table definition runs on without end"));
        const QByteArray bytes = file.page(next);
        if (uchar(bytes[0]) != jet::kDefinitionPage || uchar(bytes[1]) != 0x01)
            file.damaged(
                QCoreApplication::translate("JetTableDefinition", "page %1 is not a table definition")
                    .arg(next));
        def.pages_.append(next);
        // The first page is kept whole, so the fixed offsets in JetFormat.h are offsets into it.
        // Later pages drop their 8-byte header, so the definition runs on without a gap.
        def.bytes_ += def.pages_.size() == 1 ? bytes : bytes.mid(jet::kDefinitionPageHeader);
        // The next page of the definition; 0 ends the chain.
        next = qFromLittleEndian<quint32>(bytes.constData() + jet::kDefinitionNextPageOffset);
    }

    const Cursor in(file, def.bytes_);
    def.rowCount_ = in.u32(jet::kDefinitionRowCountOffset);
    def.nextAutoNumber_ = in.u32(jet::kDefinitionAutoNumberOffset);
    def.maxColumns_ = in.u16(jet::kDefinitionMaxColumnsOffset);
    def.variableColumns_ = in.u16(jet::kDefinitionVariableColumnsOffset);
    const int columnCount = in.u16(jet::kDefinitionColumnCountOffset);
    const quint32 indexCount = in.u32(jet::kDefinitionIndexCountOffset);
    const quint32 indexDataCount = in.u32(jet::kDefinitionIndexDataCountOffset);
    def.usedPages_ = in.u32(jet::kDefinitionUsedPagesOffset);
    def.pagesWithRoom_ = in.u32(jet::kDefinitionPagesWithRoomOffset);
    // Counts this large, or a table without columns, mean the bytes are not a definition this
    // reader can trust.
    if (indexCount > 1000 || indexDataCount > 1000 || columnCount == 0)
        file.damaged(QCoreApplication::translate("JetTableDefinition", "a table definition is not readable"));

    // Columns start after the 12 bytes per stored index. Example: 2 stored indexes give 63 + 24 =
    // 87.
    qsizetype at =
        jet::kDefinitionIndexCountsStart + qsizetype(indexDataCount) * jet::kDefinitionIndexCountEntry;
    for (int i = 0; i < columnCount; ++i, at += kColumnEntry) {
        JetColumn column;
        column.definitionOffset = int(at);
        column.type = in.u8(at);
        column.number = in.u16(at + 5);
        column.varIndex = in.u16(at + 7);
        column.scale = in.u8(at + 11);
        column.precision = in.u8(at + 12);
        column.flags = in.u8(at + 15);
        column.compressed = in.u8(at + 16) & 0x01;
        column.fixedOffset = in.u16(at + 21);
        column.length = in.u16(at + 23);
        def.columns_.append(column);
    }
    // Names follow all column entries and come in stored order. They are read before the sort
    // below so each name lands on its own column.
    for (JetColumn& column : def.columns_) column.name = in.name(at);
    for (quint32 i = 0; i < indexDataCount; ++i, at += kIndexDataEntry) {
        JetIndexData index;
        index.definitionOffset = int(at);
        // Ten slots of (column number, order byte), 3 bytes apart; a number of 0xFFFF marks an
        // unused slot.
        for (int k = 0; k < 10; ++k) {
            const int number = in.u16(at + 4 + 3 * k);
            if (number == 0xFFFF)
                continue;
            index.columnNumbers.append(number);
            index.ascending.append(in.u8(at + 6 + 3 * k) == 0x01);
        }
        index.usedPages = in.u32(at + 34);
        index.firstPage = in.u32(at + 38);
        index.flags = in.u8(at + 42);
        def.indexData_.append(index);
    }
    for (quint32 i = 0; i < indexCount; ++i, at += kIndexEntry) {
        JetIndex index;
        // Each logical index names its stored index by position, which must exist.
        index.dataIndex = int(in.u32(at + 8));
        index.kind = in.u8(at + 23);
        if (index.dataIndex < 0 || index.dataIndex >= def.indexData_.size())
            file.damaged(QCoreApplication::translate("JetTableDefinition",
                                                     "a table definition names an index it does not hold"));
        def.indexes_.append(index);
    }
    for (JetIndex& index : def.indexes_) index.name = in.name(at);

    // stable_sort keeps columns with equal numbers in stored order.
    std::stable_sort(def.columns_.begin(), def.columns_.end(),
                     [](const JetColumn& a, const JetColumn& b) { return a.number < b.number; });
    for (const JetColumn& column : def.columns_) {
        // A number or variable-size slot of 0xFFFF cannot be placed in a row, so it marks the
        // definition as not fully understood rather than damaged.
        if (column.number >= 0xFFFF || (!column.fixed() && column.varIndex >= 0xFFFF))
            def.understood_ = false;
        // A fixed-size value must end within the 16-bit range of row offsets.
        if (column.fixed() && column.fixedOffset + column.length > 0xFFFF)
            file.damaged(
                QCoreApplication::translate("JetTableDefinition", "a table definition is not readable"));
    }
    return def;
}

}  // namespace maaref
