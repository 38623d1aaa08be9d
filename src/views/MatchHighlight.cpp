// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchHighlight.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QThreadPool>
#include <algorithm>
#include <functional>

namespace maaref {
namespace {

// The colours a reader knows from a browser's find: pale yellow for every match, orange for the
// current one. The text keeps its own colour.
const QColor kMatchColour(0xFF, 0xEB, 0x7A);
const QColor kCurrentColour(0xFF, 0x96, 0x32);

// A text up to this long has its matches found at once (the matcher takes a few milliseconds);
// a longer one has those of its start found at once and the rest beside the window.
constexpr qsizetype kFoundAtOnce = 100'000;
// The matches found in a text's start that reach into its last characters may come out otherwise
// in the whole text (marks and blanks after them, a ligature cut): those are left to the finding.
constexpr qsizetype kUnsureEnd = 1'000;

}  // namespace

// Calls `moved` once the box has settled after what may change the part of its text in view:
// a scroll, a new size, font or direction. Never at once: the box scrolls in the middle of laying
// its text out (also while the highlight is being set), where setting it again would pull the
// ground from under the box.
class MatchHighlight::ViewWatch : public QObject {
public:
    ViewWatch(QPlainTextEdit& box, std::function<void()> moved) : box_(&box), moved_(std::move(moved)) {
        connect(box.verticalScrollBar(), &QScrollBar::valueChanged, this, &ViewWatch::later);
        connect(box.horizontalScrollBar(), &QScrollBar::valueChanged, this, &ViewWatch::later);
        box.installEventFilter(this);
        box.viewport()->installEventFilter(this);
    }

    void later() {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                pending_ = false;
                if (box_)
                    moved_();
            },
            Qt::QueuedConnection);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
            event->type() == QEvent::LayoutDirectionChange)
            later();
        return false;
    }

private:
    QPointer<QPlainTextEdit> box_;
    std::function<void()> moved_;
    bool pending_ = false;
};

namespace {

// The start of the line before the one holding `position`, within its paragraph; the paragraph's
// start when that line is its first.
qsizetype lineBefore(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid())
        return 0;
    const QTextLayout* layout = block.layout();
    const QTextLine line = layout ? layout->lineForTextPosition(position - block.position()) : QTextLine();
    if (!line.isValid() || line.lineNumber() == 0)
        return block.position();
    return block.position() + layout->lineAt(line.lineNumber() - 1).textStart();
}

// The end of the line after the one holding `position`, within its paragraph; the paragraph's end
// when that line is its last.
qsizetype lineAfter(const QTextDocument& document, int position) {
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid())
        return document.characterCount();
    const qsizetype blockEnd = block.position() + block.length();
    const QTextLayout* layout = block.layout();
    const QTextLine line = layout ? layout->lineForTextPosition(position - block.position()) : QTextLine();
    if (!line.isValid() || line.lineNumber() + 1 >= layout->lineCount())
        return blockEnd;
    const QTextLine next = layout->lineAt(line.lineNumber() + 1);
    return block.position() + next.textStart() + next.textLength();
}

}  // namespace

MatchHighlight::MatchHighlight(QPlainTextEdit& box)
    : box_(box), viewWatch_(std::make_unique<ViewWatch>(box, [this] {
          if (!spans_.empty())
              draw();
      })) {}

MatchHighlight::~MatchHighlight() = default;

