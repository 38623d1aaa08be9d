// SPDX-License-Identifier: GPL-3.0-or-later
// Prepares changes to the rows of one Jet 4 table: the pages a change of a row, a new row or a
// deleted row leaves behind, with the table's definition, page maps, long values and key index
// kept consistent. Nothing is written here: the caller writes the prepared pages all at once.
#pragma once

#include "JetTableReader.h"

#include <QString>

namespace maaref {

class JetChange;
class JetFile;

// What a change does to a record; a refusal names it in a sentence of its own for each.
enum class RecordChange { Save, Add, Delete };

class JetTableWriter {
public:
    // `reader` reads the table as the file holds it now.
    JetTableWriter(JetFile& file, JetTableReader& reader, QString tableName);

    // Writes the columns marked in `changed` to the row at `location` (a place listRows gave).
    void update(JetRowLocation location, const RecordValues& values, const QVector<bool>& changed,
                JetChange& change);
    // Adds a row; the columns not marked take no value, an autonumber takes the next number.
    // Returns the new row's place.
    JetRowLocation insert(const RecordValues& values, const QVector<bool>& changed, JetChange& change);
    void remove(JetRowLocation location, JetChange& change);

    // Why this table's layout cannot be written at all, or empty when it can.
    QString layoutRefusal() const;

private:
    struct Work;
    QByteArray encodeRow(Work& work, const std::vector<QByteArray>& fields, const std::vector<bool>& present);
    QByteArray encodeValue(Work& work, int column, const QVariant& value);
    QByteArray writeLongValue(Work& work, const QByteArray& bytes);
    void freeLongValue(Work& work, QByteArrayView field);
    quint32 placeLongValueRow(Work& work, const QByteArray& row);
    quint32 placeTableRow(Work& work, const QByteArray& row, int flags, quint32 avoid);
    // A page for new rows, after page `after` when it is taken from the free ones.
    quint32 allocatePage(Work& work, quint32 after);
    void finish(Work& work, int rowCountChange);
    void changeIndexes(Work& work, const QVector<int>& changedColumns, std::optional<qint32> oldKey,
                       JetRowLocation oldPlace, std::optional<qint32> newKey, JetRowLocation newPlace,
                       RecordChange action);
    [[noreturn]] void refuse(RecordChange action, const QString& why) const;

    JetFile& file_;
    JetTableReader& reader_;
    QString tableName_;
};

}  // namespace maaref
