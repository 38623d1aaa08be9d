// SPDX-License-Identifier: GPL-3.0-or-later
// Times the store's folded search of each searchable field beside the peers on the same texts, in
// turn in one run:
//     bench_search <file.db> [--runs N] [--corpus vocab|bench] [--fields porsesh,pasokh,pavaraghi]
// For every field and phrase (rare and common, of the corpus the file was made by), each round runs
// `LC_ALL=C grep -F -c` over the field's texts exported to a file, SQLite's
// `count(*) ... LIKE '%phrase%'`, the store's first search in a fresh process after its open
// ("cold": a child of this program, so nothing of an earlier search is kept), and a later search in
// this process ("warm"). The store's search is setFilter + setFiltered(true) + reading the first
// match, as the window does on the search button. Printed: the medians, the ratios, and the
// process's resident memory (VmRSS) after the open and after all searches, with the load average.
//     bench_search <file> --one <field> <phrase> [N]   (the cold child, on any file the store opens:
//         ms, resident kB at start, after the open and after the search, matches, processor ms;
//         with N, the median of N later searches and the resident kB after them)
#include "BenchCorpus.h"
#include "TADOConnection.h"
#include "TADOTable.h"
#include "TDataSource.h"

#include <sqlite3.h>
#include <QCoreApplication>

#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace maaref;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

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

long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}

// The processor time of this process so far (all its threads, user and system).
double processorMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct Store {
    TADOConnection connection;
    TADOTable table;
    TDataSource source;

    explicit Store(const fs::path& file) {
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
    }
    // One search as the window runs it: the matches counted and the first one's text read.
    qint64 search(const std::string& field, const std::string& phrase) {
        table.setFilter(QStringLiteral("%1 like '%%2%'")
                            .arg(QString::fromStdString(field), QString::fromStdString(phrase)));
        table.setFiltered(true);
        const qint64 found = table.recordCount();
        if (found > 0)
            (void)table.fieldText(table.fieldIndex(QString::fromStdString(field))).size();
        table.setFiltered(false);
        return found;
    }
};

class Sqlite {
public:
    explicit Sqlite(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("SQLite cannot open " + file.string());
    }
    ~Sqlite() { sqlite3_close(db_); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;
    long long count(const std::string& sql) const {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        long long value = -1;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return value;
    }
    void exportField(const std::string& field, const fs::path& out) const {
        std::FILE* file = std::fopen(out.c_str(), "wb");
        if (!file)
            throw std::runtime_error("cannot write " + out.string());
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = "SELECT " + field + " FROM Table1 ORDER BY rowid";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // One text a line, as grep counts them: line breaks inside a text become blanks.
            std::string text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                             size_t(sqlite3_column_bytes(stmt, 0)));
            std::replace(text.begin(), text.end(), '\n', ' ');
            text += '\n';
            std::fwrite(text.data(), 1, text.size(), file);
        }
        sqlite3_finalize(stmt);
        if (std::fclose(file) != 0)
            throw std::runtime_error("cannot write " + out.string());
    }

private:
    sqlite3* db_ = nullptr;
};

