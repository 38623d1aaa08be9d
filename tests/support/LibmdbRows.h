// SPDX-License-Identifier: GPL-3.0-or-later
// A second reader for the tests on written Jet files: libmdb, reading the rows in its own order
// (a moved row where it lies now). Long numbers, text and memo values, exactly; null stays null.
#pragma once

#include "JetText.h"

// glib first: mdbtools.h includes it inside its extern "C" block, which breaks glib's C++ parts.
#include <glib.h>
#include <mdbtools.h>

#include <QFile>
#include <QString>
#include <QVariant>
#include <QVector>
#include <cstring>
#include <optional>

namespace fixture::libmdb {

inline quint32 le32(const unsigned char* at) {
    return quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24;
}

// A memo's bytes from its field: inline, one long-value row, or a chain of them.
inline std::optional<QByteArray> longValue(MdbHandle* mdb, const MdbField& field) {
    if (field.siz == 0)
        return QByteArray();
    if (field.siz < 12)
        return std::nullopt;
    const unsigned char* reference = mdb->pg_buf + field.start;
    const quint32 header = le32(reference);
    const qsizetype length = qsizetype(header & 0x3FFFFFFF);
    if (header & 0x80000000)
        return QByteArray(reinterpret_cast<const char*>(reference + 12), length);
    void* page = nullptr;
    int start = 0;
    size_t size = 0;
    int next = int(le32(reference + 4));
    if (header & 0x40000000) {
        if (mdb_find_pg_row(mdb, next, &page, &start, &size) != 0 || size < size_t(length))
            return std::nullopt;
        return QByteArray(static_cast<const char*>(page) + start, length);
    }
    QByteArray bytes;
    while (next != 0 && bytes.size() <= length) {
        if (mdb_find_pg_row(mdb, next, &page, &start, &size) != 0 || size <= 4)
            return std::nullopt;
        const auto* link = static_cast<const unsigned char*>(page) + start;
        bytes.append(reinterpret_cast<const char*>(link + 4), qsizetype(size - 4));
        next = int(le32(link));
    }
    if (bytes.size() != length)
        return std::nullopt;
    return bytes;
}

// Every row of `tableName`, or nullopt when libmdb cannot read the file or a value completely.
inline std::optional<QVector<QVector<QVariant>>> read(const QString& path, const QString& tableName) {
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        return std::nullopt;
    std::optional<QVector<QVector<QVariant>>> result;
    MdbTableDef* table =
        mdb_read_catalog(mdb, MDB_TABLE)
            ? mdb_read_table_by_name(mdb, const_cast<gchar*>(tableName.toUtf8().constData()), MDB_TABLE)
            : nullptr;
    if (table && mdb_read_columns(table)) {
        result.emplace();
        std::vector<MdbField> fields(table->num_cols);
        mdb_rewind_table(table);
        while (mdb_fetch_row(table)) {
            int start = 0;
            size_t size = 0;
            if (mdb_find_row(mdb, int(table->cur_row) - 1, &start, &size) != 0 ||
                mdb_crack_row(table, start & 0x1FFF, size, fields.data()) < 0) {
                result.reset();
                break;
            }
            QVector<QVariant> row;
            for (guint i = 0; i < table->num_cols; ++i) {
                const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
                const MdbField& field = fields[i];
                if (field.is_null) {
                    row.append(QVariant());
                } else if (column->col_type == MDB_LONGINT) {
                    row.append(QString::number(qint32(le32(mdb->pg_buf + field.start))));
                } else if (column->col_type == MDB_TEXT) {
                    row.append(maaref::decodeJetText(QByteArrayView(mdb->pg_buf + field.start, field.siz)));
                } else if (column->col_type == MDB_MEMO) {
                    const std::optional<QByteArray> bytes = longValue(mdb, field);
                    if (!bytes) {
                        result.reset();
                        break;
                    }
                    row.append(maaref::decodeJetText(*bytes));
                } else {
                    row.append(QStringLiteral("?"));
                }
            }
            if (!result)
                break;
            result->append(row);
        }
        if (result && result->size() != qsizetype(table->num_rows))
            result.reset();
    }
    if (table)
        mdb_free_tabledef(table);
    mdb_close(mdb);
    return result;
}

}  // namespace fixture::libmdb
