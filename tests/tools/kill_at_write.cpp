// SPDX-License-Identifier: GPL-3.0-or-later
// A fault injector preloaded into a program under test (LD_PRELOAD). Standard input, output and
// error never count.
//
// KILL_AT_WRITE=N: the process kills itself at its N-th write to a file, after writing only the
// first half of that write's bytes. The kernel keeps what was written, flushed or not.
//
// POWER_CUT_AT=N (and POWER_CUT_SEED): the machine stops at the N-th step of the process's writing:
// its writes and truncations of files, its flushes (fsync, fdatasync) and its changes of names
// (creating, linking, renaming, removing a file). Before that step happens, every file it wrote is put back
// to what a disk could hold after such a stop: what was flushed, plus a random choice of the
// writes made since the file was last flushed; a folder's names as they were when the folder was
// last flushed, plus a random number of the later changes, in order. Then the process is killed.
// Copies made with sendfile (as Qt copies files) become reads and writes here, so they count too;
// cloning a file (FICLONE) is refused, so that the copy falls back to them. With POWER_CUT_COUNT
// (below), the count of steps is written down at the end.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using Write = ssize_t (*)(int, const void*, size_t);
using PositionalWrite = ssize_t (*)(int, const void*, size_t, off_t);
using PositionalRead = ssize_t (*)(int, void*, size_t, off_t);
using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);
using Truncate = int (*)(int, off_t);
using Sync = int (*)(int);
using Rename = int (*)(const char*, const char*);
using RenameAt = int (*)(int, const char*, int, const char*);
using RenameAt2 = int (*)(int, const char*, int, const char*, unsigned int);
using Unlink = int (*)(const char*);
using UnlinkAt = int (*)(int, const char*, int);
using Ioctl = int (*)(int, unsigned long, void*);
using LinkAt = int (*)(int, const char*, int, const char*, int);

// ---- KILL_AT_WRITE

long writes = 0;

void killAtWrite(int fd, const void* data, size_t size, off_t offset, bool positional) {
    const char* target = std::getenv("KILL_AT_WRITE");
    if (fd <= 2 || !target || ++writes != std::atol(target))
        return;
    if (size > 1) {
        if (positional)
            real<PositionalWrite>("pwrite64")(fd, data, size / 2, offset);
        else
            real<Write>("write")(fd, data, size / 2);
    }
    raise(SIGKILL);
}

// ---- POWER_CUT_AT

using Inode = std::pair<dev_t, ino_t>;

struct DataStep {
    bool truncation = false;
    off_t offset = 0;      // a write's place, or a truncation's new size
    std::string before;    // the bytes the write covered within the old size, or those cut off
    std::string after;     // the bytes written
    off_t sizeBefore = 0;  // the file's size before the step
};

struct FileState {
    std::string path;
    std::vector<DataStep> unflushed;
};

struct NameStep {
    enum Kind { Create, RenameTo, Remove } kind;
    std::string folder;  // where the change lies (both names of a rename are in one folder here)
    std::string from;    // a rename's old name
    std::string path;    // the name created, removed, or renamed to
    bool replaced = false;
    std::string content;  // a removed or replaced file's bytes
    Inode inode{};        // the removed or replaced file
};

std::map<Inode, FileState>& files() {
    static std::map<Inode, FileState> all;
    return all;
}
std::vector<NameStep>& names() {
    static std::vector<NameStep> all;
    return all;
}
long steps = 0;
bool cutting = false;

bool powerCutArmed() {
    return std::getenv("POWER_CUT_AT") != nullptr && !cutting;
}

std::string pathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string absolute(int dirfd, const char* path) {
    if (path[0] == '/')
        return path;
    if (dirfd != AT_FDCWD)
        return pathOf(dirfd) + "/" + path;
    char here[4096];
    return std::string(getcwd(here, sizeof here) ? here : ".") + "/" + path;
}