// Runs a command and returns its first line.
std::string firstLine(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    char line[256] = {};
    if (!std::fgets(line, sizeof line, pipe))
        line[0] = '\0';
    pclose(pipe);
    return line;
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int one(const fs::path& file, const std::string& field, const std::string& phrase, int later) {
    const long rssStart = statusKb("VmRSS");
    Store store(file);
    const long rssOpen = statusKb("VmRSS");
    const double cpuStart = processorMs();
    const auto start = Clock::now();
    const qint64 found = store.search(field, phrase);
    const double ms = millisecondsSince(start);
    std::printf("%.3f %ld %ld %ld %lld %.1f", ms, rssStart, rssOpen, statusKb("VmRSS"), (long long)found,
                processorMs() - cpuStart);
    // Later searches in the same process: their median, and the resident memory after them.
    std::vector<double> times;
    for (int i = 0; i < later; ++i) {
        const auto again = Clock::now();
        store.search(field, phrase);
        times.push_back(millisecondsSince(again));
    }
    if (later > 0)
        std::printf(" later %.1f rss %ld", median(times), statusKb("VmRSS"));
    std::printf("\n");
    return 0;
}

// The text padded to `width` characters (not bytes), for aligned columns.
std::string padded(const std::string& text, size_t width) {
    const size_t characters =
        size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    return text + std::string(width > characters ? width - characters : 0, ' ');
}

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    try {
        if ((argc == 5 || argc == 6) && std::string(argv[2]) == "--one")
            return one(argv[1], argv[3], argv[4], argc == 6 ? std::atoi(argv[5]) : 0);
        if (argc < 2)
            throw std::invalid_argument("usage: bench_search <file.db> [--runs N] [--corpus vocab|bench]");
        const fs::path file = fs::absolute(argv[1]);
        int runs = 3;
        std::string corpus = "vocab";
        std::vector<int> fields = {0, 1, 2};
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--runs" && i + 1 < argc)
                runs = std::max(1, std::atoi(argv[++i]));
            else if (arg == "--corpus" && i + 1 < argc)
                corpus = argv[++i];
            else if (arg == "--fields" && i + 1 < argc) {
                fields.clear();
                std::stringstream list(argv[++i]);
                std::string name;
                while (std::getline(list, name, ','))
                    for (int f = 0; f < 3; ++f)
                        if (name == bench::kSearchFields[size_t(f)])
                            fields.push_back(f);
            } else
                throw std::invalid_argument("unknown argument " + arg);
        }
        if (corpus != "vocab" && corpus != "bench")
            throw std::invalid_argument("--corpus is vocab or bench");
        const std::string self = fs::canonical("/proc/self/exe").string();

        std::printf("%s (%s corpus), %.1f MB; load average at start %s\n", file.c_str(), corpus.c_str(),
                    double(fs::file_size(file)) / 1e6, loadAverage().c_str());
        const long rssStart = statusKb("VmRSS");
        auto store = std::make_unique<Store>(file);
        const long rssOpen = statusKb("VmRSS");
        Sqlite sqlite(file);
        std::printf("%-30s %7s %9s %9s %9s %9s %8s %8s %8s %10s %s\n", "search", "matches", "grep -F", "LIKE",
                    "cold", "warm", "warm/grep", "warm/LIKE", "cold/warm", "cold RSS+", "load");
        for (const int f : fields) {
            const std::string field = bench::kSearchFields[size_t(f)];
            const fs::path text = file.string() + "." + field + ".txt";
            sqlite.exportField(field, text);
            const std::array<std::pair<const char*, const char*>, 2> phrases =
                corpus == "vocab" ? std::array{std::pair{"rare", bench::kVocabRarePhrases[size_t(f)]},
                                               std::pair{"common", bench::kVocabCommonPhrases[size_t(f)]}}
                                  : std::array{std::pair{"rare", bench::kRareWords[size_t(f)]},
                                               std::pair{"common", bench::kCommonWords[size_t(f)]}};
            for (const auto& [kind, phrase] : phrases) {
                std::vector<double> grep, like, cold, warm, coldRss;
                qint64 found = 0;
                // One round untimed first, so the page cache holds the file and the text for all.
                for (int round = 0; round <= runs; ++round) {
                    auto start = Clock::now();
                    firstLine("LC_ALL=C grep -F -c -e " + quoted(phrase) + " " + quoted(text.string()));
                    const double grepMs = millisecondsSince(start);
                    start = Clock::now();
                    sqlite.count("SELECT count(*) FROM Table1 WHERE " + field + " LIKE '%" + phrase + "%'");
                    const double likeMs = millisecondsSince(start);
                    std::istringstream child(firstLine(quoted(self) + " " + quoted(file.string()) +
                                                       " --one " + field + " " + quoted(phrase)));
                    double coldMs = 0;
                    long childStart = 0, childOpen = 0, childAfter = 0;
                    child >> coldMs >> childStart >> childOpen >> childAfter;
                    start = Clock::now();
                    found = store->search(field, phrase);
                    const double warmMs = millisecondsSince(start);
                    if (round > 0) {
                        grep.push_back(grepMs);
                        like.push_back(likeMs);
                        cold.push_back(coldMs);
                        warm.push_back(warmMs);
                        coldRss.push_back(double(childAfter - childOpen) / 1024);
                    }
                }
                std::printf("%s %7lld %9s %9s %9s %9s %8s× %8s× %8s× %7s MB %s\n",
                            padded(field + " " + kind + " " + phrase, 30).c_str(), (long long)found,
                            fixed(median(grep), 1).c_str(), fixed(median(like), 1).c_str(),
                            fixed(median(cold), 1).c_str(), fixed(median(warm), 1).c_str(),
                            fixed(median(warm) / median(grep), 2).c_str(),
                            fixed(median(warm) / median(like), 2).c_str(),
                            fixed(median(cold) / median(warm), 2).c_str(), fixed(median(coldRss), 1).c_str(),
                            loadAverage().c_str());
                std::fflush(stdout);
            }
            fs::remove(text);
        }
        std::printf(
            "resident memory of this process: %.1f MB before the open, %.1f MB after it, %.1f MB after "
            "all searches\n(times in ms, medians of %d rounds after one untimed; cold RSS+: what the "
            "first search adds to the resident memory of a fresh process)\n",
            double(rssStart) / 1024, double(rssOpen) / 1024, double(statusKb("VmRSS")) / 1024, runs);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_search: %s\n", e.what());
        return 1;
    }
}