void MatchHighlight::show(const TextMatcher& matcher, const QString& text, bool anywhere) {
    if (text.size() <= kFoundAtOnce || !anywhere) {
        show(matcher.spans(text));
        return;
    }
    // All of them on a thread of the pool; the copies are the finding's own.
    auto finding = std::make_shared<std::packaged_task<std::vector<MatchSpan>()>>(
        [matcher, text] { return matcher.spans(text); });
    std::future<std::vector<MatchSpan>> all = finding->get_future();
    const int number = ++finding_;
    QThreadPool::globalInstance()->start(
        [finding, number, watch = QPointer<QObject>(viewWatch_.get()), highlight = this] {
            (*finding)();
            // Told on the window's thread, where the watch (which goes with the highlight) is alive or not.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [watch, highlight, number] {
                    if (watch)
                        highlight->found(number);
                },
                Qt::QueuedConnection);
        });
    std::vector<MatchSpan> first = matcher.spans(QStringView(text).first(kFoundAtOnce));
    std::erase_if(first,
                  [](const MatchSpan& span) { return span.start + span.length > kFoundAtOnce - kUnsureEnd; });
    all_ = {};
    if (first.empty()) {
        // None at the start: the first may be anywhere, so all of them are waited for.
        adopt(all.get());
        return;
    }
    all_ = std::move(all);
    adopt(std::move(first));
}

void MatchHighlight::found(int finding) {
    if (finding != finding_ || !all_.valid())
        return;
    settle();
    draw();
}

void MatchHighlight::settle() const {
    if (!all_.valid())
        return;
    spans_ = all_.get();
    all_ = {};
    longest_ = 0;
    for (const MatchSpan& span : spans_) longest_ = std::max(longest_, span.length);
}

const std::vector<MatchSpan>& MatchHighlight::spans() const {
    settle();
    return spans_;
}

void MatchHighlight::show(std::vector<MatchSpan> spans) {
    ++finding_;
    all_ = {};
    adopt(std::move(spans));
}

void MatchHighlight::adopt(std::vector<MatchSpan> spans) {
    spans_ = std::move(spans);
    longest_ = 0;
    for (const MatchSpan& span : spans_) longest_ = std::max(longest_, span.length);
    current_ = -1;
    draw();
}

void MatchHighlight::clear() {
    if (spans_.empty() && !all_.valid() && box_.extraSelections().isEmpty())
        return;
    ++finding_;
    all_ = {};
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
    settle();
    if (spans_.empty())
        return false;
    goTo(int(spans_.size()) - 1);
    return true;
}

bool MatchHighlight::step(bool forward) {
    settle();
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
    // Drawn where the box shows the match now.
    draw();
}

void MatchHighlight::draw() {
    // Setting the highlight lays text out, which may scroll the box: once this one is set, the
    // watch draws again where the box has come to.
    if (drawing_) {
        viewWatch_->later();
        return;
    }
    drawing_ = true;
    QList<QTextEdit::ExtraSelection> selections;
    const QTextDocument& document = *box_.document();
    const qsizetype last = document.characterCount() - 1;
    if (!spans_.empty() && last > 0) {
        // The lines in view and a screen's height either side, so that a short scroll shows them
        // at once: from the line a screen above the view to the line a screen below it, whichever
        // way the text reads (a line is one stretch of the text), and a line more either side, so
        // that a match at the edge is never left out.
        const QRect view = box_.viewport()->rect();
        const qsizetype from =
            lineBefore(document, box_.cursorForPosition(QPoint(0, view.top() - view.height())).position());
        const qsizetype to = lineAfter(
            document, box_.cursorForPosition(QPoint(view.right(), view.bottom() + view.height())).position());
        // The matches are in text order: the first that may reach into the lines, then on while
        // they start within them.
        auto it = std::partition_point(spans_.begin(), spans_.end(),
                                       [&](const MatchSpan& span) { return span.start + longest_ <= from; });
        for (; it != spans_.end() && it->start < to; ++it) {
            const MatchSpan& span = *it;
            if (span.length == 0 || span.start >= last || span.start + span.length <= from)
                continue;
            QTextEdit::ExtraSelection selection;
            selection.cursor = QTextCursor(box_.document());
            selection.cursor.setPosition(int(span.start));
            selection.cursor.setPosition(int(std::min<qsizetype>(span.start + span.length, last)),
                                         QTextCursor::KeepAnchor);
            selection.format.setBackground(it - spans_.begin() == current_ ? kCurrentColour : kMatchColour);
            selections.append(selection);
        }
    }
    box_.setExtraSelections(selections);
    drawing_ = false;
}

}  // namespace maaref
