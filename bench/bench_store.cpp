// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the question store on one database file and prints the figures as a plain table:
//     bench_store <file.db> [--runs N] [--maaref <program> --bare <program> [--pictures <folder>]
//     [--verbose]]
//     bench_store <file.mdb> --same-rows <file.db> [the same options]
// --no-search leaves the searches out.
// open, moves, grid pages and searches of the store alone, each search beside SQLite's own
// LIKE on the same file; with --maaref and --bare (and DISPLAY set to an X server) also the
// whole process from its start to the first frame showing the first record, beside a bare Qt
// program. An Access file is measured beside the same rows in an SQLite file (--same-rows): its
// open, searches and process start side by side with the store's on that file, and SQLite's own
// figures from that file. Every figure is taken after one warm-up, so the page cache is warm for
// both sides.
#include "BenchCorpus.h"
#include "Exception.h"
#include "FrameWatcher.h"
#include "TADOConnection.h"
#include "TADOTable.h"
#include "TDataSource.h"

#include <sqlite3.h>
#include <QCoreApplication>

#include <unistd.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace maaref;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr qint64 kGridRows = 20;       // the rows one screen of the list shows
constexpr qint64 kCacheRecords = 512;  // reading this many other records empties the store's cache

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double maximum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The warm-up run, then `runs` timed runs; the median in milliseconds.
double timed(int runs, const std::function<void()>& action) {
    action();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        action();
        ms.push_back(millisecondsSince(start));
    }
    return median(ms);
}

long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}
std::string ms(double value) {
    return format(value < 10 ? "%.2f ms" : "%.0f ms", value);
}
std::string us(double millis) {
    return format("%.1f µs", millis * 1000);
}
std::string mb(double kb) {
    return format("%.1f MB", kb / 1024);
}
std::string ratio(double ours, double theirs) {
    return theirs > 0 ? format("%.2f×", ours / theirs) : "-";
}

// Display width in terminal columns, counting each UTF-8 character once.
size_t columns(const std::string& text) {
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Rows of cells printed with aligned columns, the first left-aligned, the others right-aligned.
class Table {
public:
    explicit Table(std::vector<std::string> header) { rows_.push_back(std::move(header)); }
    void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
    void print(const std::string& title) const {
        std::vector<size_t> width;
        for (const auto& row : rows_)
            for (size_t c = 0; c < row.size(); ++c) {
                width.resize(std::max(width.size(), row.size()));
                width[c] = std::max(width[c], columns(row[c]));
            }
        std::printf("\n%s\n", title.c_str());
        for (size_t r = 0; r < rows_.size(); ++r) {
            std::string line;
            for (size_t c = 0; c < rows_[r].size(); ++c) {
                const std::string pad(width[c] - columns(rows_[r][c]), ' ');
                line += c == 0 ? rows_[r][c] + pad : "  " + pad + rows_[r][c];
            }
            std::printf("  %s\n", line.c_str());
            if (r == 0) {
                size_t total = 0;
                for (size_t w : width) total += w + 2;
                std::printf("  %s\n", std::string(total - 2, '-').c_str());
            }
        }
    }

private:
    std::vector<std::vector<std::string>> rows_;
};

// The store as the window sets it up: connection, table and data source, opened at load.
struct Store {
    TADOConnection connection;
    TADOTable table;
    TDataSource source;
    std::array<int, 4> fields{};

    explicit Store(const fs::path& file) {
        connection.setObjectName(QStringLiteral("ADOConnection1"));
        table.setObjectName(QStringLiteral("ADOTable1"));
        connection.setConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
                .arg(QString::fromStdString(file.string())));
        connection.setLoginPrompt(false);
        connection.setMode(16);
        connection.setConnected(true);
        table.setTableName(QStringLiteral("Table1"));
        table.setActive(true);
        table.setConnection(&connection);
        source.setDataSet(&table);
        connection.loaded();
        table.loaded();
        const char* names[] = {"kholase", "porsesh", "pasokh", "pavaraghi"};
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i] = table.fieldIndex(QString::fromLatin1(names[i]));
    }

    // Reads the current record's four texts, as the views do after a move.
    qsizetype readCurrent() {
        qsizetype size = 0;
        for (const int field : fields) size += table.fieldText(field).size();
        return size;
    }
    // Reads `count` titles from `position` on, as the list does for one screen.
    qsizetype readTitles(qint64 position, qint64 count) {
        qsizetype size = 0;
        for (qint64 p = position; p < std::min(position + count, table.recordCount()); ++p)
            size += table.fieldTextAt(p, fields[0]).size();
        return size;
    }
    // Reads enough records elsewhere that the next figure pays for reading from the file.
    void emptyCache(qint64 around) {
        const qint64 n = table.recordCount();
        if (n <= 2 * kCacheRecords + kGridRows)
            return;
        const qint64 from = std::clamp(around, kCacheRecords, n - 2 * kCacheRecords);
        readTitles(from, kCacheRecords);
    }
};

