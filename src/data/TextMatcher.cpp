/*
 * Folds text so that letter variants, Arabic marks, joiners, presentation forms, digits, case and
 * runs of white space compare as one, and matches LIKE-style patterns against the folded text. A
 * table built on first use maps each BMP unit to its folded unit or to a delete or expand marker.
 * Folder applies that table to UTF-16 or UTF-8 input, collapsing spaces, and streams the units to
 * a sink that can stop the pass. TextMatcher folds a pattern's body into a needle with a KMP
 * failure table. It then either compares the folded text at the anchored ends or runs the
 * automaton over the stream; containsUtf8 repeats the same folding inline.
 */
#include "TextMatcher.h"

#include <QChar>
#include <array>
#include <memory>
#include <unordered_map>

namespace maaref {
namespace {

// Markers in the fold table; surrogate values never result from folding a whole character.
constexpr char16_t kDelete = 0xDFFE;
// Both markers are low-surrogate values. Before reading the map, put and containsUtf8 turn every
// surrogate into U+FFFD, so a lookup never lands on the map's own entries at these two values.
constexpr char16_t kExpand = 0xDFFD;

// map holds, for each BMP unit, its folded unit, kDelete to drop it, or kExpand to take the
// several units stored under it in expansions.
struct FoldTable {
    std::array<char16_t, 0x10000> map{};
    std::unordered_map<char16_t, std::u16string> expansions;  // presentation forms, ligatures

