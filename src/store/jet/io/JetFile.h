// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of a Jet 4 database file, read through a small cache of recently used pages.
#pragma once

#include <QByteArray>
#include <QCache>
#include <QString>
#include <functional>
#include <memory>

#include <sys/types.h>

#include "JetFormat.h"
#include "UniqueFd.h"

namespace maaref {

class JetChange;

// Threads: a JetFile belongs to the thread that uses it, one at a time. Its const methods change
// it too (page() fills the cache, a Lock counts on it), so two threads never call into the same
// handle, not even through a const reference. A thread that needs the file reads it through a
// handle of its own: reopen(path, descriptor, identity), from what was noted of this handle on its
// own thread (path(), descriptor() and identity() stay as they are for the handle's life), while
// this handle is kept open. Sharing ownership with such a thread (to keep the descriptor open for
// it) is safe: the last owner closes it, and no other thread calls into it meanwhile.
class JetFile {
public:
    // Tells this file from another at the same path (one put in its place, say).
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    enum class Access { AsAllowed, ReadOnly };
    // Opens the file, for reading and writing when the user may write it (unless `access` asks for
    // reading only). Throws EOleException naming the file when it cannot be read.
    explicit JetFile(QString path, Access access = Access::AsAllowed);
    // The file `other` has open, opened again for reading, with a descriptor, cache and locks of
    // its own: the same file even when it has been renamed meanwhile. Throws EOleException when it
    // cannot be opened, or when another file has been put in its place and this system cannot
    // open it again otherwise.
    static std::unique_ptr<JetFile> reopen(const JetFile& other);
    // The same from what another thread noted of the other file while it was open (its path,
    // descriptor and identity), the other kept open meanwhile.
    static std::unique_ptr<JetFile> reopen(const QString& path, int descriptor, Identity identity);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    const QString& path() const { return path_; }
    int descriptor() const { return fd_.get(); }
    quint32 pageCount() const { return pageCount_; }
    Identity identity() const { return {device_, inode_}; }

    // The bytes of one page. Throws EOleException (the file is damaged) for a page past its end.
    QByteArray page(quint32 number) const;
    // Reads up to `count` whole pages from `first` into `into`, past the cache; returns how many.
    quint32 readPages(quint32 first, quint32 count, char* into) const;

    // Forgets the cached pages when the file is no longer what they were read from (another
    // program wrote it, or this one did through another handle). Cheap: one fstat.
    void refresh();
    // Forgets every cached page and reads the file's size again.
    void forget();
    // Keeps a page written by this program, so that it need not be read back.
    void remember(quint32 number, const QByteArray& bytes);

    [[noreturn]] void damaged(const QString& detail) const;

    // Whether the file was opened for writing.
    bool writable() const { return writable_; }
    // Whether the file is marked writable now (the user may mark it read-only while it is open).
    bool markedWritable() const;
    // What happened to the file since this program opened it or last wrote it, in a few words
    // ("was replaced by another file while it was open"); empty while the file at the path is
    // still the one opened, changed by nobody but this program (any copy of it: each notes its own
    // writes on the file). The caller holds the exclusive lock.
    QString changedUnderneath();
    // Writes the change all or nothing (through a journal beside the file); the caller holds the
    // exclusive lock. Before the change is kept, `check` (when given) reads the file back, this
    // handle having forgotten what it cached: a text it returns, or an EOleException it throws,
    // undoes the change. Throws EOleException with the file left as it was.
    void write(const JetChange& change, const std::function<QString()>& check = {});
    // Whether each change waits until it is on disk (it does unless told otherwise: a working
    // copy that is flushed whole once complete, and thrown away if not, need not).
    void setFlushEachChange(bool flush) { flushEachChange_ = flush; }
    // Undoes a change that was interrupted (a journal beside the file), under the exclusive lock.
    void recover();

    // A lock every copy of this program takes on the file: shared while reading, exclusive while
    // writing. Waits for the other copies' locks for a while, then throws EOleException.
    class Lock {
    public:
        Lock(const JetFile& file, bool exclusive);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        const JetFile& file_;
        bool held_ = false;
    };

private:
    JetFile(QString path, UniqueFd descriptor);
    void readState();
    // Notes the file as this program leaves it (at open and after each of its writes), here and
    // on the file for the other copies of this program.
    void noteOwnState(bool onFile);

    // The file as this program last knew it for its own: size and time of its last change.
    struct Noted {
        off_t size = 0;
        qint64 modifiedNs = 0;
    };

    QString path_;
    UniqueFd fd_;
    bool writable_ = false;
    bool flushEachChange_ = true;
    // Changed by const methods (a Lock, page()): see the thread contract above.
    mutable int lockDepth_ = 0;
    mutable bool exclusive_ = false;
    quint32 pageCount_ = 0;
    off_t size_ = 0;
    qint64 modifiedNs_ = 0;
    ino_t inode_ = 0;
    dev_t device_ = 0;
    Noted noted_;
    mutable QCache<quint32, QByteArray> cache_;
};

}  // namespace maaref
