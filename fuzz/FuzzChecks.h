// SPDX-License-Identifier: GPL-3.0-or-later
// The properties the fuzz targets check, shared with the test that replays their corpus.
#pragma once

#include <QString>
#include <string_view>
#include <vector>

namespace maaref::fuzz {

// Each check feeds one input to the code under test and returns what went wrong, or an empty
// text when every property held. A refused filter expression is a correct answer, not a fault;
// any other error escapes as an exception (libFuzzer then reports it as a crash).
using Check = QString (*)(std::string_view input);

// The search filter parser: whatever the text, parse either refuses it with a message or
// returns a field of the table and a pattern that quotes back to an equal filter.
QString checkFilterExpression(std::string_view input);

// Folding and matching. The input is a pattern, one byte 0xFF, then a text (no 0xFF: the
// whole input is both). Folding is idempotent; the UTF-8 and UTF-16 matchers agree on valid
// UTF-8; the UTF-8 search around a key character agrees with folding the whole text on any
// bytes; "%" + x + "%" matches every text that contains x.
QString checkTextMatcher(std::string_view input);

// The search box's expression builder: the first byte picks the field, the rest is the
// typed text. The built expression parses back to that field and the pattern "%" + text + "%",
// and it finds a value holding the text.
QString checkSearchExpression(std::string_view input);

// Matched spans. The input is read as for checkTextMatcher. A text the matcher (and the search
// filter built from the pattern as typed text) accepts has at least one span, a text it refuses
// has none; spans are in order, apart, inside the text, never between the halves of a pair, and
// each holds the needle.
QString checkMatchSpans(std::string_view input);

// Changes to a copy of a Jet file: the input is a sequence of steps (three bytes each: an edit,
// an addition or a deletion; a row; a field and the size of its value, from none to a chain of
// long-value pages). After every step the independent checker verifies the file and reads what
// the model holds; at the end this program does. A refused step is a fault.
QString checkJetEdits(std::string_view input);

struct Target {
    const char* name;  // also the folder of its seed corpus, fuzz/corpus/<name>/
    Check check;
};
// The checks of the search filter and the matcher (the store's text library alone).
const std::vector<Target>& textTargets();
// Every check, the text ones and jet_edits (the whole store).
const std::vector<Target>& targets();

}  // namespace maaref::fuzz
