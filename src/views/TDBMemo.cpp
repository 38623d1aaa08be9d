// SPDX-License-Identifier: GPL-3.0-or-later
#include "TDBMemo.h"

#include "FilterExpression.h"
#include "TADOTable.h"
#include "TApplication.h"
#include "TextEditKeys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>

namespace maaref {
namespace {

// How much text the box lays out within a moment, measured with bench/bench_longtext (figures in
// bench/README.md). The box lays a paragraph out whole when it is shown, at about 1 ms per 1,000
// characters of words, and a paragraph it cannot wrap at blanks costs more with every character
// (30,000 characters without a blank 55 ms, 100,000 350 ms, 300,000 almost 6 s). Reading the text
// in costs about 150 ms per million characters in short lines. A text beyond these limits is not
// placed into the box at all.
constexpr qsizetype kLongestParagraph = 100'000;
constexpr qsizetype kLongestUnbrokenRun = 20'000;
constexpr qsizetype kCapacity = 2'000'000;

// True when the box can show `text` within a moment.
bool fitsInBox(const QString& text) {
    if (text.size() > kCapacity)
        return false;
    qsizetype paragraph = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == QChar::ParagraphSeparator) {
            paragraph = run = 0;
            continue;
        }
        if (++paragraph > kLongestParagraph)
            return false;
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestUnbrokenRun)
            return false;
    }
    return true;
}

QString capacityMessage() {
    return QStringLiteral("(%1)").arg(QStringLiteral("Text exceeds memo capacity"));
}

// `text` with its line breaks as the box shows them: a paste breaks lines at each of these.
QString withBoxLineBreaks(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QChar lineBreak :
         {QChar(u'\r'), QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
        text.replace(lineBreak, QLatin1Char('\n'));
    return text;
}

}  // namespace

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    applyDirection();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (layoutDirection() == Qt::LeftToRight)
            applyDirection();
        if (loaded_ && !reloading_ && !isReadOnly())
            changed_ = true;
        // The matches were found in the text as loaded; an edit leaves them nowhere.
        if (!reloading_)
            matches_.clear();
    });
    updateReadOnly();
}

void TDBMemo::setDataField(const QString& field) {
    dataField_ = field;
    reload();
}

int TDBMemo::field() const {
    return TDataLink::active() ? dataSet()->fieldIndex(dataField_) : -1;
}

void TDBMemo::recordChanged(int changedField) {
    if (changedField < 0 || changedField == field())
        reload();
}

