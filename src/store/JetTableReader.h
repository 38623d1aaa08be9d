// Reads a whole Jet table through libmdb: its columns and every row's values, exactly.
#pragma once

#include "Provider.h"

// glib first: mdbtools.h includes it inside its extern "C" block, which breaks glib's C++ parts.
#include <glib.h>
#include <mdbtools.h>

#include <QByteArray>
#include <optional>

namespace maaref {

class JetTableReader {
public:
    // `table` has its columns read (mdb_read_columns); `fileName` is for messages.
    JetTableReader(MdbTableDef* table, QString fileName);

    // Every column with its name; text columns give their size in characters as display width.
    QVector<ColumnInfo> columns() const;
    // All rows in the file's order. Text and memo values are QStrings decoded from the stored
    // bytes (no length limit); other types are turned into text; a field without a value is a
    // null QVariant. Throws EOleException when a row or a value cannot be read completely.
    QVector<RecordValues> readRows();

private:
    std::optional<QVariant> readValue(const MdbColumn& column, const MdbField& field) const;
    // The bytes of a memo or OLE value, whose row field holds only a 12-byte reference when the
    // value lives in separate long-value pages.
    std::optional<QByteArray> readLongValue(const MdbField& field) const;
    [[noreturn]] void fail(const QString& detail) const;

    MdbTableDef* table_;
    MdbHandle* mdb_;
    QString fileName_;
};

}  // namespace maaref
