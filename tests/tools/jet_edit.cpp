// SPDX-License-Identifier: GPL-3.0-or-later
// A second program for the Jet write tests: makes changes to Table1 of a Jet file through the
// store's Jet provider, one after the other, and says "done" on standard output when they returned.
//   jet_edit FILE CHANGE[,CHANGE…] [TIMES]
// CHANGE: post, insert, delete; postlong (a long answer over several pages in place of a short
// one, the longest answer's pages freed); shrink (the longest answer made short, its pages freed);
// insertlong (a record with an answer over several pages).
// "open" makes no change: it only opens the table, which undoes a change left interrupted.
// TIMES (1 if not given) repeats the changes, each change a write of its own.
#include "Exception.h"
#include "JetDatabase.h"

#include <QCoreApplication>
#include <cstdio>

using namespace maaref;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return 2;
    const int times = argc == 4 ? QString::fromLatin1(argv[3]).toInt() : 1;
    QStringList changes;
    for (int n = 0; n < times; ++n) changes += QString::fromLatin1(argv[2]).split(QLatin1Char(','));
    try {
        const auto table =
            openJetDatabase(QString::fromLocal8Bit(argv[1]))->openTable(QStringLiteral("Table1"));
        for (const QString& what : changes) {
            QVector<bool> changed(table->columns().size(), false);
            if (what == QLatin1String("post")) {
                const RecordValues original = table->fetch(3);
                RecordValues values = original;
                values[1] = QStringLiteral("عنوان تازه");
                values[3] = QString(9000, QChar(0x0633));  // a chain of long-value pages
                changed[1] = changed[3] = true;
                table->update(3, original, values, changed);
            } else if (what == QLatin1String("insert")) {
                RecordValues values(table->columns().size());
                values[1] = QStringLiteral("پرسش تازه");
                values[3] = QString(3000, QChar(0x0645));
                changed[1] = changed[3] = true;
                table->insert(values, changed);
            } else if (what == QLatin1String("postlong") || what == QLatin1String("shrink")) {
                const RecordValues original = table->fetch(12);  // the answer of 40,000 characters
                RecordValues values = original;
                values[3] = QStringLiteral("پاسخ کوتاه");
                changed[3] = true;
                if (what == QLatin1String("postlong")) {
                    values[4] = QString(12000, QChar(0x0641));  // six pages of long values
                    changed[4] = true;
                }
                table->update(12, original, values, changed);
            } else if (what == QLatin1String("insertlong")) {
                RecordValues values(table->columns().size());
                values[1] = QStringLiteral("پرسش بلند");
                values[3] = QString(30000, QChar(0x0642));  // fifteen pages of long values
                changed[1] = changed[3] = true;
                table->insert(values, changed);
            } else if (what == QLatin1String("open")) {
                break;
            } else if (what == QLatin1String("delete")) {
                table->remove(12, table->fetch(12));  // the one with the long answer
            } else {
                return 2;
            }
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::puts("done");
    return 0;
}