    FoldTable() {
        for (char32_t c = 0; c < 0x10000; ++c)
            map[c] = foldPlain(c);
        // Each code point is NFKC-normalised, and each resulting character is folded again by
        // foldPlain, with deleted ones dropped. For example, U+FEFB, the isolated lam-alef
        // ligature, gives lam and alef, two units, so it becomes kExpand. A final-form alef gives
        // one unit and maps straight to U+0627.
        const auto addPresentation = [this](char32_t first, char32_t last) {
            for (char32_t c = first; c <= last; ++c) {
                const QString normal = QString(QChar(char16_t(c))).normalized(QString::NormalizationForm_KC);
                // A code point whose NFKC form is itself keeps the entry foldPlain gave it.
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
        // U+FE70 to U+FE7F are deleted outright, whatever they normalise to.
        for (char32_t c = 0xFE70; c <= 0xFE7F; ++c)
            map[c] = kDelete;
    }

    // Every rule but the presentation forms, for one BMP character.
    static char16_t foldPlain(char32_t c) {
        // Surrogate values come back unchanged; put replaces them with U+FFFD before any lookup.
        if (c >= 0xD800 && c <= 0xDFFF)
            return char16_t(c);  // surrogates are handled by the caller
        // Letter variants collapse to one form: the yeh forms to U+06CC, the kaf forms to U+06A9,
        // teh marbuta and the heh forms to U+0647, hamza-bearing alefs and alef wasla to U+0627,
        // waw with hamza to U+0648.
        switch (c) {
            case 0x064A: case 0x0649: case 0x06D2: case 0x06CD: case 0x06D0: case 0x0626:
                return 0x06CC;  // yeh
            case 0x0643: case 0x06AA:
                return 0x06A9;  // kaf
            case 0x0629: case 0x06C0: case 0x06C1: case 0x06C2: case 0x06BE: case 0x06D5:
                return 0x0647;  // heh
            case 0x0623: case 0x0625: case 0x0671:
                return 0x0627;  // alef
            case 0x0624:
                return 0x0648;  // waw
            case 0x0670: case 0x0640: case 0x061C: case 0xFEFF: case 0x00AD:
                return kDelete;
            default:
                break;
        }
        // Harakat and other combining Arabic marks, Quranic annotation marks, and the joiners and
        // direction marks U+200C to U+200F vanish too.
        if ((c >= 0x064B && c <= 0x065F) || (c >= 0x0610 && c <= 0x061A) || (c >= 0x06D6 && c <= 0x06ED) ||
            (c >= 0x200C && c <= 0x200F))
            return kDelete;
        // Both digit sets become ASCII; for example, U+06F5 gives '0' + 5, the digit 5.
        if (c >= 0x0660 && c <= 0x0669)
            return char16_t(u'0' + (c - 0x0660));
        if (c >= 0x06F0 && c <= 0x06F9)
            return char16_t(u'0' + (c - 0x06F0));
        if (QChar::isSpace(c))
            return u' ';
        const char32_t folded = QChar::toCaseFolded(c);
        // The map holds one unit per character, so a case folding that would leave the BMP is not
        // taken, and the character stays as it is.
        return folded < 0x10000 ? char16_t(folded) : char16_t(c);
    }
};

// The function-local static is built once, on the first call; C++ makes that first initialisation
// thread-safe.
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

    // Returns true only when the sink asked to stop.
    bool put(char32_t c) {
        // A lone surrogate is stored as U+FFFD, so it is searched as one; this also keeps it
        // away from the table's markers, which are surrogate values.
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        // Supplementary characters bypass the table. They are only case-folded and sent as a
        // surrogate pair through send, which ends any run of spaces.
        if (c >= 0x10000) {
            const char32_t f = QChar::toCaseFolded(c);
            return send(QChar::highSurrogate(f)) || send(QChar::lowSurrogate(f));
        }
        const char16_t f = table_.map[c];
        // A deleted character leaves the space flag alone, so 'a', space, tatweel, space, 'b'
        // folds to "a b".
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
    // Only the first space of a run reaches the sink; a tab followed by two spaces folds to three
    // ' ' of which one is sent.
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
        // Keeps the flag only for a space, so the surrogate units that put sends directly also end
        // a run.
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
        // A high surrogate without a following low one, and a lone low one, go to put alone and
        // are searched as U+FFFD.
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
    // A bad continuation byte is not consumed, so it is read again as the next lead. Leads 0x80 to
    // 0xBF and 0xF8 to 0xFF cost one byte and give U+FFFD.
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
    // Overlong forms fail the minimum: C0 AF decodes to 0x2F, below 0x80. Leads F5 to F7 exceed
    // 0x10FFFF. A surrogate value passes here, and the callers replace it.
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

}  // namespace

QString foldForSearch(QStringView text) {
    const std::vector<char16_t> folded = foldToVector(text);
    return QString(reinterpret_cast<const QChar*>(folded.data()), qsizetype(folded.size()));
}

// Only one leading and one trailing % act as wildcards, each switching off the anchor at its side.
// Every other character, including an inner % or _, is folded and matched literally. "%" alone
// gives an empty needle anchored at the end, "%%" an empty one anchored nowhere; both match every
// text.
TextMatcher::TextMatcher(QStringView likePattern) {
    QStringView body = likePattern;
    anchorStart_ = !body.startsWith(u'%');
    if (!anchorStart_)
        body = body.mid(1);
    anchorEnd_ = !body.endsWith(u'%');
    if (!anchorEnd_)
        body.chop(1);
    needle_ = foldToVector(body);
    // failure_[i] is the length of the longest proper prefix of needle[0..i) that is also its
    // suffix; for "abab" it reads -1, 0, 0, 1, 2. The -1 is never read, since each fallback loop
    // needs k > 0.
    failure_.assign(needle_.size() + 1, 0);
    failure_[0] = -1;
    for (size_t i = 1, k = 0; i < needle_.size(); ++i) {
        while (k > 0 && needle_[i] != needle_[k])
            k = size_t(failure_[k]);
        if (needle_[i] == needle_[k])
            ++k;
        failure_[i + 1] = int(k);
    }
}

namespace {

// Folds a whole text, then compares it with the anchored needle.
template <typename FoldFn>
bool anchoredMatch(const std::vector<char16_t>& needle, bool atStart, bool atEnd, FoldFn fold) {
    // The whole text is folded before the comparison, except when anchored only at the start,
    // where the sink stops once the needle's length has been read.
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
    // k counts the needle units matched so far and falls back along failure on a mismatch. The
    // sink returns found, so the pass stops at the first full match.
    size_t k = 0;
    bool found = false;
    auto sink = [&](char16_t u) {
        while (k > 0 && needle[k] != u)
            k = size_t(failure[k]);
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

// The search's hot loop: decodes, folds and runs the needle's automaton in one pass over the
// bytes SQLite hands over, with the one- and two-byte characters of Latin and Arabic script
// taking the short way.
bool TextMatcher::containsUtf8(std::string_view utf8) const {
    // Expects a non-empty needle, because feed reads needle[0]; matchesUtf8 checks for an empty
    // one first.
    const FoldTable& table = foldTable();
    const char16_t* const needle = needle_.data();
    const size_t length = needle_.size();
    const int* const failure = failure_.data();
    size_t k = 0;
    bool lastWasSpace = false;
    // Collapses spaces the same way as Folder::emitCollapsing, then advances the same KMP
    // automaton as runMatch. Any change to the folding must be made here and in Folder alike.
    const auto feed = [&](char16_t u) {
        if (u == u' ') {
            if (lastWasSpace)
                return false;
            lastWasSpace = true;
        } else {
            lastWasSpace = false;
        }
        while (k > 0 && needle[k] != u)
            k = size_t(failure[k]);
        if (needle[k] == u)
            ++k;
        return k == length;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    while (p < end) {
        const unsigned lead = *p;
        char32_t c;
        if (lead < 0x80) {
            c = lead;
            ++p;
        } else if (lead >= 0xC2 && lead < 0xE0 && p + 1 < end && (p[1] & 0xC0) == 0x80) {
            c = ((lead & 0x1F) << 6) | (p[1] & 0x3F);
            p += 2;
        } else {
            // The slow path does what Folder::put does: it replaces surrogates, case-folds
            // supplementary characters into a pair, and expands presentation forms.
            c = decodeUtf8(p, end);
            if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            if (c >= 0x10000) {
                const char32_t f = QChar::toCaseFolded(c);
                if (feed(QChar::highSurrogate(f)) || feed(QChar::lowSurrogate(f)))
                    return true;
                continue;
            }
            if (table.map[c] == kExpand) {
                for (const char16_t part : table.expansions.at(char16_t(c)))
                    if (feed(part))
                        return true;
                continue;
            }
        }
        // Deleted characters are skipped here without touching the space flag, as in put.
        const char16_t f = table.map[c];
        if (f != kDelete && feed(f))
            return true;
    }
    return false;
}

// Unanchored patterns take the fused single pass over the bytes. Anchored ones need the ends of
// the folded text, so they go through foldUtf8 and runMatch.
bool TextMatcher::matchesUtf8(std::string_view utf8) const {
    if (!anchorStart_ && !anchorEnd_)
        return needle_.empty() || containsUtf8(utf8);
    return runMatch(needle_, failure_, anchorStart_, anchorEnd_,
                    [utf8](auto& sink) { foldUtf8(utf8, sink); });
}

}  // namespace maaref
