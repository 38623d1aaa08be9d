// SPDX-License-Identifier: GPL-3.0-or-later
// bench_jet_post <file.mdb> [--runs N]: posts of an edited answer to a copy of an Access (Jet 4)
// file, each written all or nothing through its journal (three flushes to disk per post: the
// journal, the file, the journal marked as done).
// The first post, which also makes the copy of the file as it was, is reported apart.
#include "Exception.h"
#include "JetDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace maaref;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_jet_post <file.mdb> [--runs N]\n");
        return 2;
    }
    const int runs = args.contains(u"--runs"_qs) ? args.value(args.indexOf(u"--runs"_qs) + 1).toInt() : 200;
    QTemporaryDir folder;
    const QString path = folder.filePath(u"oloom.mdb"_qs);
    if (!QFile::copy(args.at(1), path) ||
        !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(args.at(1)));
        return 1;
    }
    try {
        QElapsedTimer opening;
        opening.start();
        const auto table = openJetDatabase(path)->openTable(u"Table1"_qs);
        const std::vector<RowKey> keys = table->selectKeys(nullptr);
        const double openMs = double(opening.nsecsElapsed()) / 1e6;
        int answer = 0;
        for (int i = 0; i < table->columns().size(); ++i)
            if (table->columns().at(i).name.compare(u"pasokh"_qs, Qt::CaseInsensitive) == 0)
                answer = i;
        QVector<bool> changed(table->columns().size(), false);
        changed[answer] = true;
        std::vector<double> ms;
        double first = 0;
        double openAndPost = 0;  // from the open to the first post written
        for (int run = 0; run <= runs; ++run) {
            const RowKey key = keys.at(size_t(run) * 7919 % keys.size());
            const RecordValues original = table->fetch(key);
            RecordValues values = original;
            // An edit as a user makes it: a few words more, or a few less.
            const QString text = original.at(answer).toString();
            values[answer] = run % 2 ? text + u" و این جمله افزوده شد"_qs
                                     : text.left(std::max<qsizetype>(text.size() - 20, 0));
            QElapsedTimer timer;
            timer.start();
            table->update(key, original, values, changed);
            const double elapsed = double(timer.nsecsElapsed()) / 1e6;
            if (run == 0) {
                first = elapsed;
                openAndPost = double(opening.nsecsElapsed()) / 1e6;
            } else
                ms.push_back(elapsed);
        }
        std::sort(ms.begin(), ms.end());
        const QStorageInfo storage(folder.path());
        std::printf("file system: %s (%s)\n", storage.fileSystemType().constData(),
                    qPrintable(storage.device()));
        std::printf("open (the table's rows listed): %.1f ms\n", openMs);
        std::printf("first post (with the copy of the file): %.1f ms\n", first);
        std::printf("open + first post: %.1f ms\n", openAndPost);
        std::printf("post of an edited answer, %zu runs: median %.2f ms, 90%% %.2f ms, max %.2f ms\n",
                    ms.size(), ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back());
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
