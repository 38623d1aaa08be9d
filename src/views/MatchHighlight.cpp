// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchHighlight.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <algorithm>

namespace maaref {
namespace {

// The colours a reader knows from a browser's find: pale yellow for every match, orange for the
// current one. The text keeps its own colour.
const QColor kMatchColour(0xFF, 0xEB, 0x7A);
const QColor kCurrentColour(0xFF, 0x96, 0x32);

}  // namespace

void MatchHighlight::show(std::vector<MatchSpan> spans) {
    spans_ = std::move(spans);
    current_ = -1;
    draw();
}

void MatchHighlight::clear() {
    if (spans_.empty() && box_.extraSelections().isEmpty())
        return;
    spans_.clear();
    current_ = -1;
    box_.setExtraSelections({});
}

bool MatchHighlight::goToFirst() {
    if (spans_.empty())
        return false;
    goTo(0);
    return true;
}

bool MatchHighlight::goToLast() {
    if (spans_.empty())
        return false;
    goTo(int(spans_.size()) - 1);
    return true;
}

bool MatchHighlight::step(bool forward) {
    if (spans_.empty())
        return false;
    const int caret = box_.textCursor().position();
    int next;
    if (current_ >= 0 && spans_[size_t(current_)].start == caret) {
        next = current_ + (forward ? 1 : -1);
    } else {
        // The first match that starts after the caret, or the last that starts before it.
        const auto after =
            std::upper_bound(spans_.begin(), spans_.end(), caret,
                             [](int position, const MatchSpan& span) { return position < span.start; });
        next = forward ? int(after - spans_.begin()) : int(after - spans_.begin()) - 1;
        if (!forward && next >= 0 && spans_[size_t(next)].start == caret)
            --next;
    }
    if (next < 0 || next >= int(spans_.size()))
        return false;
    goTo(next);
    return true;
}

void MatchHighlight::goTo(int index) {
    current_ = index;
    draw();
    const MatchSpan& span = spans_[size_t(index)];
    QTextCursor end(box_.document());
    end.setPosition(
        int(std::min<qsizetype>(span.start + span.length, box_.document()->characterCount() - 1)));
    QTextCursor start(box_.document());
    start.setPosition(int(std::min<qsizetype>(span.start, box_.document()->characterCount() - 1)));
    box_.setTextCursor(start);
    // A match outside the view is brought to its middle, so that the lines around it show too.
    const QRect view = box_.viewport()->rect();
    if (!view.contains(box_.cursorRect(start)) || !view.contains(box_.cursorRect(end)))
        box_.centerCursor();
    box_.ensureCursorVisible();
}

void MatchHighlight::draw() {
    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(qsizetype(spans_.size()));
    const int last = box_.document()->characterCount() - 1;
    for (size_t i = 0; i < spans_.size(); ++i) {
        const MatchSpan& span = spans_[i];
        if (span.length == 0 || span.start >= last)
            continue;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(box_.document());
        selection.cursor.setPosition(int(span.start));
        selection.cursor.setPosition(int(std::min<qsizetype>(span.start + span.length, last)),
                                     QTextCursor::KeepAnchor);
        selection.format.setBackground(int(i) == current_ ? kCurrentColour : kMatchColour);
        selections.append(selection);
    }
    box_.setExtraSelections(selections);
}

}  // namespace maaref
