#include "ShellOpen.h"

#include "ProcessHook.h"

#include <QProcess>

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
    // The desktop's own opener picks the user's browser; it runs on its own, so the program neither
    // waits for it nor keeps a child process. A missing opener just means nothing opens.
    QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

}  // namespace maaref
