// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the parts of a Jet file that a change of a table's rows rewrites beside the rows: the
// table's definition and maps of pages, the file's map of free pages, and the key index the writer
// keeps up to date. A file is written only where these hold together.
#pragma once

#include "JetTableReader.h"

#include <QString>
#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace maaref {

class JetFile;

// What is damaged among those parts, in a few words naming the part and the page ("the key index
// PrimaryKey of Table1: page 93 is not a page of an index"); empty when nothing is. `rows` are the
// places of the table's rows as JetTableReader::listRows found them. Reads under the caller's lock.
QString findDamageWhereWritten(const JetFile& file, const JetTableDefinition& definition,
                               const QString& tableName, const std::vector<JetRowLocation>& rows);

// The same check on a thread of its own, started at open, so that the first records show without
// waiting for it: reading never waits; whatever would change the file asks result() first, which
// waits for the check to end. The thread reads through a handle of its own whose shared lock is
// taken before the constructor returns, while the caller still holds its own: it sees the file
// as the caller listed `rows`, and no other copy of this program can write in between.
class WriteCheckInBackground {
public:
    // What the check found; both empty when nothing.
    struct Found {
        QString unreadable;    // a row or long value that cannot be read: the reader's error
        QString whereWritten;  // what findDamageWhereWritten returns
    };

    // Starts the check; the caller holds a shared lock on `file`. With `rowsToo`, first checks
    // that every row and long value can be read (JetTableReader::listRows), for a table whose
    // open listed its rows without that. Where no second handle can be had, checks here and now.
    WriteCheckInBackground(JetFile& file, const JetTableDefinition& definition, QString tableName,
                           std::vector<JetRowLocation> rows, bool rowsToo);
    // Stops a check still running (its result no longer asked for) and waits for its thread.
    ~WriteCheckInBackground();
    WriteCheckInBackground(const WriteCheckInBackground&) = delete;
    WriteCheckInBackground& operator=(const WriteCheckInBackground&) = delete;

    // What was found, once the check has ended.
    Found result() const;

private:
    std::shared_ptr<std::atomic<bool>> stop_;
    std::shared_future<Found> result_;
    std::thread thread_;
};

}  // namespace maaref
