// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextMatcher.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace maaref {
namespace {

// Markers in the fold table; surrogate values never result from folding a whole character.
constexpr char16_t kDelete = 0xDFFE;
constexpr char16_t kExpand = 0xDFFD;

struct FoldTable {
    std::array<char16_t, 0x10000> map{};
    std::unordered_map<char16_t, std::u16string> expansions;  // presentation forms, ligatures

    FoldTable() {
        for (char32_t c = 0; c < 0x10000; ++c) map[c] = foldPlain(c);
        const auto addPresentation = [this](char32_t first, char32_t last) {
            for (char32_t c = first; c <= last; ++c) {
                const QString normal = QString(QChar(char16_t(c))).normalized(QString::NormalizationForm_KC);
                if (normal.size() == 1 && normal.at(0).unicode() == c)
                    continue;  // unassigned, or already a base character
                std::u16string folded;
                for (const QChar part : normal) {
                    const char16_t f = foldPlain(part.unicode());
                    if (f != kDelete)
                        folded.push_back(f);
                }
                if (folded.size() == 1) {
                    map[c] = folded.front();
                } else if (folded.empty()) {
                    map[c] = kDelete;
                } else {
                    map[c] = kExpand;
                    expansions.emplace(char16_t(c), std::move(folded));
                }
            }
        };
        addPresentation(0xFB50, 0xFDFF);
        addPresentation(0xFE80, 0xFEFC);
        for (char32_t c = 0xFE70; c <= 0xFE7F; ++c) map[c] = kDelete;
    }

    // Every rule but the presentation forms, for one BMP character.
    static char16_t foldPlain(char32_t c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            return char16_t(c);  // surrogates are handled by the caller
        switch (c) {
            case 0x064A:
            case 0x0649:
            case 0x06D2:
            case 0x06CD:
            case 0x06D0:
            case 0x0626:
                return 0x06CC;  // yeh
            case 0x0643:
            case 0x06AA:
                return 0x06A9;  // kaf
            case 0x0629:
            case 0x06C0:
            case 0x06C1:
            case 0x06C2:
            case 0x06BE:
            case 0x06D5:
                return 0x0647;  // heh
            case 0x0623:
            case 0x0625:
            case 0x0671:
                return 0x0627;  // alef
            case 0x0624:
                return 0x0648;  // waw
            case 0x0670:
            case 0x0640:
            case 0x061C:
            case 0xFEFF:
            case 0x00AD:
                return kDelete;
            default:
                break;
        }
        if ((c >= 0x064B && c <= 0x065F) || (c >= 0x0610 && c <= 0x061A) || (c >= 0x06D6 && c <= 0x06ED) ||
            (c >= 0x200C && c <= 0x200F))
            return kDelete;
        if (c >= 0x0660 && c <= 0x0669)
            return char16_t(u'0' + (c - 0x0660));
        if (c >= 0x06F0 && c <= 0x06F9)
            return char16_t(u'0' + (c - 0x06F0));
        if (QChar::isSpace(c))
            return u' ';
        const char32_t folded = QChar::toCaseFolded(c);
        return folded < 0x10000 ? char16_t(folded) : char16_t(c);
    }
};

const FoldTable& foldTable() {
    static const FoldTable table;
    return table;
}

// Feeds folded UTF-16 units to `sink`, collapsing runs of white space; stops early when the
// sink returns true and reports that.
template <typename Sink>
class Folder {
public:
    explicit Folder(Sink& sink) : sink_(sink), table_(foldTable()) {}

    bool put(char32_t c) {
        // A lone surrogate is stored as U+FFFD, so it is searched as one; this also keeps it
        // away from the table's markers, which are surrogate values.
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c >= 0x10000) {
            const char32_t f = QChar::toCaseFolded(c);
            return send(QChar::highSurrogate(f)) || send(QChar::lowSurrogate(f));
        }
        const char16_t f = table_.map[c];
        if (f == kDelete)
            return false;
        if (f == kExpand) {
            for (const char16_t part : table_.expansions.at(char16_t(c)))
                if (emitCollapsing(part))
                    return true;
            return false;
        }
        return emitCollapsing(f);
    }

private:
    bool emitCollapsing(char16_t u) {
        if (u == u' ') {
            if (lastWasSpace_)
                return false;
            lastWasSpace_ = true;
        } else {
            lastWasSpace_ = false;
        }
        return send(u);
    }
    bool send(char16_t u) {
        lastWasSpace_ = lastWasSpace_ && u == u' ';
        return sink_(u);
    }

