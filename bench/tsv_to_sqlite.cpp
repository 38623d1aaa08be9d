// SPDX-License-Identifier: GPL-3.0-or-later
// Copies rows given as tab-separated text into a new SQLite file's Table1, so that an Access
// file's rows can be timed beside the same rows in SQLite:
//     java -jar jetcheck.jar dump FILE.mdb Table1 | tsv_to_sqlite OUT.db
// The first line names the columns; the fields kholase, porsesh, pasokh and pavaraghi are taken
// (and ID, when there is one, as the row's key, which keeps the rows in the same order). In a value
// \N alone is no value (NULL), and \\, \t, \r and \n stand for a backslash, a tab, CR and LF.
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    size_t from = 0;
    for (;;) {
        const size_t tab = line.find('\t', from);
        cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos)
            return cells;
        from = tab + 1;
    }
}

std::optional<std::string> unescape(const std::string& cell) {
    if (cell == "\\N")
        return std::nullopt;
    std::string value;
    value.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\' || i + 1 == cell.size()) {
            value += cell[i];
            continue;
        }
        switch (cell[++i]) {
            case 't':
                value += '\t';
                break;
            case 'r':
                value += '\r';
                break;
            case 'n':
                value += '\n';
                break;
            case '\\':
                value += '\\';
                break;
            default:
                value += '\\';
                value += cell[i];
        }
    }
    return value;
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tsv_to_sqlite OUT.db < rows.tsv\n");
        return 2;
    }
    sqlite3* db = nullptr;
    try {
        std::remove(argv[1]);
        check(sqlite3_open(argv[1], &db), db, argv[1]);
        std::string line;
        if (!std::getline(std::cin, line))
            throw std::runtime_error("no header line on the input");
        const std::vector<std::string> header = splitTabs(line);
        const std::array<const char*, 4> names{"kholase", "porsesh", "pasokh", "pavaraghi"};
        std::array<int, 4> column{};
        int idColumn = -1;
        for (size_t f = 0; f < names.size(); ++f) {
            column[f] = -1;
            for (size_t c = 0; c < header.size(); ++c)
                if (header[c] == names[f])
                    column[f] = int(c);
            if (column[f] < 0)
                throw std::runtime_error(std::string("the input has no column ") + names[f]);
        }
        for (size_t c = 0; c < header.size(); ++c)
            if (header[c] == "ID")
                idColumn = int(c);

        check(sqlite3_exec(db,
                           "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                           "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, kholase TEXT, porsesh TEXT, "
                           "pasokh TEXT, pavaraghi TEXT);",
                           nullptr, nullptr, nullptr),
              db, "create Table1");
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO Table1 VALUES (?1, ?2, ?3, ?4, ?5)", -1, &insert, nullptr),
              db, "insert");
        long long rows = 0;
        while (std::getline(std::cin, line)) {
            const std::vector<std::string> cells = splitTabs(line);
            if (cells.size() != header.size())
                throw std::runtime_error("row " + std::to_string(rows + 1) + " has " +
                                         std::to_string(cells.size()) + " fields, the header " +
                                         std::to_string(header.size()));
            if (idColumn >= 0)
                sqlite3_bind_int64(insert, 1, std::stoll(cells[size_t(idColumn)]));
            else
                sqlite3_bind_null(insert, 1);
            for (size_t f = 0; f < names.size(); ++f) {
                const auto value = unescape(cells[size_t(column[f])]);
                if (value)
                    sqlite3_bind_text(insert, int(f) + 2, value->data(), int(value->size()),
                                      SQLITE_TRANSIENT);
                else
                    sqlite3_bind_null(insert, int(f) + 2);
            }
            check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
            ++rows;
        }
        sqlite3_finalize(insert);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        check(sqlite3_close(db), db, "close");
        std::fprintf(stderr, "tsv_to_sqlite: %lld rows in %s\n", rows, argv[1]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tsv_to_sqlite: %s\n", e.what());
        sqlite3_close(db);
        return 1;
    }
}
