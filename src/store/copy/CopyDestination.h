// SPDX-License-Identifier: GPL-3.0-or-later
// The side of a copy that writes: one kind of database each, each writing in one transaction.
#pragma once

#include "Provider.h"

#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>

namespace maaref {

// One record's question fields, in the order kholase, porsesh, pasokh, pavaraghi.
using QuestionRecord = std::array<QVariant, 4>;

// Where the question fields are among `columns` (-1 for one that is not there), in the order of
// QuestionRecord.
std::array<int, 4> questionColumns(const QVector<ColumnInfo>& columns);

// The kinds of database a copy reads and writes. Beside the question fields, a destination of the
// source's own kind also gets the source's other columns it has (values of one kind hold there).
enum class DatabaseKind { Access, Sqlite, Server };

// The source's records in its order, one at a time.
class RecordFeed {
public:
    virtual ~RecordFeed() = default;
    virtual DatabaseKind kind() const = 0;
    // How many records there are to copy.
    virtual qint64 total() const = 0;
    // The source's columns beside the question fields, by name, in the order of others().
    virtual const QStringList& otherColumns() const = 0;
    // How an SQLite source's table was made (its CREATE TABLE and CREATE INDEX statements); empty
    // for other kinds.
    virtual QStringList definition() const { return {}; }
    // Fills `record` with the next record; false once every record was given.
    virtual bool next(QuestionRecord& record) = 0;
    // The other columns' values of the record next() gave last.
    virtual const QVector<QVariant>& others() const = 0;
};

// Which of a source's other columns a destination fills: `at[i]` is the destination's column for
// otherColumns()[i], or -1. Says in `report` what is left out and why.
struct OtherColumns {
    QVector<int> at;
    QStringList report;
};

// Matches the source's other columns with the destination's `columns` by name (in any case);
// `whyNotFillable(c)` is empty when the destination takes values for its column c, else why not
// (a column it numbers or computes itself, or of a kind this program does not write).
OtherColumns matchOtherColumns(const RecordFeed& feed, DatabaseKind destination, const QStringList& columns,
                               const std::function<QString(int)>& whyNotFillable);

class CopyDestination {
public:
    virtual ~CopyDestination() = default;
    // Writes every record `feed` gives into Table1, all or nothing; a table that holds records is
    // refused unless `replace`, when they are deleted in the same transaction. Throws EOleException
    // naming the destination, which is then as it was. Returns how many records were written.
    virtual qint64 write(RecordFeed& feed, bool replace) = 0;
    // After a complete write: readies the destination for the reader (a server's table set up for
    // searches); returns what was done, a line each. Never undoes the write: what fails is told.
    virtual QStringList finish() { return report_; }

protected:
    QStringList report_;  // what the write has to tell (columns left out)
};

// An SQLite file; `create`: the file does not exist yet and is made whole, or not at all.
std::unique_ptr<CopyDestination> sqliteDestination(const QString& path, bool create);
// A PostgreSQL server's database named by a libpq URI.
std::unique_ptr<CopyDestination> serverDestination(const QString& uri);
// An existing Access (Jet 4) file, replaced whole by a completed copy of it.
std::unique_ptr<CopyDestination> jetDestination(const QString& path);

// The message for a destination table that holds records when no replacing was asked for.
QString holdsRecordsMessage(const QString& destination, const QString& table, qint64 records);

}  // namespace maaref