    Sink& sink_;
    const FoldTable& table_;
    bool lastWasSpace_ = false;
};

template <typename Sink>
void foldUtf16(QStringView text, Sink& sink) {
    Folder<Sink> folder(sink);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            if (folder.put(QChar::surrogateToUcs4(u, text[i + 1].unicode())))
                return;
            ++i;
        } else if (folder.put(u)) {
            return;
        }
    }
}

// Decodes one code point leniently and advances `p`: every invalid sequence, an encoded lone
// surrogate too, reads as U+FFFD.
char32_t decodeUtf8(const unsigned char*& p, const unsigned char* end) {
    char32_t c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t minimum = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1, c &= 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, c &= 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, c &= 0x07, minimum = 0x10000;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (p >= end || (*p & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (*p++ & 0x3F);
    }
    return c < minimum || c > 0x10FFFF ? 0xFFFD : c;
}

template <typename Sink>
void foldUtf8(std::string_view bytes, Sink& sink) {
    Folder<Sink> folder(sink);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end)
        if (folder.put(decodeUtf8(p, end)))
            return;
}

std::vector<char16_t> foldToVector(QStringView text) {
    std::vector<char16_t> out;
    auto sink = [&out](char16_t u) {
        out.push_back(u);
        return false;
    };
    foldUtf16(text, sink);
    return out;
}

// ---- finding a needle by the bytes of one of its characters

// Where in a text the character holding a unit is found by a byte search: an ASCII character by
// itself, a two-byte one by its last byte (its first, 0xD8-0xDB, is in nearly every Persian
// letter), a longer one by its first byte.
unsigned char keyByteOf(char32_t c) {
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c < 0x800)
        return static_cast<unsigned char>(0x80 | (c & 0x3F));
    return static_cast<unsigned char>(0xE0 | (c >> 12));
}

// A rough share of a character among all the characters of Persian prose (letter counts of
// ordinary text). It only ranks the needle's units by how often their key bytes turn up.
double typicalShare(char32_t c) {
    switch (c) {
        case u' ':
            return 0.17;
        case 0x0627:
            return 0.10;  // alef
        case 0x06CC:
            return 0.08;  // yeh
        case 0x0647:
        case 0x0631:
        case 0x062F:
        case 0x0646:
            return 0.055;  // heh, reh, dal, noon
        case 0x0648:
        case 0x0645:
            return 0.05;  // waw, meem
        case 0x062A:
        case 0x0628:
            return 0.04;  // teh, beh
        case 0x0633:
        case 0x06A9:
        case 0x0644:
        case 0x0634:
            return 0.025;  // seen, keheh, lam, sheen
        case 0x0632:
        case 0x0639:
        case 0x06AF:
            return 0.014;  // zain, ain, gaf
        case 0x0641:
        case 0x062E:
        case 0x0642:
        case 0x062C:
        case 0x062D:
            return 0.009;
        case 0x200C:
        case u'\n':
        case u'\r':
            return 0.01;  // zero-width non-joiner, line breaks
        case 0x067E:
        case 0x0622:
        case 0x0686:
        case 0x0635:
        case 0x064A:
        case 0x0643:
            return 0.006;
        case 0x0637:
        case 0x060C:
        case 0x0630:
        case 0x0636:
        case 0x063A:
            return 0.003;
        default:
            break;
    }
    if (c >= 0x0600 && c <= 0x06FF)
        return 0.0005;  // the rarer letters, marks, Arabic-Indic digits
    if (c < 0x80)
        return 0.002;  // Latin letters, digits, punctuation
    if (c < 0x800 || (c >= 0x2000 && c <= 0x206F))
        return 0.0002;  // other scripts and symbols, general punctuation
    return 1e-6;
}

// For each folded unit, the key bytes of every character that folds to it (alone or as part of
// an expansion), and for each byte how often it turns up per character of text.
struct KeyIndex {
    std::vector<std::uint32_t> offsets;  // keys of unit u: keys[offsets[u]] .. keys[offsets[u + 1]]
    std::vector<unsigned char> keys;
    std::array<double, 256> rate{};

