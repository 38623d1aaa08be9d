// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetTableReader.h"

#include "Exception.h"
#include "JetFile.h"
#include "JetLongValue.h"
#include "JetPage.h"
#include "JetPageWindow.h"
#include "JetText.h"
#include "JetUsageMap.h"
#include "TextMatcher.h"

#include <QCoreApplication>
#include <QDate>
#include <QThread>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <queue>
#include <system_error>
#include <thread>

namespace maaref {
namespace {

// A page that claims more rows than this is reported as damaged in listPart, and the figure also
// bounds how many long values one page can add to the pending block.
constexpr int kMostRowsInPage = 1000;
// From this many rows the check at open takes a second thread.
constexpr size_t kRowsForSecondThread = 2000;
// Long values noted before they are checked, in the order of their pages (640 kB).
constexpr size_t kLongValuesPerBlock = 32768;

// std::to_chars with no precision writes the shortest text that reads back as the same value, so
// 0.1f gives "0.1" and not "0.100000001"; 64 bytes hold any float or double this way.
template <typename Number>
QString shortestText(Number value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Currency: a 64-bit integer of ten-thousandths.
QString moneyText(qint64 value) {
    // Negating in unsigned arithmetic keeps the most negative qint64 from overflowing. Example:
    // -12345 gives magnitude 12345, whole part 1 and fraction 2345, so "-1.2345".
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    QString text = QString::number(magnitude / 10000);
    // A zero fraction writes no point at all. Trailing zeros are cut, so 25000 gives fraction
    // 5000, digits "5000", then "5", and the text "2.5".
    if (const quint64 fraction = magnitude % 10000) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0')) digits.chop(1);
        text += u'.' + digits;
    }
    return value < 0 ? u'-' + text : text;
}

// Days since 1899-12-30; the fraction is the time of day, also for dates before that day.
QString dateTimeText(double value) {
    // Values that are not finite, or more than three million days from the base day, are shown as
    // plain numbers and not handed to QDate.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return shortestText(value);
    // The day is truncated toward zero and the time is taken from the absolute fraction. So -1.25
    // gives day -1 and 21600 seconds: 1899-12-29 06:00:00.
    qint64 days = qint64(std::trunc(value));
    qint64 seconds = std::llround(std::fabs(value - double(days)) * 86400.0);
    // Rounding can reach a whole day. For example 0.9999999 rounds to 86400 seconds, which carries
    // into days 1 with 0 seconds and prints "1899-12-31" with no time.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    // Midnight is written as the date alone. Any other time is appended as hh:mm:ss, giving the 19
    // characters displayWidth allows for dates.
    const QString date = QDate(1899, 12, 30).addDays(days).toString(Qt::ISODate);
    if (seconds == 0)
        return date;
    return QStringLiteral("%1 %2:%3:%4")
        .arg(date)
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A scaled decimal: a sign byte, then a 128-bit magnitude kept as four 32-bit words, the most
// significant first. Written with `point` digits after the decimal point, as libmdb writes it
// (it passes the column's precision there), so that values read as they always have.
QString numericText(const uchar* at, int point) {
    // Each word is read little-endian and shifted in above the ones before it, so the first word
    // ends up most significant; the sign byte at `at[0]` is skipped.
    unsigned __int128 magnitude = 0;
    for (int word = 0; word < 4; ++word)
        magnitude = magnitude << 32 | qFromLittleEndian<quint32>(at + 1 + 4 * word);
    // Digits come from repeated division by ten, so a zero magnitude leaves the string empty and
    // the padding below turns it into "0", or "0.00" for two places. Example: 12345 with point 2
    // gives "123.45", and 5 with point 2 is padded to "005" and gives "0.05".
    QString digits;
    while (magnitude != 0) {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    }
    digits = digits.right(40);
    while (digits.size() < point + 1) digits.prepend(u'0');
    if (point > 0)
        digits.insert(digits.size() - point, u'.');
    // Only the top bit of the first byte carries the sign; the magnitude is never negative.
    return (at[0] & 0x80) ? u'-' + digits : digits;
}

// The first three groups take their bytes in reverse order (4, 2 and 2 bytes stored little-endian)
// and the last eight bytes in stored order, uppercase and in braces. That is 38 characters, the
// width displayWidth gives this type.
QString guidText(const uchar* at) {
    auto hex = [&](std::initializer_list<int> order) {
        QString text;
        for (const int i : order) text += QStringLiteral("%1").arg(at[i], 2, 16, QLatin1Char('0')).toUpper();
        return text;
    };
    return u'{' + hex({3, 2, 1, 0}) + u'-' + hex({5, 4}) + u'-' + hex({7, 6}) + u'-' +
           hex({8, 9, 10, 11, 12, 13, 14, 15}) + u'}';
}

// Two uppercase hex digits per byte. Raw OLE values and field types without a reader of their own
// are shown this way.
QString hexText(QByteArrayView bytes) {
    return QString::fromLatin1(bytes.toByteArray().toHex().toUpper());
}

// Bytes a fixed-size value of this type occupies, or 0 for variable-size types.
int fixedSize(int type) {
    // value() and checkRow refuse a field shorter than this. A result of 0 means no minimum. The
    // 17 bytes of a numeric are the sign byte and four words that numericText reads.
    switch (type) {
        case kJetByte:
            return 1;
        case kJetInt:
            return 2;
        case kJetLong:
        case kJetComplex:
        case kJetFloat:
            return 4;
        case kJetDouble:
        case kJetDateTime:
        case kJetMoney:
            return 8;
        case kJetRepId:
            return 16;
        case kJetNumeric:
            return 17;
        default:
            return 0;
    }
}

// Characters a grid shows by default for a column of this type.
int displayWidth(const JetColumn& column) {
    // These widths are only defaults for a grid. 19 matches the "yyyy-MM-dd hh:mm:ss" text from
    // dateTimeText, and 38 matches guidText.
    switch (column.type) {
        case kJetText:
            return column.length / 2;  // bytes of UTF-16
        case kJetBool:
            return 5;
        case kJetByte:
            return 4;
        case kJetInt:
            return 6;
        case kJetLong:
        case kJetComplex:
            return 11;
        case kJetDateTime:
            return 19;
        case kJetRepId:
            return 38;
        case kJetNumeric:
            return 20;
        default:
            return 10;
    }
}

}  // namespace

JetTableReader::JetTableReader(JetFile& file, const JetTableDefinition& definition, QString tableName)
    : file_(file), definition_(definition), tableName_(std::move(tableName)) {}

// Gives one entry per definition column, in definition order, which is the order readRow uses for
// values.
QVector<ColumnInfo> JetTableReader::columns() const {
    QVector<ColumnInfo> result;
    for (const JetColumn& column : definition_.columns()) result.append({column.name, displayWidth(column)});
    return result;
}

// Damage is handed to the file's damaged(). The code after each call in this file carries on as
// though control does not come back; listRows, for one, has no return after its last call.
void JetTableReader::fail(const QString& detail) const {
    file_.damaged(detail);
}

std::vector<JetRowLocation> JetTableReader::listRows(bool longValues, const std::atomic<bool>* stop,
                                                     bool alone) {
    // The table's usage map lists the candidate pages. Pages that belong to other tables or hold
    // long values are filtered out in listPart.
    const JetUsageMap map = JetUsageMap::read(file_, definition_.usedPages());
    const QVector<quint32> pages = map.pages();
    // Every row and the long values it refers to must be readable, as when they were all read. A
    // large table is listed and checked in two halves of its pages at once, the second through a
    // handle of its own on the same file. The first damage in table order is reported, after any
    // page whose rows cannot be listed and a count of rows that disagrees with the definition.
    std::unique_ptr<JetFile> second;
    // A second thread is used only when the caller allows it, the definition counts at least 2000
    // rows and the machine has more than one thread. If reopening the file fails, `second` stays
    // empty and every page is listed here.
    if (!alone && definition_.rowCount() >= kRowsForSecondThread && QThread::idealThreadCount() > 1) {
        try {
            second = JetFile::reopen(file_);
        } catch (const EOleException&) {
            // listed here alone
        }
    }
    // parts[0] covers the first half of the page list and parts[1] the second; each keeps its own
    // rows, failure and error, so neither thread writes the other's part.
    Part parts[2];
    for (Part& part : parts) {
        part.longValues = longValues;
        part.stop = stop;
    }
    // With nine pages and a second handle, the first half lists pages 0 to 3 and the second half
    // pages 4 to 8.
    const qsizetype half = second ? pages.size() / 2 : pages.size();
    // The second half takes its own lock on its own handle and builds a reader of its own over it.
    // Any exception is stored in parts[1].error, so nothing escapes the thread.
    const auto listSecond = [&] {
        try {
            const JetFile::Lock lock(*second, false);
            JetTableReader(*second, definition_, tableName_).listPart(pages, half, pages.size(), parts[1]);
        } catch (...) {
            parts[1].error = std::current_exception();
        }
    };
    // If the thread cannot be started, the second half is listed on this thread after the first,
    // through the same second handle.
    std::thread beside;
    if (second) {
        try {
            beside = std::thread(listSecond);
        } catch (const std::system_error&) {
            // listed after the first half, on this thread
        }
    }
    try {
        listPart(pages, 0, half, parts[0]);
    } catch (...) {
        parts[0].error = std::current_exception();
    }
    // The lambda captures `parts` and `pages` by reference, so the thread must be joined before
    // they are read or go out of scope.
    if (beside.joinable())
        beside.join();
    else if (second)
        listSecond();
    // A thrown error outranks any damage found. The first half's error is rethrown before the
    // second's.
    for (const Part& part : parts)
        if (part.error)
            std::rethrow_exception(part.error);

    // The halves are contiguous ranges of the page list, so appending the second to the first
    // keeps the rows in page order.
    std::vector<JetRowLocation> rows = std::move(parts[0].rows);
    rows.insert(rows.end(), parts[1].rows.begin(), parts[1].rows.end());
    // A row count that disagrees with the definition is reported before the damage of any single
    // row.
    if (rows.size() != definition_.rowCount())
        fail(QCoreApplication::translate("JetTableReader", "%1 of the %2 rows of %3 could be read")
                 .arg(rows.size())
                 .arg(definition_.rowCount())
                 .arg(tableName_));
    // The second half numbers its rows from zero, so its failure is shifted by the first half's
    // count. For example, failure row 5 after 1200 rows in the first half becomes row 1205 and is
    // reported as row 1206.
    FirstFailure failure = parts[0].failure;
    if (failure.row == FirstFailure::kNone && parts[1].failure.row != FirstFailure::kNone) {
        failure = parts[1].failure;
        failure.row += parts[0].rows.size();
    }
    if (failure.row == FirstFailure::kNone)
        return rows;
    // A message caught from an EOleException in checkRow is thrown again as it stands, not
    // rewritten as damage.
    if (!failure.message.isEmpty())
        throw EOleException(failure.message);
    fail(failure.column < 0 ? QCoreApplication::translate("JetTableReader", "row %1 of %2 cannot be read")
                                  .arg(failure.row + 1)
                                  .arg(tableName_)
                            : fieldDamage(failure.column, failure.row));
}

void JetTableReader::listPart(const QVector<quint32>& pages, qsizetype begin, qsizetype end, Part& part) {
    // Reserves this range's share of the expected rows, with the count capped at 2^20. For
    // example, 10000 rows over 100 pages gives 5000 for a range of 50 pages; the max(…, 1) avoids
    // dividing by zero when there are no pages.
    part.rows.reserve(size_t(qMin<quint32>(definition_.rowCount(), 1u << 20)) * size_t(end - begin) /
                      size_t(std::max<qsizetype>(pages.size(), 1)));
    // Each row is taken apart while its page is at hand; the long values it refers to are noted
    // and checked a block at a time in the order of their pages, so that a page is read once, in
    // long reads.
    std::vector<LongValueCheck> pending;
    // One block plus the most one page can add, 1000 rows times the columns, so the page that
    // crosses the threshold does not reallocate.
    pending.reserve(kLongValuesPerBlock + size_t(kMostRowsInPage) * size_t(definition_.columns().size()));
    std::vector<JetField> fields;
    // One page buffer is reused for every page of the range.
    QByteArray bytes(jet::kPageSize, Qt::Uninitialized);
    for (qsizetype i = begin; i < end; ++i) {
        // Checked once per page. On a stop the part keeps the rows listed so far, and the pending
        // long values are not checked.
        if (part.stop && part.stop->load(std::memory_order_relaxed))
            return;
        const quint32 number = pages.at(i);
        if (number >= file_.pageCount())
            continue;  // a map may cover pages the file does not have yet
        // Read past the cache: each page is wanted once here.
        const QByteArrayView page = file_.readPages(number, 1, bytes.data()) == 1
                                        ? QByteArrayView(bytes)
                                        : QByteArrayView(file_.page(number));  // tells why not
        // Only data pages owned by this table hold its rows.
        if (JetPage::type(page) != jet::kDataPage || JetPage::isLongValuePage(page) ||
            JetPage::tableOf(page) != definition_.firstPage())
            continue;
        const int count = JetPage::rowCount(page);
        // The row count comes from the page itself, so a count beyond the limit is treated as
        // damage rather than read.
        if (count > kMostRowsInPage)
            fail(QCoreApplication::translate("JetTableReader", "page %1 of %2 cannot be read")
                     .arg(number)
                     .arg(tableName_));
        // Rows flagged deleted are skipped. Every other row is recorded as its packed place. It is
        // taken apart only while no earlier row of this part has failed, so the first failure in
        // order is kept.
        for (int row = 0; row < count; ++row) {
            if (JetPage::rowEntry(page, row) & jet::kRowDeleted)
                continue;  // deleted, or the new place of a moved row (read from its first place)
            part.rows.push_back(jet::RowLocation{number, row}.pack());
            if (part.failure.before(part.rows.size() - 1, -1))
                checkRow(part.rows.size() - 1, number, page, row, fields, pending, part.failure);
        }
        // When long values are not to be checked, what checkRow noted for this page is dropped.
        if (!part.longValues)
            pending.clear();
        // A full block is checked and cleared, so the memory held stays near kLongValuesPerBlock
        // entries.
        if (pending.size() >= kLongValuesPerBlock) {
            checkLongValues(pending, part.failure, part.stop);
            pending.clear();
        }
    }
    // The last, partial block.
    checkLongValues(pending, part.failure, part.stop);
}

void JetTableReader::checkRow(size_t index, quint32 number, QByteArrayView page, int entry,
                              std::vector<JetField>& fields, std::vector<LongValueCheck>& longValues,
                              FirstFailure& failure) {
    // c stays -1 until the column loop starts, so an exception before it is noted as damage to the
    // whole row.
    int c = -1;
    try {
        // The row where it lies: in this page, or where it was moved to.
        const std::optional<JetRowSpan> span = JetPage::rowSpan(page, entry);
        if (!span)
            fail(QCoreApplication::translate("JetTableReader", "a row of %1 lies outside its page")
                     .arg(tableName_));
        // An overflow row is read from its first place through rowBytes, which follows it to where
        // it was moved. `moved` owns those bytes while `row` views them.
        std::optional<RowBytes> moved;
        QByteArrayView row = page.sliced(span->start, span->size);
        if (span->overflow) {
            moved = rowBytes(jet::RowLocation{number, entry}.pack());
            row = moved ? QByteArrayView(moved->bytes) : QByteArrayView();
        }
        // A missing or untakeable row is noted with column -1.
        if (row.isEmpty() || !crack(row, fields)) {
            failure.note(index, -1, {});  // told with the row's number in the whole table
            return;
        }
        for (c = 0; c < definition_.columns().size(); ++c) {
            const JetColumn& column = definition_.columns().at(c);
            const JetField& field = fields.at(size_t(c));
            // A yes/no value lives in the null mask, so it always reads. Any other non-null field
            // must be at least its type's fixed size.
            bool readable = field.null || column.type == kJetBool || field.size >= fixedSize(column.type);
            if (column.isLongValue() && !field.null && field.size > 0) {
                const QByteArrayView bytes = row.sliced(field.start, field.size);
                using Kind = JetLongValueReference::Kind;
                // Inline values are checked here in the row. A chain with no first row is readable
                // only if its length is 0. Any other reference is queued with a running total of
                // 0, for checkLongValues to visit the pages in order.
                const std::optional<JetLongValueReference> reference = JetLongValueReference::decode(bytes);
                if (!reference)
                    readable = false;
                else if (reference->kind == Kind::kInline)
                    readable = reference->inlineValue(bytes).has_value();
                else if (reference->kind == Kind::kChain && reference->first == 0)
                    readable = reference->length == 0;  // a chain of no rows
                else
                    longValues.push_back({reference->first, reference->length, 0, quint32(index), qint16(c),
                                          reference->kind == Kind::kChain});
            }
            // The first unreadable column ends the row's check, since only the first failure is
            // kept.
            if (!readable) {
                failure.note(index, int(c), {});
                return;
            }
        }
    } catch (const EOleException& e) {
        // The message is kept with the column reached, or -1, so listRows can rethrow it
        // unchanged.
        failure.note(index, c, e.message());
    }
}

// The row index counts from 0 in the whole table and is shown counting from 1.
QString JetTableReader::fieldDamage(int column, size_t index) const {
    return QCoreApplication::translate("JetTableReader",
                                       "the field %1 of row %2 of %3 cannot be read completely")
        .arg(definition_.columns().at(column).name)
        .arg(index + 1)
        .arg(tableName_);
}

void JetTableReader::checkLongValues(std::vector<LongValueCheck>& values, FirstFailure& failure,
                                     const std::atomic<bool>* stop) {
    // Sorting by packed place puts the values in page order, so each stretch of pages is read
    // once.
    std::sort(values.begin(), values.end(),
              [](const LongValueCheck& a, const LongValueCheck& b) { return a.at < b.at; });
    checkLongValueRows(file_, values.begin(), values.end(), failure, stop);
}

void JetTableReader::checkLongValueRows(const JetFile& file, std::vector<LongValueCheck>::iterator begin,
                                        std::vector<LongValueCheck>::iterator end, FirstFailure& failure,
                                        const std::atomic<bool>* stop) {
    // A stretch of up to 1 MB at a time.
    JetPageWindow reader(file, 256);
    // The further rows of chains, met as their links are read: mostly on the pages that follow.
    const auto later = [](const LongValueCheck& a, const LongValueCheck& b) { return a.at > b.at; };
    // A min-heap on place, so the next link of a chain is visited among the queued values in page
    // order.
    std::priority_queue<LongValueCheck, std::vector<LongValueCheck>, decltype(later)> links(later);
    auto next = begin;
    // `done` counts values visited, and the stop flag is checked every 1024 of them.
    for (size_t done = 0; next != end || !links.empty(); ++done) {
        if (stop && done % 1024 == 0 && stop->load(std::memory_order_relaxed))
            return;
        LongValueCheck value;
        // The earlier of the heap's top and the next queued value is taken; on a tie the queued
        // value goes first.
        if (next == end || (!links.empty() && links.top().at < next->at)) {
            value = links.top();
            links.pop();
        } else {
            value = *next++;
        }
        // A value of a row or column at or after the failure already noted cannot change the
        // result, so it is skipped.
        if (!failure.before(value.row, value.column))
            continue;
        const jet::RowLocation place = jet::RowLocation::unpack(value.at);
        quint32 lastWanted = place.page;
        // Lets the window read on to the last page that queued values need within 256 pages.
        // Example: a value on page 100 with more queued on pages 103, 140 and 400 bounds the
        // stretch at page 355, so lastWanted is 140.
        if (next != end) {
            // The last page the values still to come need within a stretch from here.
            const JetRowLocation stretchEnd = jet::RowLocation{place.page + 255, 255}.pack();
            const auto beyond = std::upper_bound(
                next, end, stretchEnd, [](JetRowLocation at, const LongValueCheck& v) { return at < v.at; });
            if (beyond != next)
                lastWanted = std::max(lastWanted, jet::RowLocation::unpack((beyond - 1)->at).page);
        }
        const QByteArrayView page =
            place.page < file.pageCount() ? reader.page(place.page, lastWanted) : QByteArrayView();
        std::optional<JetRowSpan> span;
        // A span is only looked for on a full page that is a long-value page. Anything else leaves
        // the value unreadable.
        if (page.size() == jet::kPageSize && JetPage::isLongValuePage(page))
            span = JetPage::rowSpan(page, place.row);
        bool readable = span.has_value();
        // A single-row value must fit in its row.
        if (readable && !value.chain) {
            readable = span->size >= qsizetype(value.length);
        } else if (readable) {
            // Each row of a chain starts with the place of the next one (0 ends it), and holds at
            // least one byte of the value, which the rows may not pass nor end short of.
            const qsizetype part = span->size - jet::kLongValueLinkSize;
            readable = part > 0 && value.total + part <= qsizetype(value.length);
            if (readable) {
                const JetRowLocation following = qFromLittleEndian<quint32>(page.data() + span->start);
                value.total += quint32(part);
                if (following == 0) {
                    readable = value.total == value.length;
                } else {
                    value.at = following;
                    links.push(value);
                }
            }
        }
        // An unreadable value is noted against its row and column. note() keeps only the earliest
        // failure.
        if (!readable)
            failure.note(value.row, value.column, QString());
    }
}

std::optional<JetTableReader::RowBytes> JetTableReader::rowBytes(JetRowLocation location) {
    JetRowLocation at = location;
    // Hop 0 is the row's first place and hop 1 is where it was moved. Hop 1 returns its bytes even
    // if they are marked overflow too.
    for (int hop = 0; hop < 3; ++hop) {
        const jet::RowLocation place = jet::RowLocation::unpack(at);
        const QByteArray page = file_.page(place.page);
        if (JetPage::type(page) != jet::kDataPage || JetPage::isLongValuePage(page) ||
            JetPage::tableOf(page) != definition_.firstPage()) {
            // A first place that is not on a data page of this table means the key no longer names
            // a row, which is not damage. A moved place off such a page is damage.
            if (hop == 0)
                return std::nullopt;
            fail(QCoreApplication::translate("JetTableReader", "a moved row of %1 cannot be found")
                     .arg(tableName_));
        }
        const int row = place.row;
        // A row number past the page's count also means the row is gone.
        if (row >= JetPage::rowCount(page))
            return std::nullopt;
        const int entry = JetPage::rowEntry(page, row);
        // The first place of a row says whether it is deleted; the place it was moved to is
        // marked deleted only so that a scan of the pages passes it by.
        if (hop == 0 && (entry & jet::kRowDeleted))
            return std::nullopt;
        const std::optional<JetRowSpan> span = JetPage::rowSpan(page, row);
        if (!span)
            fail(QCoreApplication::translate("JetTableReader", "a row of %1 lies outside its page")
                     .arg(tableName_));
        // An overflow row holds only the 4-byte packed place it was moved to.
        if (hop == 0 && span->overflow) {
            if (span->size < 4)
                fail(QCoreApplication::translate("JetTableReader", "a moved row of %1 cannot be found")
                         .arg(tableName_));
            at = qFromLittleEndian<quint32>(page.constData() + span->start);
            continue;
        }
        // `at` is where the bytes were actually found, which differs from `location` for a moved
        // row.
        return RowBytes{page.mid(span->start, span->size), at};
    }
    fail(QCoreApplication::translate("JetTableReader", "a moved row of %1 cannot be found").arg(tableName_));
}

// Allocates a new vector per call. The overload below lets a caller reuse one vector across rows.
std::optional<std::vector<JetField>> JetTableReader::crack(QByteArrayView row) const {
    std::vector<JetField> fields;
    if (!crack(row, fields))
        return std::nullopt;
    return fields;
}

// Layout read here: a 2-byte column count first, a null mask of one bit per column at the end, the
// 2-byte count of variable fields before the mask, then their offsets running backward. A set bit
// means the field has a value.
bool JetTableReader::crack(QByteArrayView row, std::vector<JetField>& fields) const {
    fields.clear();
    const auto* bytes = reinterpret_cast<const uchar*>(row.data());
    const int size = int(row.size());
    if (size < 2)
        return false;
    const int rowColumns = qFromLittleEndian<quint16>(bytes);
    // For example, 10 columns need (10 + 7) / 8 = 2 mask bytes.
    const int maskSize = (rowColumns + 7) / 8;
    // The row must hold more than the column count and the mask.
    if (maskSize + 2 >= size)
        return false;
    const uchar* nullMask = bytes + size - maskSize;
    int rowVarColumns = 0;
    if (definition_.variableColumns() > 0) {
        rowVarColumns = qFromLittleEndian<quint16>(bytes + size - maskSize - 2);
        // Reserving two bytes per variable field, past the count, keeps offset(rowVarColumns), the
        // end of the last field, inside the row.
        if (maskSize + 4 + rowVarColumns * 2 > size)
            return false;
    }
    // The offsets of the variable-size fields, from the end of the row backwards.
    const auto offset = [&](int i) {
        return int(qFromLittleEndian<quint16>(bytes + size - maskSize - 4 - 2 * i));
    };
    // A row written before columns were added has fewer fields. Columns past its counts get an
    // empty, non-null field and so read as empty.
    const int rowFixedColumns = rowColumns - rowVarColumns;
    int fixedFound = 0;
    fields.reserve(size_t(definition_.columns().size()));
    for (const JetColumn& column : definition_.columns()) {
        JetField field;
        const int byte = column.number / 8;
        // A column whose bit lies past this row's mask is null.
        field.null = byte >= maskSize || !(nullMask[byte] & (1 << (column.number % 8)));
        if (column.fixed() && fixedFound < rowFixedColumns) {
            // Fixed fields follow the 2-byte column count, so their offset in the definition is
            // shifted by 2.
            field.start = column.fixedOffset + 2;
            field.size = column.length;
            ++fixedFound;
        } else if (!column.fixed() && column.varIndex < rowVarColumns) {
            field.start = offset(column.varIndex);
            field.size = offset(column.varIndex + 1) - field.start;
        } else {
            field = JetField{};
        }
        // Each field must lie inside the row, otherwise the whole row is refused.
        if (field.start < 0 || field.size < 0 || field.start + field.size > size)
            return false;
        fields.push_back(field);
    }
    return true;
}

// Returns nullopt when the row no longer exists. A row that exists but cannot be taken apart, or a
// field that cannot be read, is reported as damage.
std::optional<RecordValues> JetTableReader::readRow(JetRowLocation location) {
    const std::optional<RowBytes> row = rowBytes(location);
    if (!row)
        return std::nullopt;
    const std::optional<std::vector<JetField>> fields = crack(row->bytes);
    if (!fields)
        fail(QCoreApplication::translate("JetTableReader", "a row of %1 cannot be read").arg(tableName_));
    RecordValues values(definition_.columns().size());
    for (qsizetype c = 0; c < values.size(); ++c) {
        const JetColumn& column = definition_.columns().at(c);
        std::optional<QVariant> v = value(column, row->bytes, fields->at(size_t(c)));
        if (!v)
            fail(QCoreApplication::translate("JetTableReader",
                                             "the field %1 of a row of %2 cannot be read completely")
                     .arg(column.name, tableName_));
        values[c] = std::move(*v);
    }
    return values;
}

// `rows` is the window for the row's page and `window` the one for long values. longBytes_ and
// utf8_ are reused across calls as buffers.
bool JetTableReader::matches(JetRowLocation location, int column, const TextMatcher& matcher,
                             JetPageWindow& window, JetPageWindow& rows) {
    // The row is read where it lies; a row that was moved, or a page that cannot be read through
    // the window, is read the usual way (with its errors).
    QByteArrayView row;
    std::optional<RowBytes> copied;
    const jet::RowLocation place = jet::RowLocation::unpack(location);
    const QByteArrayView page = rows.page(place.page);
    if (page.size() == jet::kPageSize) {
        if (JetPage::type(page) != jet::kDataPage || JetPage::isLongValuePage(page) ||
            JetPage::tableOf(page) != definition_.firstPage())
            return false;
        const int entry = place.row;
        // A row that is deleted or past the page's count does not match. An overflow row leaves
        // `row` null so that it is read through rowBytes.
        if (entry >= JetPage::rowCount(page) || (JetPage::rowEntry(page, entry) & jet::kRowDeleted))
            return false;
        const std::optional<JetRowSpan> span = JetPage::rowSpan(page, entry);
        if (!span)
            fail(QCoreApplication::translate("JetTableReader", "a row of %1 lies outside its page")
                     .arg(tableName_));
        if (!span->overflow)
            row = page.sliced(span->start, span->size);
    }
    if (row.isNull()) {
        copied = rowBytes(location);
        if (!copied)
            return false;
        row = copied->bytes;
    }
    const std::optional<std::vector<JetField>> fields = crack(row);
    if (!fields)
        fail(QCoreApplication::translate("JetTableReader", "a row of %1 cannot be read").arg(tableName_));
    const JetColumn& c = definition_.columns().at(column);
    const JetField& field = fields->at(size_t(column));
    // A yes/no column is never null-checked here, because value() turns its null flag into "False"
    // or "True" for matching.
    if (field.null && c.type != kJetBool)
        return false;
    if (c.type == kJetText || c.type == kJetMemo) {
        QByteArrayView stored = row.sliced(field.start, field.size);
        // With inPlace given, a memo that is inline or in one row is viewed where it lies, and a
        // chain is gathered into longBytes_.
        if (c.type == kJetMemo && !longValue(stored, &window, &longBytes_, &stored))
            fail(QCoreApplication::translate("JetTableReader",
                                             "the field %1 of a row of %2 cannot be read completely")
                     .arg(c.name, tableName_));
        // Text kept as UTF-16 is matched where it lies; compressed text is decoded first.
        if (stored.size() >= 2 && uchar(stored[0]) == 0xFF && uchar(stored[1]) == 0xFE)
            return matcher.matchesUtf8(decodeJetTextUtf8(stored, utf8_));
        return matcher.matchesUtf16LE(stored);
    }
    const std::optional<QVariant> v = value(c, row, field);
    if (!v)
        fail(QCoreApplication::translate("JetTableReader",
                                         "the field %1 of a row of %2 cannot be read completely")
                 .arg(c.name, tableName_));
    // Other types are matched on the same text that value() shows. A null value never matches.
    return !v->isNull() && matcher.matches(v->toString());
}

std::optional<QVariant> JetTableReader::value(const JetColumn& column, QByteArrayView row,
                                              const JetField& field) {
    // A yes/no value is kept in the row's null flag itself.
    if (column.type == kJetBool)
        return QVariant(field.null ? QStringLiteral("False") : QStringLiteral("True"));
    // An invalid QVariant stands for a null field.
    if (field.null)
        return QVariant();
    const QByteArrayView stored = row.sliced(field.start, field.size);
    const auto* at = reinterpret_cast<const uchar*>(stored.data());
    // Variable types have a minimum of 0 and pass this check; for them the bytes themselves decide
    // what can be read.
    if (field.size < fixedSize(column.type))
        return std::nullopt;
    switch (column.type) {
        case kJetText:
            return QVariant(decodeJetText(stored));
        case kJetMemo: {
            const std::optional<QByteArray> bytes = longValue(stored);
            if (!bytes)
                return std::nullopt;
            return QVariant(decodeJetText(*bytes));
        }
        case kJetOle: {
            const std::optional<QByteArray> bytes = longValue(stored);
            if (!bytes)
                return std::nullopt;
            return QVariant(hexText(*bytes));
        }
        case kJetByte:
            return QVariant(QString::number(at[0]));
        case kJetInt:
            return QVariant(QString::number(qFromLittleEndian<qint16>(at)));
        case kJetLong:
        case kJetComplex:
            // A complex value is read as a signed 32-bit number, like a long.
            return QVariant(QString::number(qint32(qFromLittleEndian<quint32>(at))));
        case kJetFloat: {
            const quint32 bits = qFromLittleEndian<quint32>(at);
            float v;
            std::memcpy(&v, &bits, sizeof v);
            return QVariant(shortestText(v));
        }
        case kJetDouble:
        case kJetDateTime: {
            const qint64 bits = qFromLittleEndian<qint64>(at);
            double v;
            std::memcpy(&v, &bits, sizeof v);
            return QVariant(column.type == kJetDouble ? shortestText(v) : dateTimeText(v));
        }
        case kJetMoney:
            return QVariant(moneyText(qFromLittleEndian<qint64>(at)));
        case kJetNumeric:
            return QVariant(numericText(at, column.precision));
        case kJetRepId:
            return QVariant(guidText(at));
        // Types without a reader of their own are shown as the hex of their stored bytes.
        default:
            return QVariant(hexText(stored));
    }
}

std::optional<QByteArrayView> JetTableReader::longValueRow(JetRowLocation place, JetPageWindow* window,
                                                           QByteArray& cached) {
    const jet::RowLocation at = jet::RowLocation::unpack(place);
    // The caller's `cached` holds the page when there is no window, so the returned view stays
    // valid while the caller keeps it.
    if (at.page >= file_.pageCount())
        return std::nullopt;
    QByteArrayView page;
    if (window) {
        page = window->page(at.page);
    } else {
        cached = file_.page(at.page);
        page = cached;
    }
    // A short read, or a page that is not a long-value page, gives nullopt, which ends the walk as
    // incomplete.
    if (page.size() != jet::kPageSize || !JetPage::isLongValuePage(page))
        return std::nullopt;
    const std::optional<JetRowSpan> span = JetPage::rowSpan(page, at.row);
    if (!span)
        return std::nullopt;
    return page.sliced(span->start, span->size);
}

std::optional<std::vector<JetRowLocation>> JetTableReader::longValuePlaces(QByteArrayView field) {
    std::vector<JetRowLocation> places;
    // An empty field has no long value and so occupies no places.
    if (field.isEmpty())
        return places;
    const std::optional<JetLongValueReference> reference = JetLongValueReference::decode(field);
    if (!reference)
        return std::nullopt;
    QByteArray cached;  // keeps a page from the cache while its row is used
    // Records every row the value occupies. It gives nullopt when any row cannot be reached, so a
    // caller never frees only part of a value.
    const bool whole =
        reference->walk([&](JetRowLocation place) { return longValueRow(place, nullptr, cached); },
                        [&](JetRowLocation place, QByteArrayView) { places.push_back(place); });
    if (!whole)
        return std::nullopt;
    return places;
}

std::optional<QByteArray> JetTableReader::longValue(QByteArrayView field) {
    QByteArray bytes;
    if (!longValue(field, nullptr, &bytes))
        return std::nullopt;
    return bytes;
}

bool JetTableReader::longValue(QByteArrayView field, JetPageWindow* window, QByteArray* bytes,
                               QByteArrayView* inPlace) {
    // The output starts empty, so every path that returns true leaves only this value in it.
    if (bytes)
        bytes->clear();
    // An empty field is an empty value. The view points at a literal so that it is not null, which
    // matches() uses to tell a row it has from one it lacks.
    if (field.size() == 0) {
        if (inPlace)
            *inPlace = QByteArrayView("", 0);
        return true;
    }
    const std::optional<JetLongValueReference> reference = JetLongValueReference::decode(field);
    if (!reference)
        return false;
    using Kind = JetLongValueReference::Kind;
    // An inline value is viewed where it lies when `inPlace` is given, and only copied otherwise.
    if (reference->kind == Kind::kInline) {
        const std::optional<QByteArrayView> value = reference->inlineValue(field);
        if (!value)
            return false;
        if (inPlace)
            *inPlace = *value;
        else if (bytes)
            bytes->append(*value);
        return true;
    }
    QByteArray cached;  // keeps a page from the cache while its row is used
    auto rowAt = [&](JetRowLocation place) { return longValueRow(place, window, cached); };
    // A single-row value is handed over the same way, as a view into the row's page. walk's result
    // tells whether that row was reached.
    if (reference->kind == Kind::kSingleRow)
        return reference->walk(rowAt, [&](JetRowLocation, QByteArrayView part) {
            if (inPlace)
                *inPlace = part;
            else if (bytes)
                bytes->append(part);
        });
    // A chain is always gathered into `bytes`. When `bytes` is null, the walk only checks that
    // every row can be reached, and `inPlace` is left unset.
    if (bytes)
        bytes->reserve(qsizetype(reference->length));
    const bool whole = reference->walk(rowAt, [&](JetRowLocation, QByteArrayView part) {
        if (bytes)
            bytes->append(part);
    });
    // The view then points into `bytes`, which the caller owns, such as longBytes_ in matches().
    if (inPlace && bytes)
        *inPlace = *bytes;
    return whole;
}

}  // namespace maaref
