// Folded text matching for Persian/Arabic search: letter variants, marks, digits and case.
#pragma once

#include <QString>
#include <QStringView>
#include <string_view>
#include <vector>

namespace maaref {

// Folds text so that spellings a Persian reader considers equal compare equal:
// presentation forms to base letters, Arabic yeh/kaf/heh/alef variants to the Persian ones,
// harakat, Quranic marks, tatweel and invisible characters removed, all digits to ASCII,
// white-space runs to one space, letters to lower case, a lone surrogate to U+FFFD.
QString foldForSearch(QStringView text);

// A LIKE pattern whose only wildcards are one "%" at its start and/or one at its end; every
// other character is literal. Without a leading "%" the match is anchored at the start,
// without a trailing one at the end. Matching folds both sides with foldForSearch.
class TextMatcher {
public:
    explicit TextMatcher(QStringView likePattern);

    bool matches(QStringView text) const;
    // The same match on UTF-8 bytes, as SQLite hands them over; invalid bytes count as U+FFFD.
    bool matchesUtf8(std::string_view utf8) const;

private:
    bool containsUtf8(std::string_view utf8) const;

    std::vector<char16_t> needle_;  // folded
    std::vector<int> failure_;      // KMP failure table of needle_
    bool anchorStart_ = false;
    bool anchorEnd_ = false;
};

}  // namespace maaref
