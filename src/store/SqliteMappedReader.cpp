/*
 * Registers an SQLite VFS that copies the unix VFS and changes only xOpen. Each opened file is one
 * block: MappedFile first, then the unix file at kRealOffset, and szOsFile is enlarged to hold
 * both. Nearly every file method is passed to the unix file. For a read-only main database, the
 * file opens its own descriptor and serves page fetches from one read-only map of the whole file.
 * xFileControl turns SQLite's mmap-size requests into on or off for that map. pagesOut counts
 * pages handed out, and the map is only replaced or dropped while that count is zero, so
 * handed-out pointers stay valid.
 */
#include "SqliteMappedReader.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstddef>
#include <mutex>

namespace maaref {
namespace {

// sqliteMappedReaderName returns this name once the VFS is registered.
constexpr const char* kName = "maaref-mapped";

// Our part of an open file; SQLite's own file follows it in the same block.
struct MappedFile {
    sqlite3_file base;
    int fd;                // our own descriptor of the main database file, for the map; -1 otherwise
    char* map;             // the whole file as it was when mapped
    sqlite3_int64 mapped;  // its size
    bool wanted;           // the connection asked for mapped pages (mmap_size > 0)
    int pagesOut;          // pages handed to SQLite and not yet given back
};

// Rounded up to a multiple of 16 so the unix file starts aligned; for example, a 40-byte
// MappedFile gives 48.
constexpr size_t kRealOffset = (sizeof(MappedFile) + 15) / 16 * 16;

// This can be null when no unix VFS is built in, which sqliteMappedReaderName checks.
sqlite3_vfs* realVfs() {
    return sqlite3_vfs_find("unix");
}

sqlite3_file* real(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
}
MappedFile* mapped(sqlite3_file* file) {
    return reinterpret_cast<MappedFile*>(file);
}

void unmap(MappedFile* f) {
    if (f->map)
        munmap(f->map, size_t(f->mapped));
    f->map = nullptr;
    f->mapped = 0;
}

// On an empty file or a failed mmap, map stays null and xFetch hands out no page.
void mapWholeFile(MappedFile* f) {
    unmap(f);
    struct stat status {};
    if (fstat(f->fd, &status) != 0 || status.st_size <= 0)
        return;
    void* map = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_SHARED, f->fd, 0);
    if (map == MAP_FAILED)
        return;  // SQLite reads the pages instead
    f->map = static_cast<char*>(map);
    f->mapped = status.st_size;
}

// The map and the own descriptor are released before the unix file closes.
int xClose(sqlite3_file* file) {
    MappedFile* f = mapped(file);
    unmap(f);
    if (f->fd >= 0)
        ::close(f->fd);
    f->fd = -1;
    return real(file)->pMethods->xClose(real(file));
}
// This and the following forwarders pass the call to the unix file unchanged.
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
    return real(file)->pMethods->xLock(real(file), level);
}
int xUnlock(sqlite3_file* file, int level) {
    return real(file)->pMethods->xUnlock(real(file), level);
}
int xCheckReservedLock(sqlite3_file* file, int* out) {
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}
int xFileControl(sqlite3_file* file, int op, void* argument) {
    MappedFile* f = mapped(file);
    // The request is answered here and never reaches the unix file.
    if (op == SQLITE_FCNTL_MMAP_SIZE && f->fd >= 0) {
        // The map is ours, of the whole file; SQLite's own stays off.
        auto* limit = static_cast<sqlite3_int64*>(argument);
        const sqlite3_int64 asked = *limit;
        *limit = f->wanted ? f->mapped : 0;
        // A negative value only asks for the current setting. While pages are out, the setting
        // stays as it is so their pointers remain valid.
        if (asked >= 0 && f->pagesOut == 0) {
            f->wanted = asked > 0;
            if (!f->wanted)
                unmap(f);
        }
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
    MappedFile* f = mapped(file);
    *out = nullptr;
    // A null page makes SQLite read the range through xRead; this happens for every file without
    // the own descriptor.
    if (!f->wanted || f->fd < 0)
        return SQLITE_OK;
    // The file may have grown since it was mapped; it is mapped again while no page is out.
    if (offset + amount > f->mapped && f->pagesOut == 0)
        mapWholeFile(f);
    // A range past the end, even after remapping, gets no page.
    if (f->map && offset + amount <= f->mapped) {
        *out = f->map + offset;
        ++f->pagesOut;
    }
    return SQLITE_OK;
}

// A non-null page returns a fetched page; a null page asks for the map to be dropped.
int xUnfetch(sqlite3_file* file, sqlite3_int64, void* page) {
    MappedFile* f = mapped(file);
    if (page)
        --f->pagesOut;
    else if (f->pagesOut == 0)
        unmap(f);  // SQLite saw the file change: the next page maps it afresh
    return SQLITE_OK;
}

// Version 3 includes xFetch and xUnfetch, so SQLite asks this file for mapped pages.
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
    MappedFile* f = mapped(file);
    // base.pMethods stays null until the unix open succeeds, so on failure SQLite does not call
    // this file's xClose; the inner file is closed here instead if the unix open set its methods.
    f->base.pMethods = nullptr;
    f->fd = -1;
    f->map = nullptr;
    f->mapped = 0;
    f->wanted = false;
    f->pagesOut = 0;
    sqlite3_vfs* unix = realVfs();
    sqlite3_file* inner = real(file);
    inner->pMethods = nullptr;
    const int rc = unix->xOpen(unix, name, inner, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (inner->pMethods)
            inner->pMethods->xClose(inner);
        return rc;
    }
    // Only a named, read-only main database gets a descriptor for mapping; every other file keeps
    // fd -1 and only forwards.
    if ((flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READONLY) && name)
        f->fd = ::open(name, O_RDONLY | O_CLOEXEC);
    f->base.pMethods = &kMethods;
    return SQLITE_OK;
}

}  // namespace

// Registration runs once per process. Because the unix VFS struct is copied, every entry except
// xOpen, the name, the size and the chain link stays unix's.
const char* sqliteMappedReaderName() {
    static sqlite3_vfs vfs;
    static std::once_flag registered;
    std::call_once(registered, [] {
        sqlite3_vfs* unix = realVfs();
        if (!unix || unix->iVersion < 1)
            return;
        vfs = *unix;
        // The block holds the padded MappedFile followed by the unix VFS's own file.
        vfs.szOsFile = int(kRealOffset) + unix->szOsFile;
        vfs.zName = kName;
        vfs.pNext = nullptr;
        vfs.xOpen = xOpen;
        // The second argument 0 registers the VFS without making it the default.
        sqlite3_vfs_register(&vfs, 0);
    });
    // Without SQLite's own layer to stand on, connections use the default.
    return sqlite3_vfs_find(kName) ? kName : nullptr;
}

}  // namespace maaref
