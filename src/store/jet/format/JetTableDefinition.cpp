// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetTableDefinition.h"

#include "JetFile.h"
#include "JetText.h"

#include <algorithm>

namespace maaref {
namespace {

constexpr int kPageHeader = 8;        // type, flag, free space, next page
constexpr int kColumnsStart = 63;     // after the fixed part and the row counts of the indexes
constexpr int kIndexCountEntry = 12;  // per stored index, before the columns
constexpr int kColumnEntry = 25;
constexpr int kIndexDataEntry = 52;
constexpr int kIndexEntry = 28;
constexpr int kMostDefinitionPages = 64;

// Bounds-checked little-endian reads from the joined definition.
class Cursor {
public:
    Cursor(const JetFile& file, const QByteArray& bytes) : file_(file), bytes_(bytes) {}
    void need(qsizetype at, qsizetype size) const {
        if (at < 0 || size < 0 || at + size > bytes_.size())
            file_.damaged(QStringLiteral("a table definition is cut short"));
    }
    int u8(qsizetype at) const {
        need(at, 1);
        return uchar(bytes_[at]);
    }
    int u16(qsizetype at) const {
        need(at, 2);
        return uchar(bytes_[at]) | uchar(bytes_[at + 1]) << 8;
    }
    quint32 u32(qsizetype at) const {
        need(at, 4);
        return quint32(u16(at)) | quint32(u16(at + 2)) << 16;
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
};

}  // namespace

JetTableDefinition JetTableDefinition::read(const JetFile& file, quint32 page) {
    JetTableDefinition def;
    quint32 next = page;
    while (next != 0) {
        if (def.pages_.size() == kMostDefinitionPages || def.pages_.contains(next))
            file.damaged(QStringLiteral("a table definition runs on without end"));
        const QByteArray bytes = file.page(next);
        if (uchar(bytes[0]) != 0x02 || uchar(bytes[1]) != 0x01)
            file.damaged(QStringLiteral("page %1 is not a table definition").arg(next));
        def.pages_.append(next);
        def.bytes_ += def.pages_.size() == 1 ? bytes : bytes.mid(kPageHeader);
        next = quint32(uchar(bytes[4])) | quint32(uchar(bytes[5])) << 8 | quint32(uchar(bytes[6])) << 16 |
               quint32(uchar(bytes[7])) << 24;
    }

    const Cursor in(file, def.bytes_);
    def.rowCount_ = in.u32(kRowCountOffset);
    def.nextAutoNumber_ = in.u32(kAutoNumberOffset);
    def.maxColumns_ = in.u16(41);
    def.variableColumns_ = in.u16(43);
    const int columnCount = in.u16(45);
    const quint32 indexCount = in.u32(47);
    const quint32 indexDataCount = in.u32(51);
    def.usedPages_ = in.u32(55);
    def.freePages_ = in.u32(59);
    if (indexCount > 1000 || indexDataCount > 1000 || columnCount == 0)
        file.damaged(QStringLiteral("a table definition is not readable"));

    qsizetype at = kColumnsStart + qsizetype(indexDataCount) * kIndexCountEntry;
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
    for (JetColumn& column : def.columns_) column.name = in.name(at);
    for (quint32 i = 0; i < indexDataCount; ++i, at += kIndexDataEntry) {
        JetIndexData index;
        index.definitionOffset = int(at);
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
        index.dataIndex = int(in.u32(at + 8));
        index.kind = in.u8(at + 23);
        if (index.dataIndex < 0 || index.dataIndex >= def.indexData_.size())
            file.damaged(QStringLiteral("a table definition names an index it does not hold"));
        def.indexes_.append(index);
    }
    for (JetIndex& index : def.indexes_) index.name = in.name(at);

    std::stable_sort(def.columns_.begin(), def.columns_.end(),
                     [](const JetColumn& a, const JetColumn& b) { return a.number < b.number; });
    for (const JetColumn& column : def.columns_) {
        if (column.number >= 0xFFFF || (!column.fixed() && column.varIndex >= 0xFFFF))
            def.understood_ = false;
        if (column.fixed() && column.fixedOffset + column.length > 0xFFFF)
            file.damaged(QStringLiteral("a table definition is not readable"));
    }
    return def;
}

}  // namespace maaref