std::string contentOf(const std::string& path) {
    std::string bytes;
    const int fd = real<Open>("open")(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    off_t at = 0;
    for (ssize_t n; (n = real<PositionalRead>("pread64")(fd, buffer, sizeof buffer, at)) > 0; at += n)
        bytes.append(buffer, size_t(n));
    close(fd);
    return bytes;
}

std::string rangeOf(const std::string& path, off_t offset, size_t size) {
    std::string bytes(size, '\0');
    const int fd = real<Open>("open")(path.c_str(), O_RDONLY | O_CLOEXEC);
    size_t done = 0;
    for (ssize_t n; fd >= 0 && done < size &&
                    (n = real<PositionalRead>("pread64")(fd, bytes.data() + done, size - done,
                                                         offset + off_t(done))) > 0;)
        done += size_t(n);
    if (fd >= 0)
        close(fd);
    bytes.resize(done);
    return bytes;
}

void writeAllTo(int fd, const std::string& bytes, off_t at) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            real<PositionalWrite>("pwrite64")(fd, bytes.data() + done, bytes.size() - done, at + off_t(done));
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

void recreate(const std::string& path, const std::string& content) {
    const int fd = real<Open>("open")(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeAllTo(fd, content, 0);
    close(fd);
}

// Puts every file as the stopped machine could leave it, then stops.
void cut() {
    cutting = true;
    std::mt19937_64 random(
        std::strtoull(std::getenv("POWER_CUT_SEED") ? std::getenv("POWER_CUT_SEED") : "1", nullptr, 10) *
            1000003u +
        std::uint64_t(steps));
    // Names: the changes since each folder was flushed, a random number of them kept in order; the
    // others undone, last first.
    std::vector<NameStep>& pending = names();
    const size_t kept = pending.empty() ? 0 : size_t(random() % (pending.size() + 1));
    for (size_t i = pending.size(); i-- > kept;) {
        const NameStep& step = pending[i];
        if (step.kind == NameStep::Create) {
            real<Unlink>("unlink")(step.path.c_str());
            for (auto& [inode, file] : files())
                if (file.path == step.path)
                    file.path.clear();
        } else if (step.kind == NameStep::RenameTo) {
            real<Rename>("rename")(step.path.c_str(), step.from.c_str());
            for (auto& [inode, file] : files())
                if (file.path == step.path)
                    file.path = step.from;
            if (step.replaced) {
                recreate(step.path, step.content);
                files()[step.inode].path = step.path;
            }
        } else {
            recreate(step.path, step.content);
            files()[step.inode].path = step.path;
        }
    }
    // Data: each file back to what was flushed, then a random choice of the later writes again.
    for (auto& [inode, file] : files()) {
        if (file.path.empty() || file.unflushed.empty())
            continue;
        const int fd = real<Open>("open")(file.path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        for (size_t i = file.unflushed.size(); i-- > 0;) {
            const DataStep& step = file.unflushed[i];
            if (step.truncation) {
                if (step.offset < step.sizeBefore)
                    writeAllTo(fd, step.before, step.offset);
                else
                    real<Truncate>("ftruncate64")(fd, step.sizeBefore);
            } else {
                writeAllTo(fd, step.before, step.offset);
                if (step.offset + off_t(step.after.size()) > step.sizeBefore)
                    real<Truncate>("ftruncate64")(fd, step.sizeBefore);
            }
        }
        for (const DataStep& step : file.unflushed) {
            if (random() % 2 == 0)
                continue;
            if (step.truncation)
                real<Truncate>("ftruncate64")(fd, step.offset);
            else
                writeAllTo(fd, step.after, step.offset);
        }
        close(fd);
    }
    raise(SIGKILL);
}

// POWER_CUT_COUNT=path: the number of steps taken is written there when the process ends (with
// POWER_CUT_AT=0, to learn how many steps a run has without stopping it).
struct StepCount {
    ~StepCount() {
        if (const char* path = std::getenv("POWER_CUT_COUNT")) {
            const std::string count = std::to_string(steps) + "\n";
            const int fd = real<Open>("open")(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd >= 0) {
                real<Write>("write")(fd, count.data(), count.size());
                close(fd);
            }
        }
    }
} stepCount;

// One step of the process's writing: the machine stops before it when it is the chosen one.
void step() {
    if (!powerCutArmed())
        return;
    if (++steps == std::atol(std::getenv("POWER_CUT_AT")))
        cut();
}

bool regularFile(int fd, Inode* inode) {
    struct stat info;
    if (fd <= 2 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    *inode = {info.st_dev, info.st_ino};
    return true;
}

FileState& stateOf(int fd, const Inode& inode) {
    FileState& file = files()[inode];
    if (file.path.empty())
        file.path = pathOf(fd);
    return file;
}

// Records a write of `size` bytes at `offset` (the current place when not positional).
void recordWrite(int fd, const void* data, size_t size, off_t offset, bool positional) {
    Inode inode;
    if (!powerCutArmed() || !regularFile(fd, &inode))
        return;
    step();
    struct stat info;
    fstat(fd, &info);
    if (!positional)
        offset = (fcntl(fd, F_GETFL) & O_APPEND) ? info.st_size : lseek(fd, 0, SEEK_CUR);
    DataStep change;
    change.offset = offset;
    change.sizeBefore = info.st_size;
    change.after.assign(static_cast<const char*>(data), size);
    FileState& file = stateOf(fd, inode);
    if (offset < info.st_size)
        change.before = rangeOf(file.path, offset, std::min(size, size_t(info.st_size - offset)));
    file.unflushed.push_back(std::move(change));
}

void recordTruncation(int fd, off_t length) {
    Inode inode;
    if (!powerCutArmed() || !regularFile(fd, &inode))
        return;
    step();
    struct stat info;
    fstat(fd, &info);
    DataStep change;
    change.truncation = true;
    change.offset = length;
    change.sizeBefore = info.st_size;
    FileState& file = stateOf(fd, inode);
    if (length < info.st_size)
        change.before = rangeOf(file.path, length, size_t(info.st_size - length));
    file.unflushed.push_back(std::move(change));
}

void recordFlush(int fd) {
    if (!powerCutArmed() || fd <= 2)
        return;
    step();
}

void flushed(int fd) {
    if (!powerCutArmed() || fd <= 2)
        return;
    struct stat info;
    if (fstat(fd, &info) != 0)
        return;
    if (S_ISDIR(info.st_mode)) {
        const std::string folder = pathOf(fd);
        std::vector<NameStep>& pending = names();
        for (size_t i = pending.size(); i-- > 0;)
            if (pending[i].folder == folder)
                pending.erase(pending.begin() + long(i));
    } else if (S_ISREG(info.st_mode)) {
        files()[{info.st_dev, info.st_ino}].unflushed.clear();
    }
}

// Before a file is opened: whether this open creates it, and what O_TRUNC would cut off.
struct Opening {
    bool creates = false;
    bool truncates = false;
    std::string path;
};

Opening beforeOpen(int dirfd, const char* path, int flags) {
    Opening opening;
    if (!powerCutArmed() || !(flags & (O_CREAT | O_TRUNC)))
        return opening;
    opening.path = absolute(dirfd, path);
    struct stat info;
    const bool exists = stat(opening.path.c_str(), &info) == 0;
    opening.creates = (flags & O_CREAT) && !exists;
    opening.truncates = (flags & O_TRUNC) && exists && S_ISREG(info.st_mode) && info.st_size > 0;
    if (opening.creates || opening.truncates)
        step();
    return opening;
}

void afterOpen(int fd, const Opening& opening) {
    if (fd >= 0 && opening.creates)
        names().push_back({NameStep::Create, folderOf(opening.path), {}, opening.path, false, {}, {}});
}

void beforeRename(const std::string& from, const std::string& to) {
    if (!powerCutArmed())
        return;
    step();
    NameStep change{NameStep::RenameTo, folderOf(to), from, to, false, {}, {}};
    struct stat info;
    if (stat(to.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        change.replaced = true;
        change.content = contentOf(to);
        change.inode = {info.st_dev, info.st_ino};
    }
    names().push_back(std::move(change));
}

void afterRename(const std::string& from, const std::string& to) {
    for (auto& [inode, file] : files())
        if (file.path == from)
            file.path = to;
}

void beforeRemove(const std::string& path) {
    if (!powerCutArmed())
        return;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    step();
    names().push_back(
        {NameStep::Remove, folderOf(path), {}, path, false, contentOf(path), {info.st_dev, info.st_ino}});
}

void afterRemove(const std::string& path) {
    for (auto& [inode, file] : files())
        if (file.path == path)
            file.path.clear();
}

int openFile(int dirfd, const char* path, int flags, mode_t mode, bool at, const char* name) {
    const Opening opening = beforeOpen(dirfd, path, flags);
    DataStep cutOff;
    if (opening.truncates) {
        cutOff.truncation = true;
        cutOff.before = contentOf(opening.path);
        cutOff.sizeBefore = off_t(cutOff.before.size());
    }
    const int fd = at ? real<OpenAt>(name)(dirfd, path, flags, mode) : real<Open>(name)(path, flags, mode);
    afterOpen(fd, opening);
    Inode inode;
    if (fd >= 0 && opening.truncates && regularFile(fd, &inode))
        stateOf(fd, inode).unflushed.push_back(std::move(cutOff));
    return fd;
}

mode_t modeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
    killAtWrite(fd, data, size, 0, false);
    recordWrite(fd, data, size, 0, false);
    return real<Write>("write")(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    killAtWrite(fd, data, size, offset, true);
    recordWrite(fd, data, size, offset, true);
    return real<PositionalWrite>("pwrite")(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    killAtWrite(fd, data, size, offset, true);
    recordWrite(fd, data, size, offset, true);
    return real<PositionalWrite>("pwrite64")(fd, data, size, offset);
}

int ftruncate(int fd, off_t length) {
    recordTruncation(fd, length);
    return real<Truncate>("ftruncate")(fd, length);
}

int ftruncate64(int fd, off_t length) {
    recordTruncation(fd, length);
    return real<Truncate>("ftruncate64")(fd, length);
}

int fsync(int fd) {
    recordFlush(fd);
    const int result = real<Sync>("fsync")(fd);
    if (result == 0)
        flushed(fd);
    return result;
}

int fdatasync(int fd) {
    recordFlush(fd);
    const int result = real<Sync>("fdatasync")(fd);
    if (result == 0)
        flushed(fd);
    return result;
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openFile(AT_FDCWD, path, flags, mode, false, "open");
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openFile(AT_FDCWD, path, flags, mode, false, "open64");
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openFile(dirfd, path, flags, mode, true, "openat");
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openFile(dirfd, path, flags, mode, true, "openat64");
}

int rename(const char* from, const char* to) {
    const std::string a = absolute(AT_FDCWD, from);
    const std::string b = absolute(AT_FDCWD, to);
    beforeRename(a, b);
    const int result = real<Rename>("rename")(from, to);
    if (result == 0)
        afterRename(a, b);
    return result;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    const std::string a = absolute(fromDir, from);
    const std::string b = absolute(toDir, to);
    beforeRename(a, b);
    const int result = real<RenameAt>("renameat")(fromDir, from, toDir, to);
    if (result == 0)
        afterRename(a, b);
    return result;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    const std::string a = absolute(fromDir, from);
    const std::string b = absolute(toDir, to);
    beforeRename(a, b);
    const int result = real<RenameAt2>("renameat2")(fromDir, from, toDir, to, flags);
    if (result == 0)
        afterRename(a, b);
    return result;
}

int unlink(const char* path) {
    const std::string name = absolute(AT_FDCWD, path);
    beforeRemove(name);
    const int result = real<Unlink>("unlink")(path);
    if (result == 0)
        afterRemove(name);
    return result;
}

int unlinkat(int dirfd, const char* path, int flags) {
    const std::string name = absolute(dirfd, path);
    if (!(flags & AT_REMOVEDIR))
        beforeRemove(name);
    const int result = real<UnlinkAt>("unlinkat")(dirfd, path, flags);
    if (result == 0)
        afterRemove(name);
    return result;
}

// A name given to a file (Qt's copy writes an unnamed file, flushes it, then links it to its name).
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    const std::string name = absolute(toDir, to);
    if (powerCutArmed())
        step();
    const int result = real<LinkAt>("linkat")(fromDir, from, toDir, to, flags);
    struct stat info;
    if (result == 0 && powerCutArmed() && stat(name.c_str(), &info) == 0) {
        names().push_back({NameStep::Create, folderOf(name), {}, name, false, {}, {}});
        files()[{info.st_dev, info.st_ino}].path = name;
    }
    return result;
}

// A copy by sendfile, as reads and writes this injector sees.
ssize_t sendfile(int out, int in, off_t* offset, size_t count) {
    if (!powerCutArmed())
        return real<ssize_t (*)(int, int, off_t*, size_t)>("sendfile")(out, in, offset, count);
    char buffer[65536];
    const size_t size = std::min(count, sizeof buffer);
    const ssize_t n =
        offset ? real<PositionalRead>("pread64")(in, buffer, size, *offset) : read(in, buffer, size);
    if (n <= 0)
        return n;
    const ssize_t written = write(out, buffer, size_t(n));
    if (written > 0 && offset)
        *offset += written;
    else if (written >= 0 && written < n && !offset)
        lseek(in, off_t(written - n), SEEK_CUR);
    return written;
}

ssize_t sendfile64(int out, int in, off_t* offset, size_t count) {
    return sendfile(out, in, offset, count);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (request == FICLONE && powerCutArmed()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real<Ioctl>("ioctl")(fd, request, argument);
}
}