// A second connection to the same file, for SQLite's own figures.
class Sqlite {
public:
    explicit Sqlite(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("SQLite cannot open " + file.string() + ": " + sqlite3_errmsg(db_));
    }
    ~Sqlite() { sqlite3_close(db_); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    // Registers read_only(text): reads its argument as a search function would, and matches nothing.
    void addReadOnlyFunction() {
        sqlite3_create_function_v2(
            db_, "read_only", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
            [](sqlite3_context* context, int, sqlite3_value** argv) {
                const unsigned char* text = sqlite3_value_text(argv[0]);
                sqlite3_result_int(context, text && sqlite3_value_bytes(argv[0]) < 0);
            },
            nullptr, nullptr, nullptr);
    }

    // Runs a query, reads every column of every row, and returns the first column of the last row.
    long long run(const std::string& sql, const std::vector<long long>& parameters = {}) const {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        for (size_t i = 0; i < parameters.size(); ++i) sqlite3_bind_int64(stmt, int(i) + 1, parameters[i]);
        long long value = 0;
        int rc;
        long long bytes = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            value = sqlite3_column_int64(stmt, 0);
            for (int c = 1; c < sqlite3_column_count(stmt); ++c) bytes += sqlite3_column_bytes(stmt, c);
        }
        read_ += bytes;
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        return value;
    }

    // Writes every value of `field` in table order, one a line, as grep reads text.
    void exportField(const std::string& field, const fs::path& out) const {
        std::FILE* file = std::fopen(out.c_str(), "wb");
        if (!file)
            throw std::runtime_error("cannot write " + out.string());
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT " + field + " FROM Table1 ORDER BY rowid";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::fwrite(sqlite3_column_text(stmt, 0), 1, size_t(sqlite3_column_bytes(stmt, 0)), file);
            std::fputc('\n', file);
        }
        sqlite3_finalize(stmt);
        if (std::fclose(file) != 0)
            throw std::runtime_error("cannot write " + out.string());
    }

private:
    sqlite3* db_ = nullptr;
    mutable long long read_ = 0;  // keeps the column reads from being optimised away
};

// grep -F -c over a file in the C locale (bytes, its fastest): the count of matching lines.
long long grepCount(const std::string& word, const fs::path& file) {
    const std::string command = "LC_ALL=C grep -F -c -e '" + word + "' '" + file.string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run grep");
    long long count = -1;
    if (std::fscanf(pipe, "%lld", &count) != 1)
        count = -1;
    pclose(pipe);
    return count;
}

// Whether the file starts as a Jet (Access) database does.
bool isAccessFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[19] = {};
    in.read(head, sizeof head);
    return in && std::string(head + 4, 15) == "Standard Jet DB";
}

// The slowest search of the store alone, to know how long the window may take for one.
double slowestSearchMs = 0;

struct Options {
    fs::path file;
    fs::path sameRows;  // for an Access file: the same rows in an SQLite file
    int runs = 3;
    std::string maaref;
    std::string bare;
    fs::path pictures;  // where to keep the pictures the windows settled on
    bool verbose = false;
    bool searches =
        true;  // --no-search leaves the searches out (at 1,000,000 records they take many minutes)
};

