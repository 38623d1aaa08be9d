// A fault injector preloaded into a program under test (LD_PRELOAD): the process kills itself
// at its KILL_AT_WRITE-th write to a file (standard input, output and error do not count),
// after writing only the first half of that write's bytes, as a power cut would leave them.
#include <dlfcn.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using Write = ssize_t (*)(int, const void*, size_t);
using PositionalWrite = ssize_t (*)(int, const void*, size_t, off_t);

long writes = 0;

Write realWrite() {
    return reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
}

PositionalWrite realPositional(const char* name) {
    return reinterpret_cast<PositionalWrite>(dlsym(RTLD_NEXT, name));
}

void before(int fd, const void* data, size_t size, off_t offset, bool positional) {
    const char* target = std::getenv("KILL_AT_WRITE");
    if (fd <= 2 || !target || ++writes != std::atol(target))
        return;
    if (size > 1) {
        if (positional)
            realPositional("pwrite64")(fd, data, size / 2, offset);
        else
            realWrite()(fd, data, size / 2);
    }
    raise(SIGKILL);
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
    before(fd, data, size, 0, false);
    return realWrite()(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    before(fd, data, size, offset, true);
    return realPositional("pwrite")(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
    before(fd, data, size, offset, true);
    return realPositional("pwrite64")(fd, data, size, offset);
}
}
