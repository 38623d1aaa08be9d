// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextEditKeys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <algorithm>

namespace maaref {

// Checks the four fixed keys first, then the standard editing shortcuts, and last falls back to
// typesText, so a plain character also counts.
bool changesText(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return true;
        default:
            break;
    }
    for (const QKeySequence::StandardKey command :
         {QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
          QKeySequence::DeleteCompleteLine}) {
        // matches compares the press with each key binding the platform gives that command, so
        // every binding of Paste, for example, counts.
        if (event.matches(command))
            return true;
    }
    return typesText(event);
}

bool typesText(const QKeyEvent& event) {
    // Not a control code such as Tab, Escape or Ctrl+C, nor a shortcut with Alt.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // An empty text, as from a bare modifier or an arrow key, is no typing.
    const QString text = event.text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        // isPrint refuses format characters, so their category is let through apart.
        return c.isPrint() || c.category() == QChar::Other_Format;
    });
}

}  // namespace maaref
