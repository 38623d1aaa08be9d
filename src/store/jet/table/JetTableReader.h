// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the rows of one Jet 4 table from its pages: where each row lies, and a row's values
// when asked for them.
#pragma once

#include "JetFormat.h"
#include "JetTableDefinition.h"
#include "Provider.h"

#include <QByteArray>
#include <atomic>
#include <exception>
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
    // damaged) when not. No text is decoded. Without `longValues`, the long values kept in rows of
    // their own are not checked (see WriteCheckInBackground). Once `stop` (when given) is set,
    // ends soon with an error. `alone` keeps it to the calling thread (beside the window, which
    // then keeps the other core).
    std::vector<JetRowLocation> listRows(bool longValues = true, const std::atomic<bool>* stop = nullptr,
                                         bool alone = false);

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
    // The same into `fields` (reused); false when the parts do not fit.
    bool crack(QByteArrayView row, std::vector<JetField>& fields) const;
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
    // The first damage found by the check at open, in table order: the row (an index into the
    // listed rows), the column (-1 for the row as a whole) and what is reported (empty: that the
    // row, or that field of it, cannot be read).
    struct FirstFailure {
        static constexpr size_t kNone = size_t(-1);
        size_t row = kNone;
        int column = 0;
        QString message;
        // Whether a damage at `row`, `column` comes before the one found so far.
        bool before(size_t r, int c) const { return r < row || (r == row && c < column); }
        void note(size_t r, int c, QString text) {
            if (before(r, c)) {
                row = r;
                column = c;
                message = std::move(text);
            }
        }
    };
    // A long value still to be checked: the long-value row to read next, the value's length, the
    // bytes the chain's rows read so far held, and whose value it is.
    struct LongValueCheck {
        JetRowLocation at = 0;
        quint32 length = 0;
        quint32 total = 0;
        quint32 row = 0;
        qint16 column = 0;
        bool chain = false;
    };
    // The rows of some of the table's data pages, listed and checked on one thread.
    struct Part {
        std::vector<JetRowLocation> rows;
        FirstFailure failure;  // rows counted from the part's first
        std::exception_ptr error;
        bool longValues = true;  // whether the long values in rows of their own are checked
        const std::atomic<bool>* stop = nullptr;
    };
    // Lists and checks the rows of pages [begin, end) of `pages` (the table's map) into `part`;
    // throws when a page's rows cannot be listed.
    void listPart(const QVector<quint32>& pages, qsizetype begin, qsizetype end, Part& part);
    // Checks that row `entry` of data page `number` (`page`, its bytes), the `index`th listed, can
    // be read, and its fields (taken apart into `fields`); the long values it refers to in rows of
    // their own are added to `longValues` for later.
    void checkRow(size_t index, quint32 number, QByteArrayView page, int entry, std::vector<JetField>& fields,
                  std::vector<LongValueCheck>& longValues, FirstFailure& failure);
    // Checks the long values noted, in the order of their pages.
    void checkLongValues(std::vector<LongValueCheck>& values, FirstFailure& failure,
                         const std::atomic<bool>* stop);
    // Checks values [begin, end), sorted by place, through `file`; notes in `failure` the first
    // value that cannot be read.
    static void checkLongValueRows(const JetFile& file, std::vector<LongValueCheck>::iterator begin,
                                   std::vector<LongValueCheck>::iterator end, FirstFailure& failure,
                                   const std::atomic<bool>* stop);
    QString fieldDamage(int column, size_t index) const;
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
