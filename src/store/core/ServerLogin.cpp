// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerLogin.h"

namespace maaref {

namespace {
PasswordPrompt& installed() {
    // A function-local static that stays empty until setPrompt installs one.
    static PasswordPrompt prompt;
    return prompt;
}
}  // namespace

bool isServerUri(const QString& text) {
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

void ServerLogin::setPrompt(PasswordPrompt prompt) {
    installed() = std::move(prompt);
}

const PasswordPrompt& ServerLogin::prompt() {
    return installed();
}

}  // namespace maaref
