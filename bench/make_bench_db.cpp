// SPDX-License-Identifier: GPL-3.0-or-later
// Generates a synthetic question database of realistic shape for the benchmarks:
//     make_bench_db <records> <out.db>
// Titles of about 40 characters, questions of about 300, answers of about 2,000 and sources of
// about 150, made of Persian words; some records typed with Arabic yeh/kaf and Arabic-Indic
// digits, some with harakat. The same record count always gives the same file.
#include "BenchCorpus.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Every record's generator starts from this seed mixed with its index, so a record's text depends
// only on its position and never on the records made before it.
constexpr std::uint64_t kSeed = 0x6D61617265660701ULL;

// The most frequent words of the sample questions, most frequent first.
constexpr const char* kWords[] = {
    "و",
    "را",
    "در",
    "به",
    "که",
    "از",
    "است",
    "سوره",
    "آیه",
    "قرآن",
    "خدا",
    "این",
    "با",
    "آن",
    "او",
    "خود",
    "نیز",
    "بر",
    "من",
    "برای",
    "انسان",
    "هر",
    "آنان",
    "آیات",
    "یا",
    "می‌کند",
    "الله",
    "تا",
    "پس",
    "چه",
    "دو",
    "کسی",
    "نماز",
    "ما",
    "آمده",
    "یعنی",
    "اگر",
    "کسانی",
    "می‌دهد",
    "نه",
    "کرده",
    "کار",
    "همه",
    "شما",
    "آیا",
    "هیچ",
    "فرمان",
    "نیست",
    "هم",
    "روزه",
    "ایمان",
    "شده",
    "درباره",
    "گناه",
    "دارد",
    "کس",
    "اما",
    "پیامبر",
    "راه",
    "همان",
    "الذین",
    "نشان",
    "دست",
    "آنچه",
    "توبه",
    "میان",
    "سوی",
    "پدر",
    "بیان",
    "یک",
    "دیگر",
    "تنها",
    "یاد",
    "چنین",
    "داده",
    "نیکی",
    "داستان",
    "همین",
    "سخن",
    "آنکه",
    "عدالت",
    "ای",
    "پایان",
    "حتی",
    "مانند",
    "مؤمنان",
    "صبر",
    "برابر",
    "انفاق",
    "لا",
    "مرا",
    "مادر",
    "پیش",
    "بلکه",
    "باید",
    "تو",
    "نگه",
    "چند",
    "سه",
    "یوسف",
    "دعا",
    "داد",
    "هدف",
    "فقط",
    "آمنوا",
    "کند",
    "ولا",
    "آسانی",
    "کرد",
    "می‌گوید",
    "چرا",
    "کنار",
    "زنده",
    "آغاز",
    "جز",
    "فرزند",
    "آفرینش",
    "گفت",
    "دانش",
    "می‌شود",
    "مردم",
    "زندگی",
    "توکل",
    "زبان",
    "کان",
    "بار",
    "خواهد",
    "جای",
    "روی",
    "وعده",
    "دل",
    "چیزی",
    "بگو",
    "بود",
    "ابراهیم",
    "شد",
    "بزرگ",
    "نوح",
    "سپاس",
    "ربا",
    "شدن",
    "چشم",
    "تعبیر",
    "یادآوری",
    "پیوند",
    "العسر",
    "اندازه",
    "برخی",
    "معنای",
    "کردن",
    "بیشتر",
    "یسرا",
    "هنگامی",
    "نخست",
    "سپس",
    "فی",
    "کنید",
    "آل",
    "بی",
    "ارزش",
    "روشن",
    "آورده",
    "رب",
    "گمان",
    "ومن",
    "فرعون",
    "دعوت",
    "کاری",
    "یونس",
    "عمل",
    "انتخاب",
    "تلاش",
    "اعلام",
    "بودند",
    "باشد",
    "ماه",
    "نازل",
    "بیمار",
    "خداوند",
    "زیان",
    "الصلاة",
    "برپا",
    "همانا",
    "نهی",
    "بسیاری",
    "جمله",
    "اشاره",
    "روز",
    "مؤمن",
    "مع",
    "یکدیگر",
    "می‌کنند",
    "معرفی",
    "چون",
    "بعد",
    "رحمت",
    "قرار",
    "پیام",
    "پاداش",
    "نباید",
    "مال",
    "دیده",
    "هرچند",
    "له",
    "خداست",
    "جهان",
    "برتری",
    "باز",
    "سرانجام",
    "موسی",
    "خواسته",
    "آنگاه",
    "حال",
    "حق",
    "یکی",
    "کن",
    "ندارد",
    "می‌داند",
    "زیاده‌روی",
    "مرگ",
    "غیبت",
    "ملاک",
    "اختیار",
    "شکر",
    "نعمت",
    "تدبر",
    "ولی",
    "ماهی",
    "کتاب",
    "زمان",
    "پرهیزگاری",
    "سفر",
    "فرموده",
    "اندک",
    "شمرده",
    "کنند",
    "تکرار",
    "دشواری",
    "توان",
    "سخت",
    "گرفتن",
    "کمک",
    "ها",
    "واژه",
    "روزی",
    "مرتبه",
    "هنگام",
    "می‌گیرد",
    "نام",
    "یاری",
    "چیز",
    "بیرون",
    "امانت",
    "بازگشت",
    "سختی",
    "بی‌گمان",
    "همراه",
    "رنج",
    "شرط",
    "بخشش",
    "می‌دارد",
    "دیگران",
    "دوست",
    "وما",
    "هرگز",
    "راستی",
    "اخلاص",
    "قل",
    "پاک",
    "زیرا",
    "بزرگی",
    "اینکه",
    "خلق",
    "خویش",
    "ستم",
    "وقتی",
    "اعتراف",
    "نزد",
    "نرم",
    "شاید",
    "پند",
    "دستور",
    "لی",
    "سال",
    "دیگری",
    "دشمنی",
    "گروهی",
    "واقعی",
    "ادامه",
    "بسیار",
    "می‌فرماید",
    "رحمة",
    "بندگان",
    "جایی",
    "ذکر",
    "برادر",
    "عبادت",
    "رحمتی",
    "خوردن",
    "آیه‌ای",
    "کتب",
    "کما",
    "تمرین",
    "دلیل",
    "شکم",
    "نکته",
    "پذیرفتن",
    "رمضان",
    "مسافر",
    "حکم",
    "فمن",
    "پایه",
    "حالی",
    "بخوان",
    "نمازی",
    "هنوز",
    "گناهان",
    "وقت‌های",
    "کدام",
    "شب",
    "الفجر",
};

