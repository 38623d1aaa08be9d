// SPDX-License-Identifier: GPL-3.0-or-later
// The words the generated databases are known to hold, shared by the generator and the benchmark.
#pragma once

#include <array>

namespace bench {

// The searchable fields, in the order of the search's radio buttons.
constexpr std::array<const char*, 3> kSearchFields = {"porsesh", "pasokh", "pavaraghi"};

// Each rare word stands in exactly kRareRecords records of its field (fewer in a smaller file),
// a third of them as typed, a third with Arabic yeh/kaf, a third with harakat: a folding search
// finds all of them, a plain LIKE only the first third.
constexpr int kRareRecords = 12;
constexpr std::array<const char*, 3> kRareWords = {"کیمیاگری", "زمردین", "کشکول"};

// Words of the built-in vocabulary that many records hold somewhere in the field.
constexpr std::array<const char*, 3> kCommonWords = {"نماز", "توبه", "نمونه"};

// The other corpus (make_vocab_db): 20,000 random words of the 32 Persian letters, each drawn
// equally often, so every letter of a searched phrase is common in the file. The phrases below are
// planted in kRareRecords records of their field (as typed); the vocabulary holds neither half
// of them, so nothing else matches. Their letters are the most frequent in real text too.
constexpr int kVocabularyWords = 20000;
constexpr std::array<const char*, 3> kVocabRarePhrases = {"سامان دهنده", "نامه رسان", "راه یابی"};
// Three letters of the vocabulary as a phrase: found in many records of every field.
constexpr std::array<const char*, 3> kVocabCommonPhrases = {"ران", "ندا", "مای"};

}  // namespace bench
