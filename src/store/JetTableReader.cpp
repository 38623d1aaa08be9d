#include "JetTableReader.h"

#include "Exception.h"
#include "JetText.h"

#include <QDate>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace maaref {
namespace {

// Flags in the first word of a memo/OLE reference: the value follows in the row itself, or
// fills one row of a long-value page; with neither, it is a chain of long-value rows.
constexpr quint32 kLongValueInline = 0x80000000;
constexpr quint32 kLongValueSingleRow = 0x40000000;
constexpr quint32 kLongValueLengthMask = 0x3FFFFFFF;
constexpr int kRowOffsetMask = 0x1FFF;  // row offsets carry flags in their top bits
// Sizes read from a damaged file can be absurd; storage grows past this only as data arrives.
constexpr guint kMostToReserve = 1 << 20;

quint32 le32(const uchar* at) {
    return quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24;
}

qint64 le64(const uchar* at) {
    return qint64(quint64(le32(at)) | quint64(le32(at + 4)) << 32);
}

const MdbColumn& columnAt(MdbTableDef* table, guint index) {
    return *static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, index));
}

// Takes ownership of a string libmdb allocated with glib.
QString takeGString(gchar* text) {
    const QString result = QString::fromUtf8(text ? text : "");
    g_free(text);
    return result;
}

template <typename Number>
QString shortestText(Number value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Currency: a 64-bit integer of ten-thousandths.
QString moneyText(qint64 value) {
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    QString text = QString::number(magnitude / 10000);
    if (const quint64 fraction = magnitude % 10000) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0')) digits.chop(1);
        text += u'.' + digits;
    }
    return value < 0 ? u'-' + text : text;
}