// Book titles for the source lists; each is picked with `next() % 15`, so all are equally likely.
constexpr const char* kBooks[] = {
    "تفسیر نمونه",        "تفسیر المیزان", "مجمع البیان", "بحار الانوار", "نهج البلاغه",
    "اصول کافی",          "وسائل الشیعه",  "تفسیر نور",   "نور الثقلین",  "تفسیر قمی",
    "من لا یحضره الفقیه", "تفسیر راهنما",  "پیام قرآن",   "تفسیر تسنیم",  "میزان الحکمه",
};

// Sura names used both in the citations inside sentences and in source lists, paired with a verse
// number from 1 to 286.
constexpr const char* kSuras[] = {
    "بقره", "آل عمران", "نساء",    "مائده", "انعام", "اعراف", "انفال", "توبه",   "یونس",  "هود",
    "یوسف", "رعد",      "ابراهیم", "اسراء", "کهف",   "مریم",  "طه",    "انبیاء", "حج",    "مؤمنون",
    "نور",  "فرقان",    "لقمان",   "احزاب", "یس",    "زمر",   "حجرات", "رحمن",   "واقعه", "ملک",
};

// Harakat sprinkled over the records "with marks": fatha, kasra, damma, sukun, shadda.
constexpr const char* kMarks[] = {"\u064E", "\u0650", "\u064F", "\u0652", "\u0651"};

