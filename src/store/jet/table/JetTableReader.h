// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the rows of one Jet 4 table from its pages: where each row lies, and a row's values
// when asked for them.
#pragma once

#include "JetFormat.h"
#include "JetTableDefinition.h"
#include "Provider.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace maaref {

class JetFile;
class JetPageWindow;
class TextMatcher;

// One field of a row: where its bytes lie within the row, and whether it has a value.
struct JetField {
    int start = 0;
    int size = 0;
    bool null = true;
};

class JetTableReader {
public:
    JetTableReader(JetFile& file, const JetTableDefinition& definition, QString tableName);

    // Every column with its name; text columns give their size in characters as display width.
    QVector<ColumnInfo> columns() const;

    // The places of the table's rows in the table's order: the order of the pages in the table's
    // page map, and of the rows within each page; a row that was moved to another page keeps its
    // first place. Checks that every row, and every long value a row refers to, can be read, and
    // that the count agrees with the table's definition; throws EOleException (the file is
    // damaged) when not. No text is decoded.
    std::vector<JetRowLocation> listRows();

    // The row at `location` as it is now, or nullopt when that place no longer holds a row.
    // Text and memo values are QStrings decoded exactly; other types are turned into text; a field
    // without a value is a null QVariant. Throws EOleException when the row cannot be read.
    std::optional<RecordValues> readRow(JetRowLocation location);
    // Whether the text of column `column` (an index into columns()) of the row passes `matcher`;
    // false for a field without a value and for a place that no longer holds a row.
    // Long values are read through `window`, rows through `rows`, for a pass over many rows in
    // order; what can be matched where it lies is not copied.
    bool matches(JetRowLocation location, int column, const TextMatcher& matcher, JetPageWindow& window,
                 JetPageWindow& rows);

    // The bytes of the row at `location` (following a moved row to where it lies now), and where
    // they are: nullopt when the place holds no row. Throws when the row cannot be read.
    struct RowBytes {
        QByteArray bytes;
        JetRowLocation lies = 0;
    };
    std::optional<RowBytes> rowBytes(JetRowLocation location);
    // Splits a row into its fields, in the order of columns(); nullopt when its parts do not fit.
    std::optional<std::vector<JetField>> crack(QByteArrayView row) const;
    // The bytes of a memo or OLE value from its field (a 12-byte reference, or the value inline).
    std::optional<QByteArray> longValue(QByteArrayView field);
    // The same through `window` (when given), only checking that the value can be read when
    // `bytes` is null. With `inPlace`, a value that lies in one piece is not copied: `inPlace`
    // shows it where it lies (valid until the window moves on); another is put together in
    // `bytes`, which `inPlace` then shows.
    bool longValue(QByteArrayView field, JetPageWindow* window, QByteArray* bytes,
                   QByteArrayView* inPlace = nullptr);

    // The places of the long-value rows a memo or OLE field refers to, in order (none for a value
    // kept in the row); nullopt when they cannot be followed to the end.
    std::optional<std::vector<JetRowLocation>> longValuePlaces(QByteArrayView field);

    const JetTableDefinition& definition() const { return definition_; }
    const QString& tableName() const { return tableName_; }

private:
    // Checks that rows[begin..end) and the long values they refer to can be read; throws for the
    // first that cannot. Ends early once `abandoned` says so.
    void checkRows(const std::vector<JetRowLocation>& rows, size_t begin, size_t end,
                   const std::function<bool()>& abandoned);
    std::optional<QVariant> value(const JetColumn& column, QByteArrayView row, const JetField& field);
    // The bytes of the long-value row at `place`, through `window` when given (else read into
    // `cached`); nullopt when the place holds no long-value row.
    std::optional<QByteArrayView> longValueRow(JetRowLocation place, JetPageWindow* window,
                                               QByteArray& cached);
    [[noreturn]] void fail(const QString& detail) const;

    JetFile& file_;
    JetTableDefinition definition_;
    QString tableName_;
    std::string utf8_;      // decoded text for matching, reused
    QByteArray longBytes_;  // a long value's bytes for matching, reused
};

}  // namespace maaref