// Days since 1899-12-30; the fraction is the time of day, also for dates before that day.
QString dateTimeText(double value) {
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return shortestText(value);
    qint64 days = qint64(std::trunc(value));
    qint64 seconds = std::llround(std::fabs(value - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QString date = QDate(1899, 12, 30).addDays(days).toString(Qt::ISODate);
    if (seconds == 0)
        return date;
    return QStringLiteral("%1 %2:%3:%4")
        .arg(date)
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString hexText(QByteArrayView bytes) {
    return QString::fromLatin1(bytes.toByteArray().toHex().toUpper());
}

// Bytes a fixed-size value of this type occupies, or 0 for variable-size types.
int fixedSize(int type) {
    switch (type) {
        case MDB_BYTE:
            return 1;
        case MDB_INT:
            return 2;
        case MDB_LONGINT:
        case MDB_COMPLEX:
        case MDB_FLOAT:
            return 4;
        case MDB_DOUBLE:
        case MDB_DATETIME:
        case MDB_MONEY:
            return 8;
        case MDB_REPID:
            return 16;
        case MDB_NUMERIC:
            return 17;
        default:
            return 0;
    }
}

// Characters a grid shows by default for a column of this type.
int displayWidth(const MdbColumn& column) {
    switch (column.col_type) {
        case MDB_TEXT:
            return column.col_size / 2;  // bytes of UTF-16
        case MDB_BOOL:
            return 5;
        case MDB_BYTE:
            return 4;
        case MDB_INT:
            return 6;
        case MDB_LONGINT:
        case MDB_COMPLEX:
            return 11;
        case MDB_DATETIME:
            return 19;
        case MDB_REPID:
            return 38;
        case MDB_NUMERIC:
            return 20;
        default:
            return 10;
    }
}

}  // namespace

JetTableReader::JetTableReader(MdbTableDef* table, QString fileName)
    : table_(table), mdb_(table->entry->mdb), fileName_(std::move(fileName)) {}

QVector<ColumnInfo> JetTableReader::columns() const {
    QVector<ColumnInfo> result;
    for (guint i = 0; i < table_->num_cols; ++i) {
        const MdbColumn& column = columnAt(table_, i);
        result.append({QString::fromUtf8(column.name), displayWidth(column)});
    }
    return result;
}

void JetTableReader::fail(const QString& detail) const {
    throw EOleException(QStringLiteral("%1: the file is damaged or cut short: %2").arg(fileName_, detail));
}

QVector<RecordValues> JetTableReader::readRows() {
    const QString tableName = QString::fromUtf8(table_->name);
    QVector<RecordValues> rows;
    rows.reserve(qsizetype(qMin(table_->num_rows, kMostToReserve)));
    std::vector<MdbField> fields(table_->num_cols);
    mdb_rewind_table(table_);
    // mdb_fetch_row leaves the row's data page in pg_buf and cur_row one past it; cracking the
    // row again gives each field's place and null flag, which the bound values cannot tell.
    while (mdb_fetch_row(table_)) {
        const int rowNumber = int(rows.size()) + 1;
        int start = 0;
        size_t size = 0;
        if (mdb_find_row(mdb_, int(table_->cur_row) - 1, &start, &size) != 0 ||
            mdb_crack_row(table_, start & kRowOffsetMask, size, fields.data()) < 0)
            fail(QStringLiteral("row %1 of %2 cannot be read").arg(rowNumber).arg(tableName));
        RecordValues values(qsizetype(table_->num_cols));
        for (guint i = 0; i < table_->num_cols; ++i) {
            const MdbColumn& column = columnAt(table_, i);
            std::optional<QVariant> value = readValue(column, fields[i]);
            if (!value)
                fail(QStringLiteral("the field %1 of row %2 of %3 cannot be read completely")
                         .arg(QString::fromUtf8(column.name))
                         .arg(rowNumber)
                         .arg(tableName));
            values[i] = std::move(*value);
        }
        rows.append(std::move(values));
    }
    // Rows on pages that are missing or unreadable are skipped silently by libmdb; the count
    // kept in the table's definition tells.
    if (rows.size() != qsizetype(table_->num_rows))
        fail(QStringLiteral("%1 of the %2 rows of %3 could be read")
                 .arg(rows.size())
                 .arg(table_->num_rows)
                 .arg(tableName));
    return rows;
}

std::optional<QVariant> JetTableReader::readValue(const MdbColumn& column, const MdbField& field) const {
    // A yes/no value is kept in the row's null flag itself.
    if (column.col_type == MDB_BOOL)
        return QVariant(field.is_null ? QStringLiteral("False") : QStringLiteral("True"));
    if (field.is_null)
        return QVariant();
    const uchar* at = mdb_->pg_buf + field.start;
    if (field.siz < fixedSize(column.col_type))
        return std::nullopt;
    switch (column.col_type) {
        case MDB_TEXT:
            return QVariant(decodeJetText(QByteArrayView(at, field.siz)));
        case MDB_MEMO: {
            const std::optional<QByteArray> bytes = readLongValue(field);
            if (!bytes)
                return std::nullopt;
            return QVariant(decodeJetText(*bytes));
        }
        case MDB_OLE: {
            const std::optional<QByteArray> bytes = readLongValue(field);
            if (!bytes)
                return std::nullopt;
            return QVariant(hexText(*bytes));
        }
        case MDB_BYTE:
            return QVariant(QString::number(at[0]));
        case MDB_INT:
            return QVariant(QString::number(qint16(at[0] | at[1] << 8)));
        case MDB_LONGINT:
        case MDB_COMPLEX:
            return QVariant(QString::number(qint32(le32(at))));
        case MDB_FLOAT: {
            const quint32 bits = le32(at);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return QVariant(shortestText(value));
        }
        case MDB_DOUBLE:
        case MDB_DATETIME: {
            const qint64 bits = le64(at);
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return QVariant(column.col_type == MDB_DOUBLE ? shortestText(value) : dateTimeText(value));
        }
        case MDB_MONEY:
            return QVariant(moneyText(le64(at)));
        case MDB_NUMERIC:
            return QVariant(
                takeGString(mdb_numeric_to_string(mdb_, field.start, column.col_scale, column.col_prec)));
        case MDB_REPID:
            return QVariant(takeGString(mdb_uuid_to_string(mdb_->pg_buf, field.start)));
        default:
            return QVariant(hexText(QByteArrayView(at, field.siz)));
    }
}

std::optional<QByteArray> JetTableReader::readLongValue(const MdbField& field) const {
    if (field.siz == 0)
        return QByteArray();
    if (field.siz < MDB_MEMO_OVERHEAD)
        return std::nullopt;
    const uchar* reference = mdb_->pg_buf + field.start;
    const quint32 header = le32(reference);
    const qsizetype length = qsizetype(header & kLongValueLengthMask);
    const int pageRow = int(le32(reference + 4));

    if (header & kLongValueInline) {
        if (length > field.siz - MDB_MEMO_OVERHEAD)
            return std::nullopt;
        return QByteArray(reinterpret_cast<const char*>(reference + MDB_MEMO_OVERHEAD), length);
    }

    // mdb_find_pg_row reads the page into alt_pg_buf; pg_buf keeps the data row.
    void* page = nullptr;
    int start = 0;
    size_t size = 0;
    if (header & kLongValueSingleRow) {
        if (mdb_find_pg_row(mdb_, pageRow, &page, &start, &size) != 0 || size < size_t(length))
            return std::nullopt;
        return QByteArray(static_cast<const char*>(page) + start, length);
    }

    // A chain: each row starts with the page/row of the next one (0 ends it). Every link adds at
    // least one byte and the total may not pass `length`, so a looping chain ends too.
    QByteArray bytes;
    bytes.reserve(qMin(length, qsizetype(kMostToReserve)));
    int next = pageRow;
    while (next != 0) {
        if (mdb_find_pg_row(mdb_, next, &page, &start, &size) != 0 || size <= 4)
            return std::nullopt;
        const auto* link = static_cast<const uchar*>(page) + start;
        if (bytes.size() + qsizetype(size - 4) > length)
            return std::nullopt;
        bytes.append(reinterpret_cast<const char*>(link + 4), qsizetype(size - 4));
        next = int(le32(link));
    }
    if (bytes.size() != length)
        return std::nullopt;
    return bytes;
}

}  // namespace maaref
