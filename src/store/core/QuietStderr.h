// SPDX-License-Identifier: GPL-3.0-or-later
// Silences the process's standard error while a chatty C library works (restored on scope exit).
#pragma once

#include "UniqueFd.h"

namespace maaref {

// libmdb reports damaged files by printing to stderr and returning null; we report them
// ourselves, so its messages are sent to /dev/null while this object lives. The redirection
// is process-wide: other threads' stderr output is lost meanwhile.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    UniqueFd saved_;  // the original stderr, or none when nothing was redirected
};

}  // namespace maaref
