// SPDX-License-Identifier: GPL-3.0-or-later
// Hands an address to the desktop, which opens it with the user's default program.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace maaref {

class ShellOpen {
public:
    using Hook = std::function<void(const QUrl&)>;

    // One request to open `address`; a host name without a scheme opens as a web site. Whether the
    // desktop manages to open it is its own affair: nothing is reported or retried.
    static void open(const QString& address);
    // The web address the desktop is given for `address`: "maaref.example.org" gives
    // "http://maaref.example.org".
    static QUrl webAddress(const QString& address);
    // Installs a hook that receives every request instead of the desktop; an empty hook restores it.
    static void setHook(Hook hook);
};

}  // namespace maaref