Options parse(int argc, char* argv[]) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--runs" && hasValue) {
            o.runs = std::atoi(argv[++i]);
            if (o.runs < 1)
                throw std::invalid_argument("--runs needs a whole number of at least 1");
        } else if (arg == "--maaref" && hasValue) {
            o.maaref = fs::absolute(argv[++i]).string();
        } else if (arg == "--bare" && hasValue) {
            o.bare = fs::absolute(argv[++i]).string();
        } else if (arg == "--same-rows" && hasValue) {
            o.sameRows = fs::absolute(argv[++i]);
        } else if (arg == "--no-search") {
            o.searches = false;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--pictures" && hasValue) {
            o.pictures = fs::absolute(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && o.file.empty()) {
            o.file = fs::absolute(arg);
        } else {
            throw std::invalid_argument("unknown or incomplete argument \"" + arg + "\"");
        }
    }
    if (o.file.empty())
        throw std::invalid_argument("no database file given");
    if (!fs::is_regular_file(o.file))
        throw std::invalid_argument(o.file.string() + " is not a file");
    if (o.maaref.empty() != o.bare.empty())
        throw std::invalid_argument("--maaref and --bare go together");
    if (isAccessFile(o.file) && o.sameRows.empty())
        throw std::invalid_argument(o.file.string() +
                                    " is an Access file: give the same rows in SQLite with --same-rows");
    if (!o.sameRows.empty() && !fs::is_regular_file(o.sameRows))
        throw std::invalid_argument(o.sameRows.string() + " is not a file");
    for (const std::string& program : {o.maaref, o.bare})
        if (!program.empty() && access(program.c_str(), X_OK) != 0)
            throw std::invalid_argument(program + " is not a program");
    return o;
}

