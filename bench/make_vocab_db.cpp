// SPDX-License-Identifier: GPL-3.0-or-later
// make_vocab_db <records> <out.db>: a Table1 whose texts are drawn from 20,000 random words of the
// 32 Persian letters, every letter equally likely, so that no letter of a searched phrase is rare
// (the other generator, make_bench_db, follows real word frequencies, where some letters are).
// Titles of ~40 characters, questions ~300, answers ~2,000, sources ~150; each phrase of
// bench::kVocabRarePhrases stands in kRareRecords records of its field. The same count always
// gives the same file.
#include "BenchCorpus.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Fixed seed of the vocabulary and, mixed with each record's index, of every record's text, so the
// same count always yields the same rows.
constexpr std::uint64_t kSeed = 0x5EED'26'0000'7A11ULL;

// The 32 letters of the Persian alphabet.
constexpr std::array<const char*, 32> kLetters = {"ا", "ب", "پ", "ت", "ث", "ج", "چ", "ح", "خ", "د", "ذ",
                                                  "ر", "ز", "ژ", "س", "ش", "ص", "ض", "ط", "ظ", "ع", "غ",
                                                  "ف", "ق", "ک", "گ", "ل", "م", "ن", "و", "ه", "ی"};

// xorshift64*: small, fast and the same everywhere.
class Random {
public:
    // A zero state would stay zero under the shifts forever, so a zero seed is replaced by 1.
    explicit Random(std::uint64_t seed) : state_(seed ? seed : 1) {}
    // Three shift-xors advance the state; the product only scrambles the returned value, while the
    // state keeps its unmultiplied form.
    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1DULL;
    }
    // Slightly biased by the modulo; n must be positive. below(32) gives 0 to 31.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // Both ends are inclusive: between(2, 9) is 2 + below(8), so one of 2 to 9.
    int between(int low, int high) { return low + below(high - low + 1); }

private:
    std::uint64_t state_;
};

// Uses its own generator seeded with kSeed, so the word list is identical on every run and does
// not depend on the record count.
std::vector<std::string> makeVocabulary() {
    Random random(kSeed);
    std::vector<std::string> words;
    words.reserve(bench::kVocabularyWords);
    while (int(words.size()) < bench::kVocabularyWords) {
        std::string word;
        // Each word has 2 to 9 letters drawn uniformly from the 32, so it takes 4 to 18 bytes.
        const int letters = random.between(2, 9);
        for (int i = 0; i < letters; ++i) word += kLetters[size_t(random.below(int(kLetters.size())))];
        // Neither half of a planted phrase may be a word of the vocabulary.
        bool planted = false;
        for (const char* phrase : bench::kVocabRarePhrases) {
            const std::string p = phrase;
            const size_t blank = p.find(' ');
            // Each phrase is split at its first blank; a candidate equal to either half is dropped
            // and the loop draws another, so no vocabulary word equals a half.
            planted = planted || word == p.substr(0, blank) || word == p.substr(blank + 1);
        }
        if (!planted)
            words.push_back(std::move(word));
    }
    return words;
}

// Words until the text holds about `characters` characters (a Persian letter is two bytes).
std::string text(const std::vector<std::string>& words, Random& random, int characters) {
    std::string out;
    // The loop stops once the byte target is reached, so the text may overshoot by one word and
    // its separator; 20 characters means a 40-byte target.
    const size_t bytes = size_t(characters) * 2;
    while (out.size() < bytes) {
        if (!out.empty())
            out += random.below(40) == 0 ? "\n" : " ";
        out += words[size_t(random.below(int(words.size())))];
    }
    return out;
}

// With no handle there is no message to read, so the failure is reported as out of memory.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql);
}