    KeyIndex() {
        const FoldTable& table = foldTable();
        std::vector<std::pair<char16_t, unsigned char>> pairs;
        pairs.reserve(0x11000);
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;  // read as U+FFFD, never itself
            const unsigned char key = keyByteOf(c);
            rate[key] += typicalShare(c);
            const char16_t f = table.map[c];
            if (f == kDelete)
                continue;
            if (f == kExpand) {
                for (const char16_t part : table.expansions.at(char16_t(c))) pairs.emplace_back(part, key);
            } else {
                pairs.emplace_back(f, key);
            }
        }
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        offsets.assign(0x10001, 0);
        for (const auto& [unit, key] : pairs) {
            ++offsets[size_t(unit) + 1];
            keys.push_back(key);
        }
        for (size_t u = 0; u < 0x10000; ++u) offsets[u + 1] += offsets[u];
    }
};

const KeyIndex& keyIndex() {
    static const KeyIndex index;
    return index;
}

// For each folded unit, the BMP characters that fold to it (alone or as part of an expansion).
struct SourceIndex {
    std::vector<std::uint32_t> offsets;  // sources of unit u: sources[offsets[u]] .. sources[offsets[u + 1]]
    std::vector<char16_t> sources;

    SourceIndex() {
        const FoldTable& table = foldTable();
        std::vector<std::pair<char16_t, char16_t>> pairs;
        pairs.reserve(0x11000);
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char16_t f = table.map[c];
            if (f == kDelete)
                continue;
            if (f == kExpand) {
                for (const char16_t part : table.expansions.at(char16_t(c)))
                    pairs.emplace_back(part, char16_t(c));
            } else {
                pairs.emplace_back(f, char16_t(c));
            }
        }
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        offsets.assign(0x10001, 0);
        for (const auto& [unit, source] : pairs) {
            ++offsets[size_t(unit) + 1];
            sources.push_back(source);
        }
        for (size_t u = 0; u < 0x10000; ++u) offsets[u + 1] += offsets[u];
    }
};

const SourceIndex& sourceIndex() {
    static const SourceIndex index;
    return index;
}

// Where a UTF-16 unit is looked for by a byte search: below U+0800 (Latin, Arabic script) by its
// low byte, which tells the letters apart; above by its high byte, which the presentation forms
// of a letter share.
std::pair<unsigned char, bool> keyByteOf16(char16_t u) {
    return u < 0x800 ? std::pair{static_cast<unsigned char>(u & 0xFF), false}
                     : std::pair{static_cast<unsigned char>(u >> 8), true};
}

// UTF-16 units stored little-endian at any address; a lone last byte reads as U+FFFD.
class Utf16LE {
public:
    explicit Utf16LE(QByteArrayView bytes)
        : p_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}
    qsizetype units() const { return (size_ + 1) / 2; }
    char16_t unit(qsizetype i) const {
        return 2 * i + 1 < size_ ? char16_t(p_[2 * i] | p_[2 * i + 1] << 8) : char16_t(0xFFFD);
    }
    // The character starting at unit `i`, moving `i` past it; a lone surrogate reads as U+FFFD.
    char32_t next(qsizetype& i) const {
        const char16_t u = unit(i++);
        if (!QChar::isSurrogate(u))
            return u;
        if (QChar::isHighSurrogate(u) && i < units()) {
            const char16_t low = unit(i);
            if (QChar::isLowSurrogate(low)) {
                ++i;
                return QChar::surrogateToUcs4(u, low);
            }
        }
        return 0xFFFD;
    }
    // The character ending before unit `i`, moving `i` to its start.
    char32_t previous(qsizetype& i) const {
        const char16_t u = unit(--i);
        if (!QChar::isSurrogate(u))
            return u;
        if (QChar::isLowSurrogate(u) && i > 0) {
            const char16_t high = unit(i - 1);
            if (QChar::isHighSurrogate(high)) {
                --i;
                return QChar::surrogateToUcs4(high, u);
            }
        }
        return 0xFFFD;
    }
    const unsigned char* bytes() const { return p_; }
    qsizetype size() const { return size_; }

private:
    const unsigned char* p_;
    qsizetype size_;
};

template <typename Sink>
void foldUtf16LE(const Utf16LE& text, Sink& sink) {
    Folder<Sink> folder(sink);
    for (qsizetype i = 0; i < text.units();)
        if (folder.put(text.next(i)))
            return;
}

