// SPDX-License-Identifier: GPL-3.0-or-later
// Makes a change to a Jet file all or nothing. Before a page of the file is overwritten, its old
// bytes are saved in a journal beside the file ("<file>-journal") and flushed to disk; once the
// new pages are on disk, the journal's first bytes are overwritten and flushed, which marks it as
// holding nothing to undo. The journal file itself is kept between changes (overwriting it in
// place asks the disk for no change of the folder or of the file's size) and removed when the
// file is closed. A journal found later that still holds a change (the program was stopped
// half-way) is played back, which restores the file as it was before that change.
#pragma once

#include <QString>

#include <functional>

namespace maaref {

class JetChange;

class JetJournal {
public:
    static QString pathFor(const QString& database);
    static bool exists(const QString& database);
    // Whether a journal holds a change that may have been interrupted: it must be rolled back
    // before the file is read or written.
    static bool pending(const QString& database);
    // Restores the file from its journal, if it holds a change, and removes the journal. A
    // journal that was not completely written is removed alone: the file was not touched yet.
    // `fd` is the file, open for writing. Throws EOleException when the file cannot be restored.
    static void rollBack(const QString& database, int fd);
    // Writes the change's pages to the file through the journal. Once they are on disk, and
    // before the journal is marked done, `check` (when given) reads them back: when it returns a
    // text (what is wrong, as a sentence naming the record), the journal is played back and
    // EOleException gives that text. Throws EOleException
    // (the file left as it was) when the disk refuses. Without `flush`, nothing waits for the
    // disk: for a file that is thrown away unless it is completed and flushed whole.
    static void write(const QString& database, int fd, const JetChange& change,
                      const std::function<QString()>& check = {}, bool flush = true);
    // Removes the journal kept between changes, unless it holds a change to undo. The caller holds
    // the file's exclusive lock.
    static void discard(const QString& database);
};

}  // namespace maaref