// SplitMix64: small, fast and the same on every platform (unlike std distributions).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        // Each call advances the state by a fixed odd step and then mixes it. The result depends
        // only on how many calls came before, so the same seed always gives the same sequence.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high].
    int between(int low, int high) { return low + int(next() % std::uint64_t(high - low + 1)); }
    // The top 53 bits scaled by 2^-53 give a double in [0, 1), so chance(0) is never true and
    // chance(1) is always true.
    bool chance(double p) { return double(next() >> 11) * 0x1.0p-53 < p; }

private:
    std::uint64_t state_;
};

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is one per code point:
// "است" is 6 bytes and counts as 3.
std::size_t charCount(std::string_view utf8) {
    return std::size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Words drawn with Zipf-like frequencies, as in real prose.
class Vocabulary {
public:
    Vocabulary() {
        double total = 0;
        // Word of rank r gets weight 1/(r + 2.7): the first word about 0.370, the second about
        // 0.270. The running sums are kept, then divided by their total so the last entry is 1.
        for (std::size_t rank = 0; rank < std::size(kWords); ++rank) {
            total += 1.0 / (double(rank) + 2.7);
            cumulative_.push_back(total);
            // Lengths are counted once here so TextBuilder::word need not rescan each word.
            length_.push_back(charCount(kWords[rank]));
        }
        for (double& c : cumulative_) c /= total;
    }
    std::size_t pick(Random& random) const {
        const double u = double(random.next() >> 11) * 0x1.0p-53;
        // The first cumulative value above u selects the word. The min keeps the index in range if
        // rounding leaves the last sum a hair below u.
        const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), u);
        return std::min(std::size_t(it - cumulative_.begin()), cumulative_.size() - 1);
    }
    std::size_t length(std::size_t word) const { return length_[word]; }

private:
    std::vector<double> cumulative_;
    std::vector<std::size_t> length_;
};

std::string persianNumber(int n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (const char d : digits) {
        out += '\xDB';
        // Each decimal digit becomes a two-byte sequence, so 286 yields 6 bytes and 3 characters.
        out += char(0xB0 + (d - '0'));  // U+06F0..U+06F9
    }
    return out;
}

// Builds one field's text, counting characters as it goes.
class TextBuilder {
public:
    // Holds references to the vocabulary and the generator, so both must outlive the builder.
    // Sharing `random` means every draw here advances the record's sequence.
    TextBuilder(const Vocabulary& vocabulary, Random& random) : vocabulary_(vocabulary), random_(random) {}

    void append(std::string_view text) {
        text_ += text;
        chars_ += charCount(text);
    }
    void word() {
        // A space goes before a word unless the text is empty or already ends in a space or line
        // break. A word right after "،" therefore still gets a space.
        if (!text_.empty() && text_.back() != ' ' && text_.back() != '\n')
            append(" ");
        const std::size_t w = vocabulary_.pick(random_);
        text_ += kWords[w];
        // The stored length is added instead of calling charCount, because only a vocabulary word
        // is appended here.
        chars_ += vocabulary_.length(w);
    }
    // A sentence of `low`..`high` words with the usual punctuation, ending with `end`.
    void sentence(int low, int high, const char* end) {
        const int n = random_.between(low, high);
        for (int i = 0; i < n; ++i) {
            word();
            // A comma may follow any word but the last, about once in 17 words.
            if (i + 1 < n && random_.chance(0.06))
                append("،");
        }
        // About one sentence in seven gets a sura and verse citation before its ending.
        if (random_.chance(0.15)) {
            append(" (سوره ");
            append(kSuras[random_.next() % std::size(kSuras)]);
            append("، آیه ");
            append(persianNumber(random_.between(1, 286)));
            append(")");
        }
        append(end);
    }
    std::size_t chars() const { return chars_; }
    // Moves the text out but leaves chars_ as it was, so each builder is used for one field and
    // then dropped.
    std::string take() { return std::move(text_); }

private:
    const Vocabulary& vocabulary_;
    Random& random_;
    std::string text_;
    std::size_t chars_ = 0;
};

