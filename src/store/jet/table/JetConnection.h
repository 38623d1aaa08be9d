// SPDX-License-Identifier: GPL-3.0-or-later
// An Access/Jet database file: its list of tables read through libmdb, its tables read and
// written by this program (not thread-safe: one thread).
#pragma once

#include "Provider.h"

#include <memory>

namespace maaref {

class JetFile;

class JetConnection : public DatabaseConnection {
public:
    // Opens the file (undoing first a change that was interrupted) and reads its list of tables. Throws
    // EOleException naming the file when it is not a Jet 4 or ACE database that libmdb can read.
    // A working copy (a file this program made, to put in another's place once complete) keeps no
    // first copy of itself when written.
    explicit JetConnection(const QString& absolutePath, bool workingCopy = false);
    ~JetConnection() override;

    QString fileName() const override { return fileName_; }
    // Opens a table (name matched without regard to case): the places of its rows are listed and
    // checked, values are read when asked for. The table must have the fields kholase, porsesh,
    // pasokh and pavaraghi.
    std::unique_ptr<TableProvider> openTable(const QString& tableName) override;

private:
    struct Handle;  // libmdb's handle, kept out of this header; it reads the list of tables
    QString fileName_;
    std::unique_ptr<Handle> handle_;
    std::shared_ptr<JetFile> file_;
    QString writeRefusal_;  // why its tables cannot be written, empty when they can
    bool workingCopy_;
};

}  // namespace maaref
