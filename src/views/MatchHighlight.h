// SPDX-License-Identifier: GPL-3.0-or-later
// Shows where the search matched in a text box, drawn over its text, and steps from match to match.
#pragma once

#include "TextMatcher.h"

#include <QString>
#include <future>
#include <memory>
#include <vector>

class QPlainTextEdit;

namespace maaref {

// Every match is drawn as an extra selection of the box (never part of its text); the current
// one stands out. Moving to a match puts the caret at its start, without selecting anything, and
// scrolls the box so that the match is in view.
//
// A text may hold hundreds of thousands of matches, so only those on the lines in view are drawn:
// the matches are kept in text order, and whenever the view moves (scrolled, resized, another font)
// the few on its lines are looked up and drawn again. The cost of a step or a move does not grow
// with the number of matches. In a long text they are found beside the window: the matches of its
// start are found at once, so that the first of them shows, and all of them once a step needs
// them or they have been found.
class MatchHighlight {
public:
    explicit MatchHighlight(QPlainTextEdit& box);
    ~MatchHighlight();
    MatchHighlight(const MatchHighlight&) = delete;
    MatchHighlight& operator=(const MatchHighlight&) = delete;

    // Draws `spans` (positions in the box's text, in text order); none of them is current yet.
    void show(std::vector<MatchSpan> spans);
    // Draws where `matcher` matches `text` (the box's text). `anywhere`: its pattern has "%" at
    // both ends, so the matches it finds in the start of a text are those of the whole text there
    // (but for the last few characters of that start).
    void show(const TextMatcher& matcher, const QString& text, bool anywhere);
    void clear();

    // Every match, in text order (once they have all been found).
    const std::vector<MatchSpan>& spans() const;
    // The match last moved to; -1 when none.
    int current() const { return current_; }

    // Makes the first or the last match current and brings it into view; false when there is none.
    bool goToFirst();
    bool goToLast();
    // Makes the next (or previous) match current: after (or before) the current one, or, when the
    // caret was moved since, after (or before) the caret. False when there is none left.
    bool step(bool forward);

private:
    // Takes `spans` as the matches, none current, and draws them.
    void adopt(std::vector<MatchSpan> spans);
    void goTo(int index);
    // Takes every match in, waiting for them when they are still being found.
    void settle() const;
    // Every match has been found beside the window.
    void found(int finding);
    // Draws the matches on the lines in view (and a line either side of them).
    void draw();

    QPlainTextEdit& box_;
    // All matches, or while `all_` is being found those of the text's start.
    mutable std::vector<MatchSpan> spans_;
    mutable std::future<std::vector<MatchSpan>> all_;
    // Counts the findings started, so that one that is no longer wanted is left alone.
    int finding_ = 0;
    int current_ = -1;
    // The longest match, to find the first that may reach into a stretch of the text.
    mutable qsizetype longest_ = 0;
    bool drawing_ = false;
    // Redraws when the view moves; goes with this object.
    class ViewWatch;
    std::unique_ptr<ViewWatch> viewWatch_;
};

}  // namespace maaref
