// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqliteMappedReader.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>

namespace maaref {
namespace {

constexpr const char* kName = "maaref-mapped";

// One file mapped whole. Setting up the map's pages costs about as much as reading them once, so
// the map of the file last searched outlives the connections that read through it: the next
// search finds its pages in place.
struct Mapping {
    dev_t device = 0;
    ino_t inode = 0;
    char* data = nullptr;
    sqlite3_int64 size = 0;
    ~Mapping() {
        if (data)
            munmap(data, size_t(size));
    }
};

std::mutex lastMappingLock;
std::shared_ptr<Mapping> lastMapping;

// The map of the file open as `fd`, covering at least `needed` bytes: the last one made when it is of
// the same file and large enough, else a new one of the file as it is now (null when it cannot be).
std::shared_ptr<Mapping> mappingOf(int fd, sqlite3_int64 needed) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_size <= 0)
        return nullptr;
    const std::lock_guard<std::mutex> lock(lastMappingLock);
    if (lastMapping && lastMapping->device == status.st_dev && lastMapping->inode == status.st_ino &&
        lastMapping->size >= needed && lastMapping->size <= status.st_size)
        return lastMapping;
    void* data = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED)
        return nullptr;  // SQLite reads the pages instead
    auto mapping = std::make_shared<Mapping>();
    mapping->device = status.st_dev;
    mapping->inode = status.st_ino;
    mapping->data = static_cast<char*>(data);
    mapping->size = status.st_size;
    lastMapping = mapping;
    return mapping;
}

// Our part of an open file; SQLite's own file follows it in the same block.
struct MappedFile {
    sqlite3_file base;
    int fd;                        // our own descriptor of the main database file; -1 otherwise
    std::shared_ptr<Mapping> map;  // what pages are handed out from
    bool wanted;                   // the connection asked for mapped pages (mmap_size > 0)
    int pagesOut;                  // pages handed to SQLite and not yet given back
};

constexpr size_t kRealOffset = (sizeof(MappedFile) + 15) / 16 * 16;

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
    f->map.reset();
}

int xClose(sqlite3_file* file) {
    MappedFile* f = mapped(file);
    if (f->fd >= 0)
        ::close(f->fd);
    f->map.~shared_ptr();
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
    if (op == SQLITE_FCNTL_MMAP_SIZE && f->fd >= 0) {
        // The map is ours, of the whole file; SQLite's own stays off.
        auto* limit = static_cast<sqlite3_int64*>(argument);
        const sqlite3_int64 asked = *limit;
        *limit = f->wanted && f->map ? f->map->size : 0;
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
    if (!f->wanted || f->fd < 0)
        return SQLITE_OK;
    // The file may have grown since it was mapped; it is mapped again while no page is out.
    if ((!f->map || offset + amount > f->map->size) && f->pagesOut == 0)
        f->map = mappingOf(f->fd, offset + amount);
    if (f->map && offset + amount <= f->map->size) {
        *out = f->map->data + offset;
        ++f->pagesOut;
    }
    return SQLITE_OK;
}

int xUnfetch(sqlite3_file* file, sqlite3_int64, void* page) {
    MappedFile* f = mapped(file);
    if (page)
        --f->pagesOut;
    else if (f->pagesOut == 0)
        unmap(f);  // SQLite saw the file change: the next page maps it afresh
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
    MappedFile* f = mapped(file);
    f->base.pMethods = nullptr;
    f->fd = -1;
    new (&f->map) std::shared_ptr<Mapping>();
    f->wanted = false;
    f->pagesOut = 0;
    sqlite3_vfs* unix = realVfs();
    sqlite3_file* inner = real(file);
    inner->pMethods = nullptr;
    const int rc = unix->xOpen(unix, name, inner, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (inner->pMethods)
            inner->pMethods->xClose(inner);
        f->map.~shared_ptr();
        return rc;
    }
    if ((flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READONLY) && name)
        f->fd = ::open(name, O_RDONLY | O_CLOEXEC);
    f->base.pMethods = &kMethods;
    return SQLITE_OK;
}

}  // namespace

const char* sqliteMappedReaderName() {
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