// One step of the UTF-8 decoder as every scan of stored bytes takes it: U+FFFD for anything
// invalid and for an encoded surrogate. ASCII and the two-byte characters (Arabic script) take the short way.
inline char32_t nextChar(const unsigned char*& p, const unsigned char* end) {
    const unsigned lead = *p;
    if (lead < 0x80) {
        ++p;
        return lead;
    }
    if (lead >= 0xC2 && lead < 0xE0 && p + 1 < end && (p[1] & 0xC0) == 0x80) {
        const char32_t c = ((lead & 0x1F) << 6) | (p[1] & 0x3F);
        p += 2;
        return c;
    }
    const char32_t c = decodeUtf8(p, end);
    return c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c;
}

// The character ending at `p` as the forward decoder reads it, moving `p` to its start. Every
// byte that is not a continuation byte starts a step of that decoder; false when the bytes
// before `p` do not show where the step starts (stray continuation bytes), or at the text's start.
bool previousChar(const unsigned char* begin, const unsigned char*& p, const unsigned char* end,
                  char32_t& c) {
    const unsigned char* start = p;
    for (int n = 0; n < 4; ++n) {
        if (start == begin)
            return false;
        --start;
        if ((*start & 0xC0) != 0x80) {
            const unsigned char* q = start;
            c = nextChar(q, end);
            if (q != p)
                return false;
            p = start;
            return true;
        }
    }
    return false;
}

// The folded units of one character before white-space runs are collapsed: none, one, a
// surrogate pair for a character outside the BMP, or the parts of an expansion.
size_t rawUnits(const FoldTable& table, char32_t c, char16_t (&local)[2], const char16_t*& units) {
    if (c >= 0x10000) {
        const char32_t f = QChar::toCaseFolded(c);
        local[0] = QChar::highSurrogate(f);
        local[1] = QChar::lowSurrogate(f);
        units = local;
        return 2;
    }
    const char16_t f = table.map[c];
    if (f == kDelete)
        return 0;
    if (f == kExpand) {
        const std::u16string& parts = table.expansions.at(char16_t(c));
        units = parts.data();
        return parts.size();
    }
    local[0] = f;
    units = local;
    return 1;
}

// Compares folded units, one at a time, with `need`, collapsing white-space runs as the fold
// does. Runs are symmetric, so the same works backwards with `need` reversed. The unit next to
// the first one compared is the needle's key unit, never a blank.
class UnitComparer {
public:
    UnitComparer(const char16_t* need, size_t count, ptrdiff_t step)
        : need_(need), left_(count), step_(step) {}
    enum Result { More, Equal, Different };
    Result take(char16_t u) {
        if (u == u' ') {
            if (lastWasSpace_)
                return More;
            lastWasSpace_ = true;
        } else {
            lastWasSpace_ = false;
        }
        if (u != *need_)
            return Different;
        need_ += step_;
        return --left_ == 0 ? Equal : More;
    }

private:
    const char16_t* need_;
    size_t left_;
    ptrdiff_t step_;
    bool lastWasSpace_ = false;
};

}  // namespace

QString foldForSearch(QStringView text) {
    const std::vector<char16_t> folded = foldToVector(text);
    return QString(reinterpret_cast<const QChar*>(folded.data()), qsizetype(folded.size()));
}

TextMatcher::TextMatcher(QStringView likePattern) {
    QStringView body = likePattern;
    anchorStart_ = !body.startsWith(u'%');
    if (!anchorStart_)
        body = body.mid(1);
    anchorEnd_ = !body.endsWith(u'%');
    if (!anchorEnd_)
        body.chop(1);
    needle_ = foldToVector(body);
    failure_.assign(needle_.size() + 1, 0);
    failure_[0] = -1;
    for (size_t i = 1, k = 0; i < needle_.size(); ++i) {
        while (k > 0 && needle_[i] != needle_[k]) k = size_t(failure_[k]);
        if (needle_[i] == needle_[k])
            ++k;
        failure_[i + 1] = int(k);
    }
    chooseKey();
}

