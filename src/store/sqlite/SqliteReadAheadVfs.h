// SPDX-License-Identifier: GPL-3.0-or-later
// An SQLite VFS (file layer) for read-only connections that read a database file from first to last.
#pragma once

namespace maaref {

// Registers, once, a file layer over SQLite's own that hands a read-only connection its pages in
// place from large buffers of its own, each filled by one read of the file (up to 256 kB where the
// reading goes on from the last buffer's end, 64 kB where it jumps), and returns its name for
// sqlite3_open_v2. A scan of a table then reads the file the way the kernel reads fastest, the
// first time as fast as the next, and none of the file's pages stay counted in the process: only
// the connection's few buffers do, and they go with it. The connection must ask for pages in place
// (PRAGMA mmap_size > 0). Only connections that never write may use it; SQLite still takes its
// locks through its own layer. Null when SQLite's own layer is missing.
const char* sqliteReadAheadVfsName();

}  // namespace maaref
