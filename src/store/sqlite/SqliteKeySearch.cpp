// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqliteKeySearch.h"

#include "RangeRunner.h"
#include "SqliteDatabase.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>

namespace maaref {
namespace {

// Below this many rows one thread reads the table before a second one has started.
constexpr qint64 kRowsPerThread = 20000;
// Ranges per thread: enough that a thread that finishes early takes over the rest, and that
// the progress moves in small steps.
constexpr int kRangesPerThread = 32;
// Rows between two looks at whether the search is still wanted.
constexpr int kRowsBetweenStopChecks = 256;
// Pages in place for the whole file (the size SQLite would map; nothing is mapped).
constexpr qint64 kMapBytes = qint64(1) << 40;

}  // namespace

SqliteKeySearch::SqliteKeySearch(QString path, QString table, QString tableName, QString column,
                                 FilterExpression filter)
    : path_(std::move(path)),
      table_(std::move(table)),
      tableName_(std::move(tableName)),
      column_(std::move(column)),
      filter_(std::move(filter)) {}

int SqliteKeySearch::threadsFor(qint64 rows) {
    const int cores = std::max(1, QThread::idealThreadCount());
    return int(std::clamp<qint64>(rows / kRowsPerThread, 1, cores));
}

std::unique_ptr<SqliteDatabase> SqliteKeySearch::openReader() const {
    auto db = std::make_unique<SqliteDatabase>(path_, SqliteDatabase::Access::ReadOnlyScan);
    // Pages read in place from the read-ahead buffers rather than copied once more into SQLite's
    // cache: a text that spans many pages (and the pages a later column's reading must pass) costs
    // a fraction of reading them.
    SqliteStatement map(*db, QStringLiteral("PRAGMA mmap_size = %1").arg(kMapBytes));
    map.step(QCoreApplication::translate("SqliteKeySearch", "cannot read the records of %1").arg(tableName_));
    return db;
}

std::vector<RowKey> SqliteKeySearch::run(SearchControl& control) {
    const QString what =
        QCoreApplication::translate("SqliteKeySearch", "cannot read the records of %1").arg(tableName_);
    auto first = openReader();
    qint64 low = 0;
    qint64 high = 0;
    {
        // Each end by a look down one side of the tree; both in one aggregate would read every row.
        SqliteStatement range(
            *first,
            QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(table_));
        if (!range.step(what) || sqlite3_column_type(range.handle(), 0) == SQLITE_NULL)
            return {};
        low = sqlite3_column_int64(range.handle(), 0);
        high = sqlite3_column_int64(range.handle(), 1);
    }
    // Rowids need not be dense; their span stands in for the row count, which only a full read
    // of the table would tell.
    const auto span = static_cast<unsigned __int128>(quint64(high) - quint64(low)) + 1;
    const qint64 rowsGuess = span > quint64(std::numeric_limits<qint64>::max())
                                 ? std::numeric_limits<qint64>::max()
                                 : qint64(span);
    const int threads = threadsFor(rowsGuess);
    const int ranges = int(std::min<unsigned __int128>(span, unsigned(threads * kRangesPerThread)));
    const auto rangeStart = [&](int r) {
        return qint64(quint64(low) + quint64(span * unsigned(r) / unsigned(ranges)));
    };

    std::vector<std::vector<RowKey>> found(static_cast<size_t>(ranges));
    std::atomic<int> rangesDone{0};
    const TextMatcher& matcher = filter_.matcher();
    const QString sql =
        QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid")
            .arg(column_, table_);

    // Each thread reads through a connection and statement of its own, made when it takes its first range.
    struct Reader {
        std::unique_ptr<SqliteDatabase> db;
        std::unique_ptr<SqliteStatement> select;
    };
    std::vector<Reader> readers(static_cast<size_t>(threads));
    readers[0].db = std::move(first);
    RangeRunner runner(size_t(ranges), threads);
    runner.run([&](int thread, size_t r) {
        if (control.stopRequested()) {
            runner.stop();
            return;
        }
        Reader& reader = readers[size_t(thread)];
        if (!reader.db)
            reader.db = openReader();
        if (!reader.select)
            reader.select = std::make_unique<SqliteStatement>(*reader.db, sql);
        SqliteStatement& select = *reader.select;
        sqlite3_stmt* const statement = select.handle();
        select.reset();
        select.bind(1, rangeStart(int(r)));
        select.bind(2, int(r) + 1 < ranges ? rangeStart(int(r) + 1) - 1 : high);
        std::vector<RowKey>& keys = found[r];
        int sinceCheck = 0;
        while (select.step(what)) {
            if (++sinceCheck == kRowsBetweenStopChecks) {
                sinceCheck = 0;
                if (control.stopRequested())
                    runner.stop();
                if (runner.abandoned(r))
                    break;
            }
            // A field without a value never matches; other values are matched as their text.
            if (sqlite3_column_type(statement, 1) == SQLITE_NULL)
                continue;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            const int bytes = sqlite3_column_bytes(statement, 1);
            if (text && matcher.matchesUtf8(std::string_view(text, size_t(bytes))))
                keys.push_back(sqlite3_column_int64(statement, 0));
        }
        select.reset();
        control.progress(++rangesDone, ranges);
    });

    size_t total = 0;
    for (const auto& keys : found) total += keys.size();
    std::vector<RowKey> keys;
    keys.reserve(total);
    for (const auto& part : found) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

}  // namespace maaref
