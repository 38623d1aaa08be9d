// SPDX-License-Identifier: GPL-3.0-or-later
// The side of a copy that writes: one kind of database each, each writing in one transaction.
#pragma once

#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>

namespace maaref {

// One record's question fields, in the order kholase, porsesh, pasokh, pavaraghi.
using QuestionRecord = std::array<QVariant, 4>;

// The source's records in its order, one at a time.
class RecordFeed {
public:
    virtual ~RecordFeed() = default;
    // How many records there are to copy.
    virtual qint64 total() const = 0;
    // Fills `record` with the next record; false once every record was given.
    virtual bool next(QuestionRecord& record) = 0;
};

class CopyDestination {
public:
    virtual ~CopyDestination() = default;
    // Writes every record `feed` gives into Table1, all or nothing; a table that holds records is
    // refused unless `replace`, when they are deleted in the same transaction. Throws EOleException
    // naming the destination, which is then as it was. Returns how many records were written.
    virtual qint64 write(RecordFeed& feed, bool replace) = 0;
    // After a complete write: readies the destination for the reader (a server's table set up for
    // searches); returns what was done, a line each. Never undoes the write: what fails is told.
    virtual QStringList finish() { return {}; }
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
