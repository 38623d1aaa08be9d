// SPDX-License-Identifier: GPL-3.0-or-later
// A second program for the fault tests: posts numbered edits through the store until it is killed,
// or holds a write lock on the database until told to let go. Runs in the folder of oloom.mdb.
//   fault_writer posts <first> <count|0 for no end> <letters> [pause]
//   fault_writer lock <immediate|exclusive>
// It reports on standard output, one line each: "posting <n>" just before a post, "posted <n>
// <ms>" as soon as the post returned; "locked" once the lock is held, "released" after.
#include "Exception.h"
#include "FaultFixture.h"
#include "OtherProgram.h"

#include <QElapsedTimer>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

int posts(qint64 first, qint64 count, int letters, bool pause) {
    using namespace fixture::faults;
    Store store;
    for (qint64 n = first; count == 0 || n < first + count; ++n) {
        if (addsRecord(n)) {
            store.table.Append();
            store.table.setFieldText(store.field("kholase"), addedTitle(n));
            store.table.setFieldText(store.field("pasokh"), valueFor(n, letters));
        } else {
            store.table.setRecNo(editedPosition(n));
            store.edit("pasokh", valueFor(n, letters));
        }
        say(QStringLiteral("posting %1").arg(n));
        QElapsedTimer timer;
        timer.start();
        store.table.Post();
        say(QStringLiteral("posted %1 %2").arg(n).arg(timer.elapsed()));
    }
    if (pause) {
        std::string line;
        std::getline(std::cin, line);  // waits here until killed
    }
    return 0;
}

int lock(const std::string& kind) {
    using fixture::OtherProgram;
    std::optional<OtherProgram> db;
    try {
        db.emplace(QStringLiteral("oloom.mdb"), OtherProgram::Open::ExistingOnly);
        db->exec(kind == "exclusive" ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
        db->exec(QStringLiteral("UPDATE Table1 SET pasokh = 'theirs' WHERE kholase = 't5'"));
    } catch (const std::runtime_error&) {
        return 2;
    }
    say(QStringLiteral("locked"));
    std::string line;
    std::getline(std::cin, line);
    bool ended = true;
    try {
        db->exec(line == "commit" ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    } catch (const std::runtime_error&) {
        ended = false;
    }
    say(QStringLiteral("released"));
    return ended ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "posts" && argc >= 5)
            return posts(std::stoll(argv[2]), std::stoll(argv[3]), std::stoi(argv[4]),
                         argc > 5 && std::string(argv[5]) == "pause");
        if (mode == "lock" && argc == 3)
            return lock(argv[2]);
    } catch (const maaref::Exception& e) {
        say(QStringLiteral("error %1").arg(e.message()));
        return 2;
    }
    std::fputs("usage: fault_writer posts <first> <count> <letters> [pause] | lock <immediate|exclusive>\n",
               stderr);
    return 2;
}