QString TDBMemo::shownText() const {
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void TDBMemo::reload() {
    const int index = field();
    // A text kept from a paste goes: the record's own text is shown again.
    holding_ = false;
    held_.clear();
    loaded_ = index >= 0;
    QString text = loaded_ ? dataSet()->fieldText(index) : QString();
    if (loaded_ && !fitsInBox(text)) {
        // The box holds the message instead of the text and takes no typing, so nothing of the
        // record's text can be changed or handed over from here.
        loaded_ = false;
        text = capacityMessage();
    }
    lineBreak_ = loaded_ ? dataSet()->lineBreakOf(index) : QStringLiteral("\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The same text is left alone, so the caret and the selection stay where the user put them.
    if (text != shownText()) {
        // The highlight goes first: each of its places would be moved along at every paragraph put in.
        matches_.clear();
        reloading_ = true;
        setPlainText(text);
        reloading_ = false;
        findMatches();
    }
    changed_ = false;
    updateReadOnly();
}

void TDBMemo::showRecord() {
    matchesFound_ = false;
    reload();
    if (!matchesFound_)
        findMatches();
    matches_.goToFirst();
}

bool TDBMemo::searched() const {
    const FilterExpression* filter = TDataLink::active() ? dataSet()->filterInForce() : nullptr;
    return filter && filter->column() == field();
}

void TDBMemo::findMatches() {
    matchesFound_ = true;
    // A box showing a message instead of its text has nothing to highlight.
    if (loaded_ && searched()) {
        const FilterExpression& filter = *dataSet()->filterInForce();
        const QString& pattern = filter.pattern();
        const bool anywhere =
            pattern.size() >= 2 && pattern.startsWith(QLatin1Char('%')) && pattern.endsWith(QLatin1Char('%'));
        matches_.show(filter.matcher(), shownText(), anywhere);
    } else {
        matches_.clear();
    }
}

void TDBMemo::updateReadOnly() {
    const TADOTable* table = TDataLink::active() ? dataSet() : nullptr;
    const bool editing = table && table->editing();
    const bool writable = loaded_ && editing && table->canModify();
    if (writable == !isReadOnly())
        return;
    setReadOnly(!writable);
    if (!writable) {
        // Read-only still has a caret: the text can be selected with the keys and the mouse, and copied.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    // Typing through an input method must reach the box to ask for editing.
    setAttribute(Qt::WA_InputMethodEnabled, true);
}

void TDBMemo::applyDirection() {
    // Right to left, every paragraph reads right to left and starts at the right edge, even a line
    // that begins with a Latin word. Left to right, each paragraph reads by its own first strong
    // letter, so that a Persian paragraph keeps its order and its final "." or "؟" where a Persian
    // reader looks for it; the lines start at the edge the text's first paragraph reads from (a
    // plain text box aligns all its lines alike).
    QTextOption option = document()->defaultTextOption();
    Qt::Alignment side = Qt::AlignLeft;
    if (layoutDirection() == Qt::RightToLeft) {
        option.setTextDirection(Qt::RightToLeft);
        side = Qt::AlignRight;
    } else {
        option.setTextDirection(Qt::LayoutDirectionAuto);
        if (document()->firstBlock().textDirection() == Qt::RightToLeft)
            side = Qt::AlignRight;
    }
    option.setAlignment(Qt::AlignAbsolute | side);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Setting the option lays the whole text out again: only when it changes.
    const QTextOption current = document()->defaultTextOption();
    if (current.textDirection() != option.textDirection() || current.alignment() != option.alignment() ||
        current.wrapMode() != option.wrapMode())
        document()->setDefaultTextOption(option);
}

bool TDBMemo::requestEdit() {
    const TADOTable* table = TDataLink::active() ? dataSet() : nullptr;
    if (!loaded_ || !table)
        return false;
    if (!table->canModify()) {
        table->tellWhyReadOnly();
        return false;
    }
    TDataLink::edit();
    return !isReadOnly();
}

void TDBMemo::handOver() {
    if (!changed_)
        return;
    QString text = holding_ ? held_ : shownText();
    if (lineBreak_ != QLatin1String("\n"))
        text.replace(QLatin1Char('\n'), lineBreak_);
    dataSet()->setFieldText(field(), text);
    changed_ = false;
}

void TDBMemo::keyPressEvent(QKeyEvent* event) {
    if (!loaded_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && field() >= 0) {
        // A text too long for the box: Enter tries the load again (a pasted one not handed over
        // yet would not fit either, and stays).
        event->accept();
        try {
            if (!holding_)
                reload();
        } catch (...) {
            reportCurrentError();
        }
        return;
    }
    if (event->key() == Qt::Key_Escape && (loaded_ || holding_)) {
        // Drops what was typed since the last hand-over; the record stays being edited.
        guarded([this] { reload(); });
        event->accept();
        return;
    }
    if (isReadOnly() && changesText(*event)) {
        event->accept();
        bool writable = false;
        guarded([&] { writable = requestEdit(); });
        if (!writable)
            return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TDBMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (isReadOnly() && !(event->commitString().isEmpty() && event->preeditString().isEmpty())) {
        bool writable = false;
        guarded([&] { writable = requestEdit(); });
        if (!writable) {
            event->ignore();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TDBMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!loaded_ && field() >= 0) {
        // As Enter: the load is tried again.
        event->accept();
        try {
            if (!holding_)
                reload();
        } catch (...) {
            reportCurrentError();
        }
        return;
    }
    QPlainTextEdit::mouseDoubleClickEvent(event);
}

void TDBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // Another window or a popup taking the focus is no leaving of the box.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // A refused hand-over keeps the box focused, with the text, under the report.
    guarded([this] { handOver(); }, [this] { setFocus(Qt::OtherFocusReason); });
}

void TDBMemo::insertFromMimeData(const QMimeData* source) {
    if (!loaded_ || isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The text as the box would hold it after the paste. Laying out a paragraph of megabytes would
    // hold the window for seconds, so a text the box could not show anyway is kept whole, unshown,
    // to be handed over as typed text is.
    QString text = shownText();
    const QTextCursor cursor = textCursor();
    text.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                 withBoxLineBreaks(source->text()));
    if (fitsInBox(text)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    held_ = std::move(text);
    holding_ = true;
    changed_ = true;
    loaded_ = false;
    matches_.clear();
    reloading_ = true;
    setPlainText(capacityMessage());
    reloading_ = false;
    updateReadOnly();
}

void TDBMemo::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        applyDirection();
}

}  // namespace maaref
