// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqliteReadAheadVfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace maaref {
namespace {

constexpr const char* kName = "maaref-readahead";
// Bytes one buffer holds; a read where the last one ended fills it whole. Small enough that the
// pages are still in the core's cache when SQLite and the matcher read them (2 MB took 60% more
// processor time for the same search).
constexpr sqlite3_int64 kLargestRead = sqlite3_int64(256) << 10;
// A read that jumps elsewhere (the tree's inner pages, a range's first leaf) fills this much.
constexpr sqlite3_int64 kSmallestRead = sqlite3_int64(64) << 10;
// Buffers kept for reuse when SQLite holds no page of them.
constexpr size_t kSpareBuffers = 6;

// Bytes of the file from `offset` on, in memory of their own (mapped anonymously, so that it goes
// back to the system when freed whatever the allocator would keep).
struct Buffer {
    char* data = nullptr;
    sqlite3_int64 offset = 0;
    sqlite3_int64 size = 0;  // bytes held; 0 while it holds none
    int pagesOut = 0;        // pages of it that SQLite holds
    bool current = true;     // may serve new pages (false once the file may have changed)
    quint64 filled = 0;      // when it was filled, in reads of this file
};

// Our part of an open file; SQLite's own file follows it in the same block.
struct ReadAheadFile {
    sqlite3_file base;
    int fd;       // our own descriptor of the main database file; -1 otherwise
    bool wanted;  // the connection asked for pages in place (mmap_size > 0)
    // Where the last two reads ended and how much each read: a scan that steps aside (to an inner
    // page of the tree) and back goes on from where it was.
    sqlite3_int64 lastEnd[2];
    sqlite3_int64 lastRead[2];
    std::vector<Buffer*> buffers;  // filled or spare
    quint64 reads;                 // buffers filled so far
};

constexpr size_t kRealOffset = (sizeof(ReadAheadFile) + 15) / 16 * 16;

sqlite3_vfs* realVfs() {
    return sqlite3_vfs_find("unix");
}

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
}
ReadAheadFile* own(sqlite3_file* file) {
    return reinterpret_cast<ReadAheadFile*>(file);
}

Buffer* newBuffer() {
    void* data =
        mmap(nullptr, size_t(kLargestRead), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        return nullptr;
    auto* buffer = new (std::nothrow) Buffer;
    if (!buffer) {
        munmap(data, size_t(kLargestRead));
        return nullptr;
    }
    buffer->data = static_cast<char*>(data);
    return buffer;
}

void freeBuffer(Buffer* buffer) {
    munmap(buffer->data, size_t(kLargestRead));
    delete buffer;
}

// Keeps at most kSpareBuffers buffers that SQLite holds nothing of; the rest go back to the system.
void trimSpares(ReadAheadFile* f) {
    size_t spare = 0;
    auto& buffers = f->buffers;
    for (auto it = buffers.begin(); it != buffers.end();) {
        Buffer* b = *it;
        if (b->pagesOut == 0 && ++spare > kSpareBuffers) {
            freeBuffer(b);
            it = buffers.erase(it);
        } else {
            ++it;
        }
    }
}

// Every buffer stops serving pages: the file may change between two reading transactions.
void forgetContents(ReadAheadFile* f) {
    for (Buffer* b : f->buffers) {
        b->current = false;
        if (b->pagesOut == 0)
            b->size = 0;
    }
    f->lastEnd[0] = f->lastEnd[1] = -1;
}

void freeAll(ReadAheadFile* f) {
    for (Buffer* b : f->buffers) freeBuffer(b);
    f->buffers.clear();
}

// A buffer holding [offset, offset + amount), filled now if none does; null when the file cannot
// be read there (SQLite then reads the page itself).
Buffer* bufferFor(ReadAheadFile* f, sqlite3_int64 offset, int amount) {
    for (Buffer* b : f->buffers)
        if (b->current && b->size > 0 && offset >= b->offset && offset + amount <= b->offset + b->size)
            return b;
    // Reading on where one of the last two reads ended: each read twice as large, up to the largest.
    sqlite3_int64 read = kSmallestRead;
    for (int i = 0; i < 2; ++i)
        if (f->lastEnd[i] >= 0 && offset >= f->lastEnd[i] && offset < f->lastEnd[i] + kSmallestRead)
            read = std::max(read, std::min(f->lastRead[i] * 2, kLargestRead));
    const sqlite3_int64 want = std::max<sqlite3_int64>(read, amount);
    if (want > kLargestRead)
        return nullptr;
    // An empty buffer, else a new one while few are kept, else the one filled longest ago.
    Buffer* target = nullptr;
    for (Buffer* b : f->buffers)
        if (b->pagesOut == 0 && (b->size == 0 || !target || (target->size > 0 && b->filled < target->filled)))
            target = b;
    if (!target || (target->size > 0 && f->buffers.size() < kSpareBuffers)) {
        if (Buffer* fresh = newBuffer()) {
            f->buffers.push_back(fresh);
            target = fresh;
        } else if (!target) {
            return nullptr;
        }
    }
    target->current = true;
    target->filled = ++f->reads;
    target->offset = offset;
    target->size = 0;
    sqlite3_int64 got = 0;
    while (got < want) {
        const ssize_t n = pread(f->fd, target->data + got, size_t(want - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    if (got < amount)
        return nullptr;  // past the end, or unreadable: left to SQLite's own reading
    target->size = got;
    f->lastEnd[1] = f->lastEnd[0];
    f->lastRead[1] = f->lastRead[0];
    f->lastEnd[0] = offset + got;
    f->lastRead[0] = want;
    return target;
}

int xClose(sqlite3_file* file) {
    ReadAheadFile* f = own(file);
    if (f->fd >= 0)
        ::close(f->fd);
    freeAll(f);
    f->buffers.~vector();
    return real(file)->pMethods->xClose(real(file));
}
int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
}
int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
}
int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
    return real(file)->pMethods->xTruncate(real(file), size);
}
int xSync(sqlite3_file* file, int flags) {
    return real(file)->pMethods->xSync(real(file), flags);
}
int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
    return real(file)->pMethods->xFileSize(real(file), size);
}
int xLock(sqlite3_file* file, int level) {
    // A reading transaction starts: what the buffers hold may be older than the file.
    if (level == SQLITE_LOCK_SHARED)
        forgetContents(own(file));
    return real(file)->pMethods->xLock(real(file), level);
}
int xUnlock(sqlite3_file* file, int level) {
    ReadAheadFile* f = own(file);
    if (level == SQLITE_LOCK_NONE) {
        forgetContents(f);
        trimSpares(f);
    }
    return real(file)->pMethods->xUnlock(real(file), level);
}
int xCheckReservedLock(sqlite3_file* file, int* out) {
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}
int xFileControl(sqlite3_file* file, int op, void* argument) {
    ReadAheadFile* f = own(file);
    if (op == SQLITE_FCNTL_MMAP_SIZE && f->fd >= 0) {
        // Pages in place come from our buffers; SQLite's own map stays off.
        auto* limit = static_cast<sqlite3_int64*>(argument);
        if (*limit >= 0)
            f->wanted = *limit > 0;
        return SQLITE_OK;
    }
    return real(file)->pMethods->xFileControl(real(file), op, argument);
}
int xSectorSize(sqlite3_file* file) {
    return real(file)->pMethods->xSectorSize(real(file));
}
int xDeviceCharacteristics(sqlite3_file* file) {
    return real(file)->pMethods->xDeviceCharacteristics(real(file));
}
int xShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return real(file)->pMethods->xShmMap(real(file), region, size, extend, out);
}
int xShmLock(sqlite3_file* file, int offset, int n, int flags) {
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}
void xShmBarrier(sqlite3_file* file) {
    real(file)->pMethods->xShmBarrier(real(file));
}
int xShmUnmap(sqlite3_file* file, int deleteFlag) {
    return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
}

int xFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    ReadAheadFile* f = own(file);
    *out = nullptr;
    if (!f->wanted || f->fd < 0 || amount <= 0)
        return SQLITE_OK;
    if (Buffer* b = bufferFor(f, offset, amount)) {
        *out = b->data + (offset - b->offset);
        ++b->pagesOut;
    }
    return SQLITE_OK;
}

int xUnfetch(sqlite3_file* file, sqlite3_int64, void* page) {
    ReadAheadFile* f = own(file);
    if (!page) {
        forgetContents(f);  // SQLite saw the file change
        return SQLITE_OK;
    }
    const char* at = static_cast<const char*>(page);
    for (Buffer* b : f->buffers)
        if (at >= b->data && at < b->data + kLargestRead) {
            if (--b->pagesOut == 0 && !b->current)
                b->size = 0;
            break;
        }
    return SQLITE_OK;
}

const sqlite3_io_methods kMethods = {3,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     xFetch,
                                     xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    ReadAheadFile* f = own(file);
    f->base.pMethods = nullptr;
    f->fd = -1;
    f->wanted = false;
    f->lastEnd[0] = f->lastEnd[1] = -1;
    f->lastRead[0] = f->lastRead[1] = kSmallestRead;
    f->reads = 0;
    new (&f->buffers) std::vector<Buffer*>();
    sqlite3_vfs* unix = realVfs();
    sqlite3_file* inner = real(file);
    inner->pMethods = nullptr;
    const int rc = unix->xOpen(unix, name, inner, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (inner->pMethods)
            inner->pMethods->xClose(inner);
        f->buffers.~vector();
        return rc;
    }
    if ((flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READONLY) && name) {
        f->fd = ::open(name, O_RDONLY | O_CLOEXEC);
        // The kernel reads further ahead for a file read from first to last.
        if (f->fd >= 0)
            posix_fadvise(f->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    f->base.pMethods = &kMethods;
    return SQLITE_OK;
}

}  // namespace

const char* sqliteReadAheadVfsName() {
    static sqlite3_vfs vfs;
    static std::once_flag registered;
    std::call_once(registered, [] {
        sqlite3_vfs* unix = realVfs();
        if (!unix || unix->iVersion < 1)
            return;
        vfs = *unix;
        vfs.szOsFile = int(kRealOffset) + unix->szOsFile;
        vfs.zName = kName;
        vfs.pNext = nullptr;
        vfs.xOpen = xOpen;
        sqlite3_vfs_register(&vfs, 0);
    });
    // Without SQLite's own layer to stand on, connections use the default.
    return sqlite3_vfs_find(kName) ? kName : nullptr;
}

}  // namespace maaref
