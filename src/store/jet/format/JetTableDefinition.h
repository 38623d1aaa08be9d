// SPDX-License-Identifier: GPL-3.0-or-later
// A Jet 4 table's definition (its TDEF pages): columns, indexes, row count, page maps.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include "JetFormat.h"

namespace maaref {

class JetFile;

// Column types as the file stores them.
enum JetType : int {
    kJetBool = 0x01,
    kJetByte = 0x02,
    kJetInt = 0x03,
    kJetLong = 0x04,
    kJetMoney = 0x05,
    kJetFloat = 0x06,
    kJetDouble = 0x07,
    kJetDateTime = 0x08,
    kJetBinary = 0x09,
    kJetText = 0x0A,
    kJetOle = 0x0B,
    kJetMemo = 0x0C,
    kJetRepId = 0x0F,
    kJetNumeric = 0x10,
    kJetComplex = 0x12,
};

struct JetColumn {
    QString name;
    int type = 0;
    int number = 0;       // its bit in a row's null mask
    int varIndex = 0;     // its entry in a row's table of variable-size values
    int fixedOffset = 0;  // where a fixed-size value lies, after the row's column count
    int length = 0;       // bytes (text: twice the characters)
    int flags = 0;
    int scale = 0;
    int precision = 0;
    bool compressed = false;   // text kept in Jet's compressed form where that is shorter
    int definitionOffset = 0;  // where its 25-byte entry lies in the definition

    bool fixed() const { return flags & 0x01; }
    bool autoNumber() const { return flags & 0x04; }
    bool isLongValue() const { return type == kJetMemo || type == kJetOle; }
};

// An index as stored (several logical indexes may share one).
struct JetIndexData {
    QVector<int> columnNumbers;  // in key order
    QVector<bool> ascending;
    quint32 usedPages = 0;  // page << 8 | row of its usage map
    quint32 firstPage = 0;  // its root page
    int flags = 0;          // 0x01 unique, 0x02 ignore nulls, 0x08 required
    int definitionOffset = 0;
};

struct JetIndex {
    QString name;
    int dataIndex = 0;  // into JetTableDefinition::indexData
    int kind = 0;       // 1 primary key, 2 foreign key
};

class JetTableDefinition {
public:
    // Reads the definition that starts on `page`. Throws EOleException (the file is damaged)
    // when it is not a table definition or does not hold together.
    static JetTableDefinition read(const JetFile& file, quint32 page);

    quint32 firstPage() const { return pages_.value(0); }
    const QVector<quint32>& pages() const { return pages_; }
    // The definition's bytes, its pages joined (page headers of the pages after the first left out).
    const QByteArray& bytes() const { return bytes_; }

    quint32 rowCount() const { return rowCount_; }
    quint32 nextAutoNumber() const { return nextAutoNumber_; }
    int maxColumns() const { return maxColumns_; }
    int variableColumns() const { return variableColumns_; }
    // Columns in the order of their numbers, the order rows and views show them.
    const QVector<JetColumn>& columns() const { return columns_; }
    const QVector<JetIndexData>& indexData() const { return indexData_; }
    const QVector<JetIndex>& indexes() const { return indexes_; }
    quint32 usedPages() const { return usedPages_; }          // page << 8 | row of the table's page map
    quint32 pagesWithRoom() const { return pagesWithRoom_; }  // pages that have room for rows
    // Whether anything follows the index names that this reader does not know how to place.
    bool fullyUnderstood() const { return understood_; }

private:
    QVector<quint32> pages_;
    QByteArray bytes_;
    quint32 rowCount_ = 0;
    quint32 nextAutoNumber_ = 0;
    int maxColumns_ = 0;
    int variableColumns_ = 0;
    QVector<JetColumn> columns_;
    QVector<JetIndexData> indexData_;
    QVector<JetIndex> indexes_;
    quint32 usedPages_ = 0;
    quint32 pagesWithRoom_ = 0;
    bool understood_ = true;
};

}  // namespace maaref
