// SPDX-License-Identifier: GPL-3.0-or-later
// The store as the window wires it, and the edits the fault writer process posts, for the fault tests.
#pragma once

#include "StoreWiring.h"

#include <QString>

namespace fixture::faults {

// The store wired as the window wires it, opened on oloom.mdb of the current folder by the loaded
// pass; throws when the file cannot be opened.
struct Store : fixture::StoreWiring {
    Store() { open(); }

    void edit(const char* name, const QString& value) {
        table.Edit();
        table.setFieldText(field(name), value);
    }
};

// The writer's edits are numbered. Edit n either adds a record titled "new <n>" or changes the
// answer of one of the first kEditedRecords records (titled t1, t2, ...); either way the answer
// becomes valueFor(n), so a torn write shows as a value that is not valueFor of its number.
constexpr int kEditedRecords = 10;
inline bool addsRecord(qint64 n) {
    return n % 5 == 4;
}
inline int editedPosition(qint64 n) {
    return int(n % kEditedRecords);
}
inline QString editedTitle(qint64 n) {
    return QStringLiteral("t%1").arg(editedPosition(n) + 1);
}
inline QString addedTitle(qint64 n) {
    return QStringLiteral("new %1").arg(n);
}

inline QString valueFor(qint64 n, int letters) {
    static const QString alphabet = QStringLiteral("ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی ");
    QString value = QString::number(n) + u':';
    value.reserve(value.size() + letters);
    for (int i = 0; i < letters; ++i) value += alphabet.at(int((n + i) % alphabet.size()));
    return value;
}

// The number valueFor put at the start of `value`, or -1.
inline qint64 numberOf(const QString& value) {
    bool ok = false;
    const qint64 n = value.section(u':', 0, 0).toLongLong(&ok);
    return ok ? n : -1;
}

}  // namespace fixture::faults
