// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShellOpen.h"

#include "ProcessHook.h"

#include <QDesktopServices>

namespace maaref {

void ShellOpen::setHook(Hook newHook) {
    ProcessHook<ShellOpen>::set(std::move(newHook));
}

QUrl ShellOpen::webAddress(const QString& address) {
    // Without a working folder a bare name is never taken for a local file.
    return QUrl::fromUserInput(address.trimmed());
}

void ShellOpen::open(const QString& address) {
    const QUrl url = webAddress(address);
    if (const Hook& hook = ProcessHook<ShellOpen>::current()) {
        hook(url);
        return;
    }
    // The desktop's own way to open an address (its portal, or xdg-open started on its own) picks
    // the user's browser; the program neither waits for it nor looks at the result: a missing
    // opener just means nothing opens.
    QDesktopServices::openUrl(url);
}

}  // namespace maaref