namespace {

// The first two bytes of every character that may follow a unit in a text where the folded
// needle goes on with `next`: those folding to `next` first, those folding to nothing, and, to be
// safe, every character outside the BMP; an ASCII character with any second byte.
std::vector<std::uint64_t> followingBytes(char16_t next) {
    const FoldTable& table = foldTable();
    char16_t invalid[2];
    const char16_t* invalidUnits = nullptr;
    // Invalid bytes read as U+FFFD: when that may go on with the needle, nothing is narrowed.
    if (const size_t n = rawUnits(table, 0xFFFD, invalid, invalidUnits); n == 0 || invalidUnits[0] == next)
        return std::vector<std::uint64_t>(65536 / 64, ~std::uint64_t(0));
    std::vector<std::uint64_t> bits(65536 / 64, 0);
    const auto set = [&bits](unsigned first, unsigned second) {
        const unsigned v = first << 8 | second;
        bits[v >> 6] |= std::uint64_t(1) << (v & 63);
    };
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        char16_t local[2];
        const char16_t* units = nullptr;
        if (const size_t n = rawUnits(table, c, local, units); n > 0 && units[0] != next)
            continue;
        if (c < 0x80) {
            for (unsigned second = 0; second < 256; ++second) set(unsigned(c), second);
        } else if (c < 0x800) {
            set(0xC0 | unsigned(c >> 6), 0x80 | unsigned(c & 0x3F));
        } else {
            set(0xE0 | unsigned(c >> 12), 0x80 | unsigned((c >> 6) & 0x3F));
        }
    }
    for (unsigned first = 0xF0; first < 0xF8; ++first)
        for (unsigned second = 0; second < 256; ++second) set(first, second);
    return bits;
}

}  // namespace

// Picks the needle's unit whose key bytes are expected least often in Persian text: every
// occurrence of one of them costs a look at the folded text around it.
void TextMatcher::chooseKey() {
    if (anchorStart_ || anchorEnd_ || needle_.empty())
        return;
    const KeyIndex& index = keyIndex();
    // A byte search costs about as much per character of text as a 1/300 chance of a closer look.
    constexpr double kSearchCost = 1.0 / 300;
    double best = 0;
    // The key is followed by another unit where it can be: the two together narrow the places found
    // far more than any one letter does in text where every letter is common.
    bool followed = false;
    for (size_t j = 0; j < needle_.size(); ++j) {
        const char16_t u = needle_[j];
        if (u == u' ' || u == 0xFFFD || QChar::isSurrogate(u))
            continue;  // a blank has many forms, and U+FFFD stands for any invalid byte
        const bool hasNext = j + 1 < needle_.size() && needle_[j + 1] != 0xFFFD;
        if (followed && !hasNext)
            continue;
        double cost = 0;
        for (std::uint32_t k = index.offsets[u]; k < index.offsets[size_t(u) + 1]; ++k)
            cost += kSearchCost + index.rate[index.keys[k]];
        if (keyIndex_ < 0 || cost < best || (hasNext && !followed)) {
            best = cost;
            keyIndex_ = int(j);
            followed = hasNext;
        }
    }
    if (keyIndex_ >= 0) {
        const char16_t u = needle_[size_t(keyIndex_)];
        keys_.assign(index.keys.begin() + index.offsets[u],
                     index.keys.begin() + index.offsets[size_t(u) + 1]);
        const SourceIndex& sources = sourceIndex();
        for (std::uint32_t k = sources.offsets[u]; k < sources.offsets[size_t(u) + 1]; ++k)
            keys16_.push_back(keyByteOf16(sources.sources[k]));
        std::sort(keys16_.begin(), keys16_.end());
        keys16_.erase(std::unique(keys16_.begin(), keys16_.end()), keys16_.end());
        for (const unsigned char byte : keys_) keyByte_[byte] = true;
        if (followed)
            follow_ = followingBytes(needle_[size_t(keyIndex_) + 1]);
    }
}

namespace {

// Folds a whole text, then compares it with the anchored needle.
template <typename FoldFn>
bool anchoredMatch(const std::vector<char16_t>& needle, bool atStart, bool atEnd, FoldFn fold) {
    std::vector<char16_t> text;
    auto sink = [&](char16_t u) {
        text.push_back(u);
        // Anchored at the start only: the answer is known once the needle's length is read.
        return atStart && !atEnd && text.size() >= needle.size();
    };
    fold(sink);
    if (text.size() < needle.size())
        return false;
    if (atStart && atEnd)
        return text == needle;
    if (atStart)
        return std::equal(needle.begin(), needle.end(), text.begin());
    if (atEnd)
        return std::equal(needle.begin(), needle.end(), text.end() - qsizetype(needle.size()));
    return false;
}

}  // namespace

template <typename FoldFn>
static bool runMatch(const std::vector<char16_t>& needle, const std::vector<int>& failure, bool atStart,
                     bool atEnd, FoldFn fold) {
    if (atStart || atEnd)
        return anchoredMatch(needle, atStart, atEnd, fold);
    if (needle.empty())
        return true;
    size_t k = 0;
    bool found = false;
    auto sink = [&](char16_t u) {
        while (k > 0 && needle[k] != u) k = size_t(failure[k]);
        if (needle[k] == u)
            ++k;
        if (k == needle.size())
            found = true;
        return found;
    };
    fold(sink);
    return found;
}

