// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoticeLink.h"

namespace fixture {

// Each override appends one fixed word to notices, so a test can compare the whole order of calls
// as one string list.
void NoticeLink::activeChanged() {
    notices << QStringLiteral("active");
}

void NoticeLink::dataSetChanged() {
    notices << QStringLiteral("refresh");
}

// The distance is written as given, sign included: -3 gives "scroll -3".
void NoticeLink::dataSetScrolled(qint64 distance) {
    notices << QStringLiteral("scroll %1").arg(distance);
}

void NoticeLink::recordChanged(int field) {
    notices << QStringLiteral("record %1").arg(field);
}

void NoticeLink::editingChanged() {
    notices << QStringLiteral("state");
}

}  // namespace fixture