// Refuses an existing path, so rows are never added to an older table.
int generate(long long records, const std::filesystem::path& out) {
    if (std::filesystem::exists(out))
        throw std::runtime_error(out.string() + " already exists; remove it first or choose another name");
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(out.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The guard owns the handle even when opening failed, so an exception from fail still closes
    // it; being declared before the statement guard, it is destroyed after the statement is
    // finalized.
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(db, &sqlite3_close);
    if (rc != SQLITE_OK)
        fail(db, "cannot create " + out.string());
    // No journal and no syncs trade crash safety for speed; the negative cache size is in KiB, so
    // 65536 gives a 64 MiB page cache.
    exec(db, "PRAGMA journal_mode = OFF");
    exec(db, "PRAGMA synchronous = OFF");
    exec(db, "PRAGMA cache_size = -65536");
    exec(db, "BEGIN");
    exec(db,
         "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, kholase TEXT(255), porsesh TEXT, "
         "pasokh TEXT, pavaraghi TEXT)");
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO Table1 (kholase, porsesh, pasokh, pavaraghi) VALUES (?, ?, ?, ?)",
                           -1, &raw, nullptr) != SQLITE_OK)
        fail(db, "cannot prepare the insert");
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> insert(raw, &sqlite3_finalize);

    // Each rare phrase goes into rareCount records, or into every record when there are fewer
    // records than bench::kRareRecords.
    const long long rareCount = std::min<long long>(bench::kRareRecords, records);
    const std::vector<std::string> words = makeVocabulary();
    std::size_t bytes = 0;
    for (long long i = 0; i < records; ++i) {
        // A fresh generator per record, seeded from its index, makes a record's text independent
        // of the records before it.
        Random random(kSeed ^ (std::uint64_t(i + 1) * 0xD1B54A32D192ED03ULL));
        std::array<std::string, 4> fields = {
            text(words, random, random.between(20, 60)), text(words, random, random.between(150, 450)),
            text(words, random, random.between(600, 3400)), text(words, random, random.between(80, 220))};
        for (int f = 0; f < 3; ++f) {
            // Record i gets phrase f when it sits at offset (f*7+3) mod stride in one of the first
            // rareCount blocks of stride records; as stride*rareCount never exceeds records, each
            // phrase lands in exactly rareCount records. With 1,000 records and a count of 10,
            // stride is 100: phrase 0 goes to records 3, 103, ..., 903, phrase 1 to 10, 110, ...,
            // phrase 2 to 17, 117, ...; with stride 1 every record gets all three.
            const long long stride = records / rareCount;
            if (i % stride != (f * 7 + 3) % stride || i / stride >= rareCount)
                continue;
            // Phrase f goes into field f+1, so kholase never holds one.
            std::string& field = fields[size_t(f) + 1];
            // Between two words, somewhere in the text.
            size_t at = field.find(' ', size_t(random.below(int(field.size()))));
            if (at == std::string::npos)
                at = field.size();
            field.insert(at, std::string(" ") + bench::kVocabRarePhrases[size_t(f)]);
        }
        for (int f = 0; f < 4; ++f) {
            bytes += fields[size_t(f)].size();
            // SQLITE_STATIC is enough because fields outlives the step below; every parameter is
            // rebound for each record before the next step.
            if (sqlite3_bind_text(insert.get(), f + 1, fields[size_t(f)].data(),
                                  int(fields[size_t(f)].size()), SQLITE_STATIC) != SQLITE_OK)
                fail(db, "cannot bind a value");
        }
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            fail(db, "cannot insert a record");
        // Bindings survive the reset but are all replaced before the next step.
        sqlite3_reset(insert.get());
    }
    exec(db, "COMMIT");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Megabytes here are decimal; the text total counts every bound byte, planted phrases
    // included.
    std::printf("%s: %lld records, %.1f MB of text, %.1f MB file, %.1f s\n", out.c_str(), records,
                double(bytes) / 1e6, double(std::filesystem::file_size(out)) / 1e6, seconds);
    for (int f = 0; f < 3; ++f)
        std::printf("  %s: rare phrase %s in %lld records\n", bench::kSearchFields[size_t(f)],
                    bench::kVocabRarePhrases[size_t(f)], rareCount);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_vocab_db <records> <out.db>\n");
        return 2;
    }
    char* end = nullptr;
    const long long records = std::strtoll(argv[1], &end, 10);
    // Rejects an empty argument, trailing characters and counts out of range; an overflowing
    // strtoll clamps to a huge value, which the upper bound also rejects.
    if (*argv[1] == '\0' || *end != '\0' || records < 1 || records > 100'000'000) {
        std::fprintf(
            stderr,
            "make_vocab_db: the record count must be a whole number from 1 to 100000000, not \"%s\"\n",
            argv[1]);
        return 2;
    }
    try {
        // Exit codes: 0 done, 1 any failure while generating, 2 bad arguments.
        return generate(records, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_vocab_db: %s\n", e.what());
        return 1;
    }
}