struct Record {
    std::string title, question, answer;
    std::string sources;
    bool sourcesNull = false;
};

Record makeRecord(const Vocabulary& vocabulary, Random& random) {
    Record r;
    {
        TextBuilder b(vocabulary, random);
        const std::size_t target = std::size_t(random.between(25, 55));
        while (b.chars() < target) b.word();
        if (random.chance(0.4))
            b.append("؟");
        r.title = b.take();
    }
    {
        TextBuilder b(vocabulary, random);
        const std::size_t target = std::size_t(random.between(150, 450));
        while (b.chars() < target) b.sentence(6, 18, b.chars() + 120 < target ? ". " : "؟");
        r.question = b.take();
    }
    {
        TextBuilder b(vocabulary, random);
        const std::size_t target = std::size_t(random.between(1000, 3000));
        // The first paragraph break is due after 300 to 700 characters. Each break then schedules
        // the next one the same distance further on.
        std::size_t paragraphEnd = b.chars() + std::size_t(random.between(300, 700));
        while (b.chars() < target) {
            if (random.chance(0.1)) {
                b.append("«");
                b.sentence(4, 10, "»");
            } else {
                b.sentence(8, 25, ".");
            }
            // A break is written only while the answer is still short of its target, so the answer
            // never ends in "\r\n". Otherwise the sentence is followed by a space, which is
            // stripped at the end.
            if (b.chars() >= paragraphEnd && b.chars() < target) {
                b.append("\r\n");
                paragraphEnd = b.chars() + std::size_t(random.between(300, 700));
            } else {
                b.append(" ");
            }
        }
        r.answer = b.take();
        while (!r.answer.empty() && r.answer.back() == ' ') r.answer.pop_back();
    }
    {
        // About 3% of records get a NULL source. Their loop below never runs, so the text stays
        // empty unless a rare word is put there later.
        r.sourcesNull = random.chance(0.03);
        TextBuilder b(vocabulary, random);
        const std::size_t target = std::size_t(random.between(80, 220));
        while (!r.sourcesNull && b.chars() < target) {
            // Entries after the first are separated by "؛ ". A quarter of them are verse citations
            // and the rest are book, volume and page references.
            if (b.chars() > 0)
                b.append("؛ ");
            if (random.chance(0.25)) {
                b.append("سوره ");
                b.append(kSuras[random.next() % std::size(kSuras)]);
                b.append("، آیه ");
                b.append(persianNumber(random.between(1, 286)));
            } else {
                b.append("«");
                b.append(kBooks[random.next() % std::size(kBooks)]);
                b.append("»، ج ");
                b.append(persianNumber(random.between(1, 110)));
                b.append("، ص ");
                b.append(persianNumber(random.between(1, 600)));
            }
        }
        r.sources = b.take();
    }
    return r;
}

// The keyboards of older Windows: Arabic yeh and kaf, Arabic-Indic digits. All 2-byte in UTF-8.
void toArabicLetters(std::string& text) {
    // Each replacement rewrites a two-byte sequence with another two-byte sequence in place, so
    // the string's length and the positions of all other characters stay the same.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        auto& a = reinterpret_cast<unsigned char&>(text[i]);
        auto& b = reinterpret_cast<unsigned char&>(text[i + 1]);
        if (a == 0xDB && b == 0x8C) {  // U+06CC -> U+064A
            a = 0xD9, b = 0x8A;
        } else if (a == 0xDA && b == 0xA9) {  // U+06A9 -> U+0643
            a = 0xD9, b = 0x83;
        } else if (a == 0xDB && b >= 0xB0 && b <= 0xB9) {  // U+06F0.. -> U+0660..
            a = 0xD9, b = (unsigned char)(0xA0 + (b - 0xB0));
        } else {
            continue;
        }
        // After a match the second byte is skipped too, so it is never read as the first byte of a
        // pair.
        ++i;
    }
}

