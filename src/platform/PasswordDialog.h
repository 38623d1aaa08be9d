// SPDX-License-Identifier: GPL-3.0-or-later
// The small dialog that asks for the password of a database server, with a hook through which
// tests answer it instead of a user.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace maaref {

struct PasswordRequest {
    QString server;  // "PostgreSQL server host:port, database name"
    QString user;
};

class PasswordDialog {
public:
    using Hook = std::function<std::optional<QString>(const PasswordRequest&)>;

    // Asks modally; nothing when the user cancels. The typed text is never shown (only dots).
    static std::optional<QString> ask(const PasswordRequest& request);
    // Installs a hook that answers every request; an empty hook restores the real dialog.
    static void setHook(Hook hook);
    // Makes this dialog the store's password prompt (ServerLogin).
    static void install();
};

}  // namespace maaref
