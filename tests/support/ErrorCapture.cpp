// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorCapture.h"

#include "Exception.h"

namespace fixture {

QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const maaref::Exception& e) {
        return e.message();
    }
    // Reached only when the action returns normally, so an empty text means nothing was thrown.
    return {};
}

}  // namespace fixture
