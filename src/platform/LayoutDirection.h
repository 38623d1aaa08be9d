// Tells whether the window is laid out right to left, which follows the user's locale.
#pragma once

#include <Qt>

namespace maaref {

// Right to left only when the user's locale writes right to left (Persian, Arabic, Hebrew, ...).
// The locale is Qt's system locale: LC_ALL, else LC_MESSAGES, else LANG, where the first entry of
// LANGUAGE wins when it names another language; "C" and "POSIX" are left to right.
Qt::LayoutDirection windowLayoutDirection();

}  // namespace maaref