// Puts a haraka after about one Arabic-script letter in `every` (after each one for 1).
std::string withMarks(std::string_view text, Random& random, int every) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        const auto lead = (unsigned char)text[i];
        const bool arabicLetter =
            (lead == 0xD8 || lead == 0xD9 || lead == 0xDA || lead == 0xDB) && i + 1 < text.size();
        if (arabicLetter) {
            out += text[++i];
            const auto second = (unsigned char)text[i];
            // The second byte decides whether the character counts as a letter. Characters left
            // out by these ranges (the harakat themselves among them) never get a mark, so marks
            // are not stacked.
            const bool letter = lead == 0xD8   ? second >= 0xA1
                                : lead == 0xD9 ? second <= 0x8A
                                : lead == 0xDB ? second < 0xB0
                                               : true;
            // With every = 6 about one letter in six gets a mark; with every = 1 the modulo is
            // always 0, so each letter gets one.
            if (letter && random.next() % std::uint64_t(every) == 0)
                out += kMarks[random.next() % std::size(kMarks)];
        }
    }
    return out;
}

// Puts `word` after a word boundary at a random place of `text`.
void insertWord(std::string& text, std::string_view word, Random& random) {
    // Picks a random byte, then the next space at or after it, so the word always starts just
    // after a space. A text with no later space gets the word appended after a new space.
    std::size_t at = text.empty() ? 0 : std::size_t(random.next() % text.size());
    at = text.find(' ', at);
    if (at == std::string::npos) {
        text += ' ';
        text += word;
    } else {
        text.insert(at + 1, std::string(word) + ' ');
    }
}

[[noreturn]] void fail(sqlite3* db, const char* what) {
    // A null handle means sqlite3_open_v2 could not even allocate one, so there is no error
    // message to ask for.
    throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, sql);
}