bool TextMatcher::matches(QStringView text) const {
    return runMatch(needle_, failure_, anchorStart_, anchorEnd_,
                    [text](auto& sink) { foldUtf16(text, sink); });
}

namespace {

qsizetype charLength(QStringView text, qsizetype i) {
    return QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text[i + 1].unicode())
               ? 2
               : 1;
}

// A character that folds to nothing yet belongs with the one before it: a mark drawn on it, or
// the rest of a run of blanks.
bool belongsToPrevious(char32_t c) {
    if (QChar::isSpace(c))
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

}  // namespace

std::vector<MatchSpan> TextMatcher::spans(QStringView text) const {
    // The folded text, and for each of its units where in `text` the character it came from starts.
    std::vector<char16_t> units;
    std::vector<qsizetype> from;
    units.reserve(size_t(text.size()));
    from.reserve(size_t(text.size()));
    qsizetype current = 0;
    auto sink = [&](char16_t u) {
        units.push_back(u);
        from.push_back(current);
        return false;
    };
    {
        Folder<decltype(sink)> folder(sink);
        for (qsizetype i = 0; i < text.size(); i += charLength(text, i)) {
            current = i;
            if (charLength(text, i) == 2)
                folder.put(QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode()));
            else
                folder.put(text[i].unicode());
        }
    }

    std::vector<MatchSpan> out;
    // Folded units first..last (inclusive) as a span of `text`.
    const auto add = [&](size_t first, size_t last) {
        const qsizetype start = from[first];
        qsizetype end = from[last] + charLength(text, from[last]);
        const qsizetype nextUnit = last + 1 < units.size() ? from[last + 1] : text.size();
        while (end < nextUnit) {
            const qsizetype n = charLength(text, end);
            const char32_t c = n == 2 ? QChar::surrogateToUcs4(text[end].unicode(), text[end + 1].unicode())
                                      : char32_t(text[end].unicode());
            if (!belongsToPrevious(c))
                break;
            end += n;
        }
        if (!out.empty() && start < out.back().start + out.back().length)
            out.back().length = std::max(out.back().start + out.back().length, end) - out.back().start;
        else
            out.push_back({start, end - start});
    };

    const size_t n = needle_.size();
    if (n == 0) {
        if (!(anchorStart_ && anchorEnd_) || units.empty())
            out.push_back({0, 0});
        return out;
    }
    if (units.size() < n)
        return out;
    if (anchorStart_ || anchorEnd_) {
        if (anchorStart_ && anchorEnd_ ? units == needle_
            : anchorStart_             ? std::equal(needle_.begin(), needle_.end(), units.begin())
                           : std::equal(needle_.begin(), needle_.end(), units.end() - qsizetype(n)))
            add(anchorEnd_ && !anchorStart_ ? units.size() - n : 0, anchorEnd_ ? units.size() - 1 : n - 1);
        return out;
    }
    size_t k = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        while (k > 0 && needle_[k] != u) k = size_t(failure_[k]);
        if (needle_[k] == u)
            ++k;
        if (k == n) {
            add(i + 1 - n, i);
            k = 0;  // the next occurrence starts after this one
        }
    }
    return out;
}

// The full scan: decodes, folds and runs the needle's automaton in one pass over the bytes SQLite
// hands over.
bool TextMatcher::containsUtf8(std::string_view utf8) const {
    const FoldTable& table = foldTable();
    const char16_t* const needle = needle_.data();
    const size_t length = needle_.size();
    const int* const failure = failure_.data();
    size_t k = 0;
    bool lastWasSpace = false;
    const auto feed = [&](char16_t u) {
        if (u == u' ') {
            if (lastWasSpace)
                return false;
            lastWasSpace = true;
        } else {
            lastWasSpace = false;
        }
        while (k > 0 && needle[k] != u) k = size_t(failure[k]);
        if (needle[k] == u)
            ++k;
        return k == length;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        const char32_t c = nextChar(p, end);
        // Most characters fold to one unit or none: straight from the table.
        if (c < 0x10000) {
            const char16_t f = table.map[c];
            if (f == kDelete)
                continue;
            if (f != kExpand) {
                if (feed(f))
                    return true;
                continue;
            }
        }
        char16_t local[2];
        const char16_t* units = nullptr;
        const size_t n = rawUnits(table, c, local, units);
        for (size_t i = 0; i < n; ++i)
            if (feed(units[i]))
                return true;
    }
    return false;
}