void benchStore(const Options& o) {
    // Open: the first open in this process, with the memory it takes.
    const long rssBefore = statusKb("VmHWM");
    auto start = Clock::now();
    auto store = std::make_unique<Store>(o.file);
    volatile qsizetype sink = store->readCurrent();
    const double firstOpen = millisecondsSince(start);
    const long rssAfter = statusKb("VmHWM");
    const qint64 n = store->table.recordCount();
    std::printf("%s: %lld records, %.1f MB\n", o.file.c_str(), (long long)n,
                double(fs::file_size(o.file)) / 1e6);
    if (n < 2 * kGridRows)
        throw std::runtime_error("the file needs at least 40 records for these figures");

    const double openMedian = timed(std::max(o.runs, 5), [&] {
        Store again(o.file);
        sink = sink + again.readCurrent();
    });

    Table open({"open (store alone)", "value"});
    open.add({"open to first record ready, first in process", ms(firstOpen)});
    open.add(
        {"open to first record ready, median of " + std::to_string(std::max(o.runs, 5)), ms(openMedian)});
    if (!o.sameRows.empty()) {
        const double sqliteOpen = timed(std::max(o.runs, 5), [&] {
            Store again(o.sameRows);
            sink = sink + again.readCurrent();
        });
        open.add({"  the same rows in SQLite, median", ms(sqliteOpen)});
        open.add({"  Access/SQLite", ratio(openMedian, sqliteOpen)});
    }
    // Last pressed right after opening, before the keys are listed: the record and the titles of
    // the list's screen above it, as the window shows them.
    std::vector<double> lastAfterOpen;
    for (int i = 0; i < std::max(o.runs, 5); ++i) {
        Store fresh(o.file);
        sink = sink + fresh.readCurrent();
        const auto s = Clock::now();
        fresh.table.Last();
        sink = sink + fresh.readCurrent();
        sink = sink + fresh.readTitles(fresh.table.recNo() - kGridRows + 1, kGridRows);
        lastAfterOpen.push_back(millisecondsSince(s));
    }
    open.add({"Last right after open + its screen, median of " + std::to_string(lastAfterOpen.size()),
              ms(median(lastAfterOpen))});
    open.add({"Last right after open + its screen, max", ms(maximum(lastAfterOpen))});
    open.add({"peak RSS after open (VmHWM)", mb(double(rssAfter))});
    open.add({"  of which the open itself", mb(double(rssAfter - rssBefore))});
    open.print("Open");

    // Moves, each followed by reading the record the views would show.
    TADOTable& t = store->table;
    const auto moveTimes = [&](qint64 from, int count, const std::function<void()>& move) {
        t.setRecNo(from);
        store->readCurrent();
        std::vector<double> times;
        for (int i = 0; i < count; ++i) {
            const auto s = Clock::now();
            move();
            sink = sink + store->readCurrent();
            times.push_back(millisecondsSince(s));
        }
        return times;
    };
    const int steps = int(std::min<qint64>(2000, n / 3));
    const auto next = moveTimes(n / 3, steps, [&] { t.Next(); });
    const auto prior = moveTimes(2 * n / 3, steps, [&] { t.Prior(); });
    std::vector<double> first, last;
    for (int i = 0; i < 50; ++i) {
        store->emptyCache(n / 2 + i * 997 % (n / 4 + 1));
        first.push_back(moveTimes(t.recNo(), 1, [&] { t.First(); }).front());
        store->emptyCache(n / 4 + i * 991 % (n / 4 + 1));
        last.push_back(moveTimes(t.recNo(), 1, [&] { t.Last(); }).front());
    }
    Table moves({"move + read the record", "median", "max", "count"});
    moves.add({"Next", us(median(next)), us(maximum(next)), std::to_string(next.size())});
    moves.add({"Prior", us(median(prior)), us(maximum(prior)), std::to_string(prior.size())});
    moves.add({"First (not cached)", us(median(first)), us(maximum(first)), std::to_string(first.size())});
    moves.add({"Last (not cached)", us(median(last)), us(maximum(last)), std::to_string(last.size())});
    moves.print("Moves");

    // Grid pages: the titles one screen shows, none of them cached.
    // SQLite's own figures come from the file itself, or for an Access file from the same rows.
    const fs::path sqliteFile = o.sameRows.empty() ? o.file : o.sameRows;
    Sqlite sqlite(sqliteFile);
    Table grid(
        {"grid page (" + std::to_string(kGridRows) + " titles)", "ours", "SQLite titles", "SQLite rows"});
    for (const auto& [name, position] :
         {std::pair{"top", qint64(0)}, std::pair{"middle", n / 2}, std::pair{"end", n - kGridRows}}) {
        std::vector<double> times;
        for (int i = 0; i < 20; ++i) {
            store->emptyCache(position < n / 2 ? n - 3 * kCacheRecords : kCacheRecords);
            const auto s = Clock::now();
            t.setRecNo(position);
            sink = sink + store->readTitles(position, kGridRows);
            times.push_back(millisecondsSince(s));
        }
        // The same page read straight from SQLite: only the titles, and whole rows as the store does.
        const long long firstKey =
            sqlite.run("SELECT rowid FROM Table1 ORDER BY rowid LIMIT 1 OFFSET ?1", {(long long)position});
        const auto page = [&](const char* what) {
            std::vector<double> times;
            for (int i = 0; i < 20; ++i) {
                sink =
                    sink + qsizetype(sqlite.run(
                               "SELECT rowid, pasokh FROM Table1 WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2",
                               {position < n / 2 ? firstKey + 3 * kCacheRecords : 0, kCacheRecords}));
                const auto s = Clock::now();
                sink =
                    sink + qsizetype(sqlite.run(std::string("SELECT ") + what +
                                                    " FROM Table1 WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2",
                                                {firstKey, kGridRows}));
                times.push_back(millisecondsSince(s));
            }
            return median(times);
        };
        grid.add({name, ms(median(times)), ms(page("rowid, kholase")),
                  ms(page("rowid, kholase, porsesh, pasokh, pavaraghi"))});
    }
    grid.print("Grid page (setRecNo there, then fieldTextAt for each row)");

    if (!o.searches)
        return;
    // Searches: ours (with folding) against SQLite's LIKE on the same file.
    std::vector<std::string> searchHeader{"search",    "matches",   "ours",    "LIKE matches", "SQLite LIKE",
                                          "ours/LIKE", "read only", "grep -F", "ours/grep",    "cancel"};
    // For an Access file, the store's search again on the same rows in SQLite.
    std::unique_ptr<Store> sqliteStore;
    if (!o.sameRows.empty()) {
        sqliteStore = std::make_unique<Store>(o.sameRows);
        searchHeader.insert(searchHeader.begin() + 3, {"ours on SQLite", "Access/SQLite"});
    }
    Table search(searchHeader);
    sqlite.addReadOnlyFunction();
    double accessRatio = 0;
    double answerRatio = 0;
    double answerGrepRatio = 0;
    for (size_t f = 0; f < bench::kSearchFields.size(); ++f) {
        // The same texts as a plain file, for grep.
        const fs::path text = sqliteFile.string() + "." + bench::kSearchFields[f] + ".txt";
        sqlite.exportField(bench::kSearchFields[f], text);
        // What handing every text of the field to a function costs, before any matching.
        const double readOnly = timed(o.runs, [&] {
            sink = sink + qsizetype(sqlite.run(std::string("SELECT count(*) FROM Table1 WHERE read_only(") +
                                               bench::kSearchFields[f] + ")"));
        });
        for (const auto& [kind, word] :
             {std::pair{"rare", bench::kRareWords[f]}, std::pair{"common", bench::kCommonWords[f]}}) {
            const QString expression =
                QStringLiteral("%1 like '%%2%'")
                    .arg(QString::fromLatin1(bench::kSearchFields[f]), QString::fromUtf8(word));
            std::vector<double> ours, cancel, oursOnSqlite, ignored;
            const auto searchTimes = [&](Store& on, std::vector<double>& found,
                                         std::vector<double>& cancelled) {
                on.table.setFilter(expression);
                for (int i = 0; i <= o.runs; ++i) {
                    auto s = Clock::now();
                    on.table.setFiltered(true);
                    sink = sink + on.readCurrent();
                    const double searchMs = millisecondsSince(s);
                    s = Clock::now();
                    on.table.setFiltered(false);
                    sink = sink + on.readCurrent();
                    const double cancelMs = millisecondsSince(s);
                    if (i > 0) {  // the first run warms up
                        found.push_back(searchMs);
                        cancelled.push_back(cancelMs);
                    }
                }
            };
            searchTimes(*store, ours, cancel);
            if (sqliteStore)
                searchTimes(*sqliteStore, oursOnSqlite, ignored);
            slowestSearchMs = std::max(slowestSearchMs, median(ours));
            t.setFiltered(true);
            const qint64 matches = t.recordCount();
            t.setFiltered(false);
            const std::string sql = std::string("SELECT count(*) FROM Table1 WHERE ") +
                                    bench::kSearchFields[f] + " LIKE '%" + word + "%'";
            long long likeMatches = 0;
            const double like = timed(o.runs, [&] { likeMatches = sqlite.run(sql); });
            const double grep = timed(o.runs, [&] { sink = sink + qsizetype(grepCount(word, text)); });
            std::vector<std::string> row{std::string(bench::kSearchFields[f]) + " " + kind + " " + word,
                                         std::to_string(matches),
                                         ms(median(ours)),
                                         std::to_string(likeMatches),
                                         ms(like),
                                         ratio(median(ours), like),
                                         ms(readOnly),
                                         ms(grep),
                                         ratio(median(ours), grep),
                                         ms(median(cancel))};
            if (sqliteStore)
                row.insert(row.begin() + 3,
                           {ms(median(oursOnSqlite)), ratio(median(ours), median(oursOnSqlite))});
            search.add(row);
            if (f == 1 && std::string(kind) == "rare") {
                answerRatio = median(ours) / like;
                answerGrepRatio = median(ours) / grep;
                if (sqliteStore)
                    accessRatio = median(ours) / median(oursOnSqlite);
            }
        }
        fs::remove(text);
    }
    search.print(
        "Search (ours: setFilter + setFiltered(true) + read the first match; SQLite: count(*) ... LIKE;\n"
        "read only: SQLite hands each text to a function that matches nothing; grep -F: grep -F -c in the C\n"
        "locale over the same texts exported to a file, one a line, process start included;\n"
        "cancel: setFiltered(false))");
    std::printf("  answer search, rare word, ours/LIKE: %.2f×, ours/grep -F: %.2f×\n", answerRatio,
                answerGrepRatio);
    if (sqliteStore)
        std::printf(
            "  answer search, rare word, ours on the Access file / on the same rows in SQLite: %.2f×\n",
            accessRatio);
    (void)sink;
}

