// SPDX-License-Identifier: GPL-3.0-or-later
// Copies the questions table (Table1) from one database to another: an Access (Jet 4) file, an
// SQLite file or a PostgreSQL server, in the source's order and all or nothing.
#pragma once

#include <QString>
#include <QStringList>

namespace maaref {

// Told how far a copy has come; called from the copying thread after each record.
class CopyProgress {
public:
    virtual ~CopyProgress() = default;
    virtual void progress(qint64 done, qint64 total) = 0;
};

struct CopyOutcome {
    qint64 records = 0;
    // How long the copy itself took, from opening the source to the destination's commit.
    double seconds = 0;
    // What was done on the destination beside the rows (a server set up for searches), a line each.
    QStringList report;
};

// Copies the fields kholase, porsesh, pasokh and pavaraghi of every record of Table1 in `source`
// to Table1 in `destination` (each a file path or a postgresql:// URI), in the order the source
// lists them. A destination file that does not exist is made as a new SQLite file (an Access file
// is never made). A destination table that already holds records is refused unless `replace`,
// when they are deleted in the same transaction. A server is asked for no password beyond what
// libpq finds itself. Throws EOleException naming the file or server and the cause; the
// destination is then as it was.
CopyOutcome copyQuestionTable(const QString& source, const QString& destination, bool replace,
                              CopyProgress* progress);

}  // namespace maaref
