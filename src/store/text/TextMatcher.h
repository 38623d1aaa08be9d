// SPDX-License-Identifier: GPL-3.0-or-later
// Folded text matching for Persian/Arabic search: letter variants, marks, digits and case.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace maaref {

// Folds text so that spellings a Persian reader considers equal compare equal:
// presentation forms to base letters, Arabic yeh/kaf/heh/alef variants to the Persian ones,
// harakat, Quranic marks, tatweel and invisible characters removed, all digits to ASCII,
// white-space runs to one space, letters to lower case, a lone surrogate to U+FFFD.
QString foldForSearch(QStringView text);

// A stretch of a text: its first UTF-16 unit and how many units it covers.
struct MatchSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const MatchSpan&, const MatchSpan&) = default;
};

// A LIKE pattern whose only wildcards are one "%" at its start and/or one at its end; every
// other character is literal. Without a leading "%" the match is anchored at the start,
// without a trailing one at the end. Matching folds both sides with foldForSearch.
class TextMatcher {
public:
    explicit TextMatcher(QStringView likePattern);

    bool matches(QStringView text) const;
    // Where the text matches, in its own units, from the same folding as matches(): each
    // occurrence of the needle, left to right, the next looked for after the end of the last
    // (so "aa" in "aaa" is found once). A span covers every stored character that took part,
    // with the marks, tatweel and invisibles inside it, and the marks and blanks that fold into
    // its last character (the vowel on its last letter, the rest of a run of blanks). Spans are
    // sorted and never overlap (two occurrences inside one ligature give one span). A needle that
    // folds to nothing gives one empty span at the start of every text it matches; a text the
    // pattern does not match gives none.
    std::vector<MatchSpan> spans(QStringView text) const;
    // The same match on UTF-8 bytes, as SQLite hands them over; invalid bytes count as U+FFFD.
    // A "contains" pattern looks for the bytes of one of its characters first (see keys_) and
    // folds only around what it finds.
    bool matchesUtf8(std::string_view utf8) const;
    // The same answer, found by folding every character of the text.
    bool matchesUtf8ByFullScan(std::string_view utf8) const;
    // The same match on UTF-16 units stored little-endian at any address, as Jet files keep text: a
    // lone last byte counts as U+FFFD, and so does a surrogate without its other half. A "contains"
    // pattern looks for one byte of the units that can be its key unit first, as matchesUtf8 does.
    bool matchesUtf16LE(QByteArrayView bytes) const;
    // The same answer, found by folding every character of the text.
    bool matchesUtf16LEByFullScan(QByteArrayView bytes) const;

private:
    bool containsUtf8(std::string_view utf8) const;
    // Contains, by folding only around the occurrences of the needle's key character.
    bool containsUtf8AroundKey(std::string_view utf8) const;
    bool containsUtf16LEAroundKey(QByteArrayView bytes) const;
    void chooseKey();

    std::vector<char16_t> needle_;  // folded
    std::vector<int> failure_;      // KMP failure table of needle_
    bool anchorStart_ = false;
    bool anchorEnd_ = false;
    // The needle's unit at keyIndex_ is found through these bytes: every character folding to
    // it holds one of them (ASCII: itself; two-byte: its last byte; longer: its first byte).
    // keyIndex_ < 0: no unit fits (only blanks, U+FFFD or surrogate halves); every
    // character is folded.
    int keyIndex_ = -1;
    std::vector<unsigned char> keys_;
    // The same for UTF-16: a unit below U+0800 is found through its low byte, a higher one through
    // its high byte; each entry is the byte and whether it is the high one.
    std::vector<std::pair<unsigned char, bool>> keys16_;
    // The character after the key in a UTF-8 text, by its first two bytes (bit b1 << 8 | b2): set
    // where a character starting so may fold to the needle's next unit or to nothing. A place whose
    // key character folds to the key unit alone and is followed by a character not set cannot start
    // a match. Empty when the key is the needle's last unit, or its next unit is U+FFFD.
    std::vector<std::uint64_t> follow_;
    // keyByte_[b]: whether b is one of keys_.
    std::array<bool, 256> keyByte_{};
};

}  // namespace maaref
