// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuietStderr.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>

namespace maaref {

QuietStderr::QuietStderr() {
    // Buffered text meant for the real stderr is written out before the descriptor is swapped.
    std::fflush(stderr);
    const UniqueFd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    // Without /dev/null nothing is redirected and saved_ stays empty, so the destructor restores
    // nothing.
    if (!null)
        return;
    saved_ = UniqueFd(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0));
    // If dup2 fails, stderr is unchanged, so the saved copy is closed and not restored later.
    if (saved_ && ::dup2(null.get(), STDERR_FILENO) < 0)
        saved_.reset();
}

QuietStderr::~QuietStderr() {
    if (!saved_)
        return;
    std::fflush(stderr);
    ::dup2(saved_.get(), STDERR_FILENO);
}

}  // namespace maaref