int generate(long long records, const std::filesystem::path& out) {
    // Refuses to reuse an existing file, so a run never mixes its rows with old ones.
    if (std::filesystem::exists(out))
        throw std::runtime_error(out.string() + " already exists; remove it first or choose another name");
    const auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(out.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Closes the handle on every return and exception, including a failed open; sqlite3_close does
    // nothing with a null handle.
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(db, &sqlite3_close);
    if (rc != SQLITE_OK)
        fail(db, ("cannot create " + out.string()).c_str());

    // Speed only while generating: a broken run leaves a file to delete, nothing else.
    exec(db, "PRAGMA journal_mode = OFF");
    exec(db, "PRAGMA synchronous = OFF");
    // A negative cache_size is in KiB: 65536 KiB gives a 64 MiB page cache.
    exec(db, "PRAGMA cache_size = -65536");
    // The table and all rows are written in one transaction, committed only after the last record.
    exec(db, "BEGIN");
    exec(db,
         "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, kholase TEXT(255), porsesh TEXT, "
         "pasokh TEXT, pavaraghi TEXT)");
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO Table1 (kholase, porsesh, pasokh, pavaraghi) VALUES (?, ?, ?, ?)",
                           -1, &raw, nullptr) != SQLITE_OK)
        fail(db, "cannot prepare the insert");
    // Declared after `guard`, so the statement is finalized before the connection is closed.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> insert(raw, &sqlite3_finalize);

    // Where the rare words go: kRareRecords records per field, spread over the file.
    const long long rareCount = std::min<long long>(bench::kRareRecords, records);
    std::vector<std::vector<long long>> rareAt(3);
    for (int f = 0; f < 3; ++f)
        for (long long k = 0; k < rareCount; ++k)
            rareAt[f].push_back((k * records) / rareCount + (f * 7 + 3) % std::max(1LL, records / rareCount));

    const Vocabulary vocabulary;
    std::size_t bytes = 0;
    for (long long i = 0; i < records; ++i) {
        // Record i's stream depends only on i, so the same count always gives the same file.
        Random random(kSeed ^ (std::uint64_t(i) * 0xD1B54A32D192ED03ULL));
        Record r = makeRecord(vocabulary, random);
        std::array<std::string*, 4> fields = {&r.title, &r.question, &r.answer, &r.sources};
        // The letter and mark variants are applied to all four fields before any rare word is
        // inserted, so they never alter the rare words. A rare word's form is set only by its
        // slot.
        if (random.chance(0.10))
            for (std::string* f : fields) toArabicLetters(*f);
        if (random.chance(0.08))
            for (std::string* f : fields) *f = withMarks(*f, random, 6);
        for (int f = 0; f < 3; ++f) {
            const auto& slots = rareAt[f];
            const auto it = std::find(slots.begin(), slots.end(), i);
            if (it == slots.end())
                continue;
            std::string word = bench::kRareWords[f];
            // Slots cycle through as typed, Arabic letters and fully marked. Of 10 slots, 0, 3, 6
            // and 9 are as typed, which is the (rareCount + 2) / 3 printed at the end.
            switch ((it - slots.begin()) % 3) {
                case 1:
                    toArabicLetters(word);
                    break;
                case 2:
                    word = withMarks(word, random, 1);
                    break;
                default:
                    break;
            }
            // The three rare words go into question, answer and sources, never into the title.
            insertWord(*fields[f + 1], word, random);
            // A record chosen for the sources' rare word must store that text, so it cannot keep a
            // NULL.
            if (f == 2)
                r.sourcesNull = false;
        }
        for (int f = 0; f < 4; ++f) {
            const bool null = f == 3 && r.sourcesNull;
            bytes += fields[f]->size();
            // A null pointer binds SQL NULL. SQLITE_STATIC is enough because the field strings
            // live until after the step and reset below.
            if (sqlite3_bind_text(insert.get(), f + 1, null ? nullptr : fields[f]->data(),
                                  int(fields[f]->size()), SQLITE_STATIC) != SQLITE_OK)
                fail(db, "cannot bind a value");
        }
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            fail(db, "cannot insert a record");
        sqlite3_reset(insert.get());
    }
    exec(db, "COMMIT");

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Compares the UTF-8 bytes of text written with the size of the finished file, together with
    // the time taken.
    std::printf("%s: %lld records, %.1f MB of text, %.1f MB file, %.1f s\n", out.c_str(), records,
                double(bytes) / 1e6, double(std::filesystem::file_size(out)) / 1e6, seconds);
    for (int f = 0; f < 3; ++f)
        std::printf("  %s: rare word %s in %lld records (%lld as typed)\n", bench::kSearchFields[f],
                    bench::kRareWords[f], rareCount, (rareCount + 2) / 3);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_bench_db <records> <out.db>\n");
        return 2;
    }
    char* end = nullptr;
    const long long records = std::strtoll(argv[1], &end, 10);
    // Rejects an empty argument, trailing characters after the digits, and counts outside 1 to
    // 100000000; exit code 2 marks bad usage.
    if (*argv[1] == '\0' || *end != '\0' || records < 1 || records > 100'000'000) {
        std::fprintf(
            stderr,
            "make_bench_db: the record count must be a whole number from 1 to 100000000, not \"%s\"\n",
            argv[1]);
        return 2;
    }
    try {
        // Any failure while generating is reported with exit code 1 and may leave a partial file
        // behind.
        return generate(records, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_bench_db: %s\n", e.what());
        return 1;
    }
}
