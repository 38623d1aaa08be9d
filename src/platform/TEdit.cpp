// SPDX-License-Identifier: GPL-3.0-or-later
#include "TEdit.h"

#include "LayoutDirection.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

namespace maaref {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
    // Left to right, the text reads by its own first strong letter as it changes.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (layoutDirection() == Qt::LeftToRight)
            applyLayoutDirection();
    });
}

bool TEdit::event(QEvent* event) {
    // The first polish comes before the box is first shown.
    if (event->type() == QEvent::Polish)
        applyLayoutDirection();
    return QLineEdit::event(event);
}

void TEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        applyLayoutDirection();
    QLineEdit::changeEvent(event);
}

void TEdit::applyLayoutDirection() {
    // QLineEdit reads its text in the direction of the text's first strong letter and takes no
    // direction from the widget; the direction keys are its one way to set a reading order. Right
    // to left, all of it reads right to left; left to right, Persian text still reads right to
    // left (and starts at the right edge), Latin text left to right.
    const Qt::Key key = paragraphDirection(text(), layoutDirection()) == Qt::RightToLeft
                            ? Qt::Key_Direction_R
                            : Qt::Key_Direction_L;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QLineEdit::keyPressEvent(&press);
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Activation hands the focus back to the control that had it: that is no new entry, except
    // the first time, when the window gives its first control the focus.
    const bool returning = reason == Qt::ActiveWindowFocusReason && enteredBefore_;
    if (returning && hiddenAnchor_ >= 0) {
        setSelection(hiddenAnchor_, hiddenCursor_ - hiddenAnchor_);
    } else if (autoSelect_ && !returning && reason != Qt::MouseFocusReason &&
               reason != Qt::PopupFocusReason) {
        selectAll();
    }
    hiddenAnchor_ = hiddenCursor_ = -1;
    enteredBefore_ = true;
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    // Qt drops the selection when the focus moves to another control, and keeps it, visible,
    // when the window loses activation; a menu that pops up needs it as it is.
    if (hideSelection_ && event->reason() == Qt::ActiveWindowFocusReason && hasSelectedText()) {
        const int start = selectionStart();
        const int end = start + int(selectedText().size());
        hiddenCursor_ = cursorPosition();
        hiddenAnchor_ = hiddenCursor_ == start ? end : start;
    }
    QLineEdit::focusOutEvent(event);
    if (hiddenAnchor_ >= 0) {
        const int cursor = hiddenCursor_;
        deselect();
        setCursorPosition(cursor);
    }
}

}  // namespace maaref
