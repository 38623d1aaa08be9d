// SPDX-License-Identifier: GPL-3.0-or-later
// Error capture: the text of the maaref::Exception a call throws.
#pragma once

#include <QString>
#include <functional>

namespace fixture {

// Runs `action` and returns the message of the maaref::Exception it throws; an empty text when it
// throws none. Other exceptions pass through.
QString errorOf(const std::function<void()>& action);

}  // namespace fixture
