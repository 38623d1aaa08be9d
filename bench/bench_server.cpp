// SPDX-License-Identifier: GPL-3.0-or-later
// bench_server <file.db> <postgresql URI> [--runs N]: the store on a PostgreSQL server beside the
// same rows in an SQLite file: open to the first screenful of records, Last, a post, the rare and
// the common word's search of the answers, and the process's memory.
#include "BenchCorpus.h"
#include "FilterExpression.h"
#include "Provider.h"
#include "ServerConnection.h"
#include "SqliteConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace maaref;

namespace {

// Calls the step once untimed so caches are warm, then times it `runs` times and returns the
// middle of the sorted times; with an even count it takes the upper one, e.g. four runs give index
// 2.
double medianMs(int runs, const std::function<void()>& step) {
    step();  // warm-up
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Finds the "VmRSS:" line, skips its six characters and takes the first number, so "VmRSS:   51234
// kB" gives 51234. It gives 0 if the file cannot be read or has no such line.
long rssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Never asks to stop and drops progress reports, so each search runs to its end and the timing is
// the whole scan.
struct Unstoppable : SearchControl {
    bool stopRequested() const override { return false; }
    void progress(qint64, qint64) override {}
};

// What the window does to show its first screen: open, the first part of the keys, the last key,
// the records of one screen.
void firstScreen(const std::function<std::unique_ptr<DatabaseConnection>()>& open) {
    // Each call opens a new connection, so the figure includes the open itself, and the connection
    // and table are released on return.
    auto connection = open();
    auto table = connection->openTable(QStringLiteral("Table1"));
    // Takes up to 1000 keys from the start and the last key, then fetches at most 25 records,
    // fewer if the table is smaller.
    const std::vector<RowKey> keys = table->keysAfter(std::nullopt, 1000);
    table->lastKey();
    for (size_t i = 0; i < std::min<size_t>(keys.size(), 25); ++i) table->fetch(keys[i]);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_server <file.db> <postgresql URI> [--runs N]\n");
        return 2;
    }
    const QString file = args.at(1);
    const QString uri = args.at(2);
    const int runs = args.contains(QStringLiteral("--runs"))
                         ? args.at(args.indexOf(QStringLiteral("--runs")) + 1).toInt()
                         : 5;

    // Both openers return the same connection type, so firstScreen and the figures below treat the
    // file and the server alike.
    const auto openFile = [&] { return std::unique_ptr<DatabaseConnection>(new SqliteConnection(file)); };
    const auto openServer = [&] { return openServerDatabase(uri); };
    const long rssBefore = rssKb();

    std::printf("%-44s %12s %12s\n", "figure (median of runs, ms)", "SQLite file", "server");
    std::printf("%-44s %12.2f %12.2f\n", "open to the first screen of records",
                medianMs(runs, [&] { firstScreen(openFile); }),
                medianMs(runs, [&] { firstScreen(openServer); }));

    // Kept open for the figures that follow, so from here on the open is no longer timed.
    auto fileConnection = openFile();
    auto fileTable = fileConnection->openTable(QStringLiteral("Table1"));
    auto serverConnection = openServer();
    auto serverTable = serverConnection->openTable(QStringLiteral("Table1"));
    const auto last = [](TableProvider& t) {
        // Starts from no key, so keysBefore yields the table's last 1000 keys, and up to 25 of
        // them are fetched as one screen.
        const std::vector<RowKey> keys = t.keysBefore(std::nullopt, 1000);
        for (size_t i = 0; i < std::min<size_t>(keys.size(), 25); ++i) t.fetch(keys[i]);
    };
    std::printf("%-44s %12.2f %12.2f\n", "Last (last part of the keys, one screen)",
                medianMs(runs, [&] { last(*fileTable); }), medianMs(runs, [&] { last(*serverTable); }));

    int n = 0;
    // `n` is shared by both stores and every call, including the warm-ups. With 5 runs the file
    // edits keys 500 to 505 and the server keys 506 to 511, and the cycle returns to 500 after 50
    // calls. Column 2 grows by one word each time its record comes round, and only that column is
    // marked as changed.
    const auto post = [&n](TableProvider& t) {
        const RowKey key = 500 + (n++ % 50);
        const RecordValues original = t.fetch(key);
        RecordValues values = original;
        values[2] = original.value(2).toString() + QStringLiteral(" ویرایش");
        QVector<bool> changed(values.size());
        changed[2] = true;
        t.update(key, original, values, changed);
    };
    std::printf("%-44s %12.2f %12.2f\n", "a post (read the record, save one field)",
                medianMs(runs, [&] { post(*fileTable); }), medianMs(runs, [&] { post(*serverTable); }));

    for (const auto& [label, word] : {std::pair{"search answers, rare word", bench::kRareWords[1]},
                                      std::pair{"search answers, common word", bench::kCommonWords[1]}}) {
        // The arg fills %1, so the filter reads pasokh like '%word%'. It is parsed against each
        // table's own columns.
        const QString expression = QStringLiteral("pasokh like '%%1%'").arg(QString::fromUtf8(word));
        size_t fileHits = 0, serverHits = 0;
        const auto searchIn = [&](TableProvider& t, size_t& hits) {
            const FilterExpression filter = FilterExpression::parse(expression, t.columns());
            Unstoppable control;
            // Each run overwrites the count, so the printed figure comes from the last run.
            hits = t.searchApart(filter)->run(control).size();
        };
        const double f = medianMs(runs, [&] { searchIn(*fileTable, fileHits); });
        const double s = medianMs(runs, [&] { searchIn(*serverTable, serverHits); });
        std::printf("%-44s %12.2f %12.2f   (%zu and %zu records)\n", label, f, s, fileHits, serverHits);
    }
    std::printf("%-44s %12ld kB (after all of the above, both stores open; %ld kB at start)\n",
                "resident memory of this process", rssKb(), rssBefore);
    return 0;
}
