// SPDX-License-Identifier: GPL-3.0-or-later
// A way for read-only SQLite connections to read a database file of any size through one memory map.
#pragma once

namespace maaref {

// SQLite maps at most the first 2 GB of a file (as built by the distribution); past that, every
// page is copied in by a read. This registers, once, a file layer over SQLite's own that maps the
// whole file and hands SQLite pages in place, and returns its name for sqlite3_open_v2. Only
// connections that never write may use it; SQLite still takes its locks through its own layer.
const char* sqliteMappedReaderName();

}  // namespace maaref
