// SPDX-License-Identifier: GPL-3.0-or-later
// A database on a server, named by a libpq URI instead of a file, and the password it may ask for.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace maaref {

// True for "postgresql://…" and "postgres://…" (the URI forms of a libpq connection string).
bool isServerUri(const QString& text);

// Asks the user for a password the server wants and libpq found nowhere (~/.pgpass, PGPASSWORD,
// a service file). `server` names the server and database, `user` the role. Nothing when the user
// declines. The answer is kept only in memory for as long as the connection lives.
using PasswordPrompt = std::function<std::optional<QString>(const QString& server, const QString& user)>;

class ServerLogin {
public:
    // Installs the prompt (the window's dialog); an empty one means nobody can be asked.
    static void setPrompt(PasswordPrompt prompt);
    static const PasswordPrompt& prompt();
};

}  // namespace maaref