// Every character that folds to the key unit holds one of the key bytes at a known place, so a
// byte search (memchr) finds every place where a match can hold the key unit; each is checked by
// folding forwards and backwards from there. Where the bytes before a place are too broken to
// read backwards, or the checks have read too much, the whole text is folded instead.
bool TextMatcher::containsUtf8AroundKey(std::string_view utf8) const {
    const FoldTable& table = foldTable();
    const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = begin + utf8.size();
    const size_t j = size_t(keyIndex_);
    const char16_t key = needle_[j];
    const char16_t* const needle = needle_.data();
    const size_t after = needle_.size() - j - 1;
    // Characters read around the places found. Past this budget (a needle that nearly matches
    // again and again) the whole text is folded once instead, which takes linear time.
    size_t read = 0;
    const size_t budget = utf8.size() / 4 + 256;

    // 1: the needle holds the key unit at `part` of the character's units, and around it;
    // 0: it does not; -1: the text cannot be read backwards from `start`.
    const auto matchesAround = [&](const unsigned char* start, const unsigned char* stop,
                                   const char16_t* units, size_t count, size_t part) -> int {
        if (after > 0) {
            UnitComparer forward(needle + j + 1, after, 1);
            UnitComparer::Result r = UnitComparer::More;
            for (size_t i = part + 1; i < count && r == UnitComparer::More; ++i) r = forward.take(units[i]);
            for (const unsigned char* p = stop; p < end && r == UnitComparer::More; ++read) {
                char16_t local[2];
                const char16_t* next = nullptr;
                const size_t n = rawUnits(table, nextChar(p, end), local, next);
                for (size_t i = 0; i < n && r == UnitComparer::More; ++i) r = forward.take(next[i]);
            }
            if (r != UnitComparer::Equal)
                return 0;
        }
        if (j > 0) {
            UnitComparer backward(needle + j - 1, j, -1);
            UnitComparer::Result r = UnitComparer::More;
            for (size_t i = part; i > 0 && r == UnitComparer::More; --i) r = backward.take(units[i - 1]);
            for (const unsigned char* p = start; r == UnitComparer::More; ++read) {
                if (p == begin)
                    return 0;
                char32_t c;
                if (!previousChar(begin, p, end, c))
                    return -1;
                char16_t local[2];
                const char16_t* previous = nullptr;
                const size_t n = rawUnits(table, c, local, previous);
                for (size_t i = n; i > 0 && r == UnitComparer::More; --i) r = backward.take(previous[i - 1]);
            }
            if (r != UnitComparer::Equal)
                return 0;
        }
        return 1;
    };

    for (const unsigned char byte : keys_) {
        for (const unsigned char* hit = begin;
             (hit = static_cast<const unsigned char*>(std::memchr(hit, byte, size_t(end - hit)))) != nullptr;
             ++hit) {
            // The character holding the key byte; it starts a step of the decoder, which no
            // continuation byte does.
            const unsigned char* start = hit;
            if ((byte & 0xC0) == 0x80) {
                if (hit == begin || (hit[-1] & 0xC0) == 0x80)
                    continue;
                start = hit - 1;
            }
            const unsigned char* stop = start;
            const char32_t c = nextChar(stop, end);
            if (c >= 0x10000)
                continue;
            const char16_t f = table.map[c];
            int found = 0;
            if (f == key) {
                if (!follow_.empty()) {
                    if (stop == end)
                        continue;  // the needle goes on after the key
                    if (stop + 1 < end) {
                        const unsigned v = unsigned(stop[0]) << 8 | stop[1];
                        if (!(follow_[v >> 6] >> (v & 63) & 1))
                            continue;
                    }
                }
                found = matchesAround(start, stop, &f, 1, 0);
            } else if (f == kExpand) {
                const std::u16string& parts = table.expansions.at(char16_t(c));
                for (size_t part = 0; part < parts.size() && found == 0; ++part)
                    if (parts[part] == key)
                        found = matchesAround(start, stop, parts.data(), parts.size(), part);
            }
            if (found > 0)
                return true;
            if (found < 0 || read > budget)
                return containsUtf8(utf8);
        }
    }
    return false;
}

