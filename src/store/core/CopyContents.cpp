// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyContents.h"

#include <sys/types.h>
#include <unistd.h>
#include <QByteArray>
#include <cerrno>

namespace maaref {

int copyContents(int from, int to) {
    // One 1 MiB buffer is reused for every chunk.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (off_t at = 0;;) {
        // pread reads at offset `at`, so the position of `from` never moves. Writes go wherever
        // `to` currently stands.
        const ssize_t n = ::pread(from, buffer.data(), size_t(buffer.size()), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer.constData() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            // A write that takes zero bytes would repeat forever, so it is reported as ENOSPC.
            if (w <= 0)
                return w < 0 ? errno : ENOSPC;
            done += w;
        }
        at += n;
    }
}

}  // namespace maaref
