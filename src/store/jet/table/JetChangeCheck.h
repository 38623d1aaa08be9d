// SPDX-License-Identifier: GPL-3.0-or-later
// The check a change to a table passes before it is kept: once its pages are written (and before
// its journal is marked done), the file is read back as the reader reads it. The changed row must
// read as what was to be written, every field and every piece of every long value; every page the
// change wrote must hold the bytes prepared for it and be owned as its kind asks (a page of the
// table's rows in the table's map of pages, no page in use in the file's map of free pages); and
// every other row and long value on those pages must be as it was.
#pragma once

#include "JetTableReader.h"

#include <QString>

#include <map>
#include <optional>
#include <set>

namespace maaref {

class JetChange;
class JetFile;

class JetChangeCheck {
public:
    // Notes the pages `change` will overwrite as the file holds them now; call it before the
    // change is written. `mayChange` are the places of rows and long-value pieces the change
    // replaces or frees (every other row on the pages it writes stays as it is).
    JetChangeCheck(const JetFile& file, const JetChange& change, std::set<JetRowLocation> mayChange);

    // The row the change leaves at `place`: `values` (the columns marked in `compared`, every one
    // when empty), or no row when nullopt.
    void expectRow(JetRowLocation place, std::optional<RecordValues> values, QVector<bool> compared = {});

    // Reads the file back through `reader` (whose file has forgotten what it cached). Returns what
    // differs, or an empty text when nothing does.
    QString run(JetTableReader& reader) const;

private:
    const JetChange& change_;
    std::map<quint32, QByteArray> before_;  // the pages of the file the change overwrites
    std::set<JetRowLocation> mayChange_;
    JetRowLocation place_ = 0;
    std::optional<RecordValues> values_;
    QVector<bool> compared_;
};

}  // namespace maaref