// As containsUtf8AroundKey, on UTF-16 units: a byte search finds every unit that can be the key
// unit; each is checked by folding forwards and backwards from there.
bool TextMatcher::containsUtf16LEAroundKey(QByteArrayView bytes) const {
    const FoldTable& table = foldTable();
    const Utf16LE text(bytes);
    const unsigned char* const begin = text.bytes();
    const unsigned char* const end = begin + (text.size() & ~qsizetype(1));  // whole units only
    const size_t j = size_t(keyIndex_);
    const char16_t key = needle_[j];
    const char16_t* const needle = needle_.data();
    const size_t after = needle_.size() - j - 1;
    size_t read = 0;
    const size_t budget = size_t(text.units()) / 4 + 256;

    // 1: the needle holds the key unit at `part` of the character's units at unit `at`, and around it.
    const auto matchesAround = [&](qsizetype at, const char16_t* units, size_t count, size_t part) -> bool {
        if (after > 0) {
            UnitComparer forward(needle + j + 1, after, 1);
            UnitComparer::Result r = UnitComparer::More;
            for (size_t i = part + 1; i < count && r == UnitComparer::More; ++i) r = forward.take(units[i]);
            for (qsizetype i = at + 1; i < text.units() && r == UnitComparer::More; ++read) {
                char16_t local[2];
                const char16_t* next = nullptr;
                const size_t n = rawUnits(table, text.next(i), local, next);
                for (size_t k = 0; k < n && r == UnitComparer::More; ++k) r = forward.take(next[k]);
            }
            if (r != UnitComparer::Equal)
                return false;
        }
        if (j > 0) {
            UnitComparer backward(needle + j - 1, j, -1);
            UnitComparer::Result r = UnitComparer::More;
            for (size_t i = part; i > 0 && r == UnitComparer::More; --i) r = backward.take(units[i - 1]);
            for (qsizetype i = at; r == UnitComparer::More; ++read) {
                if (i == 0)
                    return false;
                char16_t local[2];
                const char16_t* previous = nullptr;
                const size_t n = rawUnits(table, text.previous(i), local, previous);
                for (size_t k = n; k > 0 && r == UnitComparer::More; --k) r = backward.take(previous[k - 1]);
            }
            if (r != UnitComparer::Equal)
                return false;
        }
        return true;
    };

    for (const auto& [byte, high] : keys16_) {
        for (const unsigned char* hit = begin;
             hit < end &&
             (hit = static_cast<const unsigned char*>(std::memchr(hit, byte, size_t(end - hit)))) != nullptr;
             ++hit) {
            const qsizetype offset = hit - begin;
            if ((offset % 2 == 1) != high)
                continue;  // the other byte of a unit
            const qsizetype at = offset / 2;
            const char16_t u = text.unit(at);
            if (QChar::isSurrogate(u) || keyByteOf16(u) != std::pair{byte, high})
                continue;
            const char16_t f = table.map[u];
            bool found = false;
            if (f == key) {
                found = matchesAround(at, &f, 1, 0);
            } else if (f == kExpand) {
                const std::u16string& parts = table.expansions.at(u);
                for (size_t part = 0; part < parts.size() && !found; ++part)
                    if (parts[part] == key)
                        found = matchesAround(at, parts.data(), parts.size(), part);
            }
            if (found)
                return true;
            if (read > budget)
                return matchesUtf16LEByFullScan(bytes);
        }
    }
    return false;
}

bool TextMatcher::matchesUtf16LE(QByteArrayView bytes) const {
    if (keyIndex_ >= 0)
        return containsUtf16LEAroundKey(bytes);
    return matchesUtf16LEByFullScan(bytes);
}

bool TextMatcher::matchesUtf16LEByFullScan(QByteArrayView bytes) const {
    const Utf16LE text(bytes);
    return runMatch(needle_, failure_, anchorStart_, anchorEnd_,
                    [&text](auto& sink) { foldUtf16LE(text, sink); });
}

bool TextMatcher::matchesUtf8(std::string_view utf8) const {
    if (keyIndex_ >= 0)  // only a non-empty "contains" needle has a key
        return containsUtf8AroundKey(utf8);
    return matchesUtf8ByFullScan(utf8);
}

bool TextMatcher::matchesUtf8ByFullScan(std::string_view utf8) const {
    if (!anchorStart_ && !anchorEnd_)
        return needle_.empty() || containsUtf8(utf8);
    return runMatch(needle_, failure_, anchorStart_, anchorEnd_,
                    [utf8](auto& sink) { foldUtf8(utf8, sink); });
}

}  // namespace maaref
