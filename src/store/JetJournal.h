// Makes a change to a Jet file all or nothing. Before a page of the file is overwritten, its old
// bytes are saved in a journal beside the file ("<file>-journal") and flushed to disk; the
// journal is removed once the new pages are on disk. A journal found later (the program was
// stopped half-way) is played back, which restores the file as it was before that change.
#pragma once

#include <QString>

namespace maaref {

class JetChange;

class JetJournal {
public:
    static QString pathFor(const QString& database);
    static bool exists(const QString& database);
    // Restores the file from its journal, if there is one, and removes the journal. A journal
    // that was not completely written is removed alone: the file was not touched yet. `fd` is the
    // file, open for writing. Throws EOleException when the file cannot be restored.
    static void rollBack(const QString& database, int fd);
    // Writes the change's pages to the file through the journal. Throws EOleException (the file
    // left as it was) when the disk refuses.
    static void write(const QString& database, int fd, const JetChange& change);
};

}  // namespace maaref