void benchProcess(const Options& o) {
    // The reader looks for oloom.mdb in its current folder.
    char pattern[] = "/tmp/maaref-bench-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    const fs::path folder = pattern;
    fs::create_symlink(o.file, folder / "oloom.mdb");
    const bench::FrameWatcher::Program maaref{o.maaref, folder.string(), (folder / "maaref.log").string()};
    const bench::FrameWatcher::Program bare{o.bare, folder.string(), (folder / "bare_window.log").string()};
    // For an Access file, the reader again on the same rows in SQLite, in a folder of its own.
    const fs::path sqliteFolder = folder / "sqlite";
    const bench::FrameWatcher::Program onSqlite{o.maaref, sqliteFolder.string(),
                                                (sqliteFolder / "maaref.log").string()};
    if (!o.sameRows.empty()) {
        fs::create_directory(sqliteFolder);
        fs::create_symlink(o.sameRows, sqliteFolder / "oloom.mdb");
    }

    // What each window settles on: for the reader, the window with the first record shown.
    bench::FrameWatcher bareWatcher(865, 682);
    bench::FrameWatcher maarefWatcher(865, 682);
    std::unique_ptr<bench::FrameWatcher> sqliteWatcher;
    bareWatcher.setVerbose(o.verbose);
    maarefWatcher.setVerbose(o.verbose);
    bareWatcher.captureReference(bare, std::chrono::milliseconds(1500));
    maarefWatcher.captureReference(maaref, std::chrono::milliseconds(1500));
    if (!o.sameRows.empty()) {
        sqliteWatcher = std::make_unique<bench::FrameWatcher>(865, 682);
        sqliteWatcher->setVerbose(o.verbose);
        sqliteWatcher->captureReference(onSqlite, std::chrono::milliseconds(1500));
    }
    if (!o.pictures.empty()) {
        fs::create_directories(o.pictures);
        bareWatcher.saveReference((o.pictures / "bare_window.ppm").string());
        maarefWatcher.saveReference((o.pictures / "maaref.ppm").string());
        if (sqliteWatcher)
            sqliteWatcher->saveReference((o.pictures / "maaref-sqlite.ppm").string());
    }

    // Taken in turns, so that a slower moment of the machine weighs on all alike.
    const int runs = std::max(o.runs, 5);
    std::vector<bench::FrameWatcher::Run> bareRuns, maarefRuns, sqliteRuns;
    for (int i = 0; i <= runs; ++i) {
        const auto b = bareWatcher.timedRun(bare);
        const auto m = maarefWatcher.timedRun(maaref);
        const auto q = sqliteWatcher ? sqliteWatcher->timedRun(onSqlite) : bench::FrameWatcher::Run{};
        if (i > 0) {  // the first turn warms up
            bareRuns.push_back(b);
            maarefRuns.push_back(m);
            sqliteRuns.push_back(q);
        }
    }
    const auto medianOf = [](const std::vector<bench::FrameWatcher::Run>& r, auto member) {
        std::vector<double> values;
        for (const auto& run : r) values.push_back(double(run.*member));
        return median(values);
    };
    using Run = bench::FrameWatcher::Run;
    Table process({"program (median of " + std::to_string(runs) + ")", "window mapped", "first frame",
                   "peak RSS", "capture"});
    std::vector<std::pair<std::string, const std::vector<Run>*>> programs{{"bare_window", &bareRuns},
                                                                          {"maaref", &maarefRuns}};
    if (sqliteWatcher)
        programs.push_back({"maaref, the same rows in SQLite", &sqliteRuns});
    for (const auto& [name, r] : programs)
        process.add({name, ms(medianOf(*r, &Run::mappedMs)), ms(medianOf(*r, &Run::frameMs)),
                     mb(medianOf(*r, &Run::peakRssKb)), ms(medianOf(*r, &Run::captureMs))});
    process.print("Process start to the first frame showing the first record (Xvfb)");
    std::printf("  first frame, maaref/bare: %s\n",
                ratio(medianOf(maarefRuns, &Run::frameMs), medianOf(bareRuns, &Run::frameMs)).c_str());
    std::printf("  peak RSS, maaref - bare: %s\n",
                mb(medianOf(maarefRuns, &Run::peakRssKb) - medianOf(bareRuns, &Run::peakRssKb)).c_str());
    if (sqliteWatcher)
        std::printf("  first frame, Access file / the same rows in SQLite: %s\n",
                    ratio(medianOf(maarefRuns, &Run::frameMs), medianOf(sqliteRuns, &Run::frameMs)).c_str());

    using Watch = bench::FrameWatcher::Responsiveness;
    const auto medianWatched = [](const std::vector<Watch>& watched, auto member) {
        std::vector<double> values;
        for (const auto& r : watched) values.push_back(double(r.*member));
        return median(values);
    };
    const auto watch = [&](const std::vector<std::pair<int, int>>& clicks, std::chrono::milliseconds quiet) {
        std::vector<Watch> watched;
        for (int i = 0; i <= std::min(runs, 3); ++i) {
            const auto r = maarefWatcher.clickAndWatch(maaref, clicks, quiet);
            if (i > 0)
                watched.push_back(r);
        }
        return watched;
    };

    // Last pressed as soon as the first record shows, beside Next (the same click and repaint,
    // one record on): the click to the last change of the picture.
    Table moveTable({"move right after the first frame (median of " + std::to_string(std::min(runs, 3)) + ")",
                     "Last", "Next"});
    std::vector<std::vector<Watch>> moveWatched;
    for (const auto& place : {std::pair{190, 625}, std::pair{496, 625}})
        moveWatched.push_back(watch({place}, std::chrono::milliseconds(1500)));
    const auto both = [&](auto member, auto of) {
        return std::vector<std::string>{ms(of(moveWatched[0], member)), ms(of(moveWatched[1], member))};
    };
    const auto longest = [](const std::vector<Watch>& watched, auto member) {
        double most = 0;
        for (const auto& r : watched) most = std::max(most, double(r.*member));
        return most;
    };
    const auto row = [&](const std::string& name, std::vector<std::string> cells) {
        cells.insert(cells.begin(), name);
        moveTable.add(cells);
    };
    row("click to the last change of the picture", both(&Watch::busyMs, medianWatched));
    row("  the longest of all runs", both(&Watch::busyMs, longest));
    row("  of which sending the click", both(&Watch::clickMs, medianWatched));
    row("capture (resolution)", both(&Watch::captureMs, medianWatched));
    moveTable.print("Moves in the window (a click on the button through XTest; Xvfb)");

    if (!o.searches) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return;
    }
    // A search in the window: the answers for the search box's starting text (a scan of every
    // answer), by clicks on "جستجو در پاسخ" and "جستجو". The window shows that it searches;
    // how long it goes without a change of its picture tells how long its loop was blocked.
    const auto quiet = std::chrono::milliseconds(int(std::max(1500.0, 3 * slowestSearchMs)));
    const std::vector<Watch> watched = watch({{800, 591}, {792, 655}}, quiet);
    Table responsiveness(
        {"search in the window (median of " + std::to_string(watched.size()) + ")", "value"});
    responsiveness.add(
        {"click to the last change of the picture", ms(medianWatched(watched, &Watch::busyMs))});
    responsiveness.add({"longest gap between repaints", ms(medianWatched(watched, &Watch::longestGapMs))});
    std::vector<double> gaps;
    for (const auto& r : watched) gaps.push_back(r.longestGapMs);
    responsiveness.add({"  the longest of all runs", ms(maximum(gaps))});
    responsiveness.add({"changes of the picture", format("%.0f", medianWatched(watched, &Watch::changes))});
    responsiveness.add({"capture (resolution)", ms(medianWatched(watched, &Watch::captureMs))});
    responsiveness.print("Window responsiveness during search (answers, the starting text; Xvfb)");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace

int main(int argc, char* argv[]) {
    // The store lists keys on a timer, as in the reader; timers need the application object.
    QCoreApplication application(argc, argv);
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(
            stderr,
            "bench_store: %s\nusage: bench_store <file.db | file.mdb --same-rows file.db> [--runs N] "
            "[--no-search] [--maaref <program> --bare <program> [--pictures <folder>] [--verbose]]\n",
            e.what());
        return 2;
    }
    try {
        benchStore(options);
        if (!options.maaref.empty())
            benchProcess(options);
    } catch (const Exception& e) {
        std::fprintf(stderr, "bench_store: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_store: %s\n", e.what());
        return 1;
    }
    return 0;
}
