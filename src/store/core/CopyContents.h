// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of one open file written whole into another: the backup of an Access file before its
// first change, the working copy a copy into an Access file writes in.
#pragma once

namespace maaref {

// Reads the open file `from` from its start to its end (by offset, so its position is left alone)
// and writes every byte to the open file `to`, trying again when a call is interrupted; the error
// number, 0 when done (ENOSPC when a write takes nothing). Flushes nothing.
int copyContents(int from, int to);

}  // namespace maaref
