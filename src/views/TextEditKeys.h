// SPDX-License-Identifier: GPL-3.0-or-later
// Tells which key presses would change the text of an edit box.
#pragma once

class QKeyEvent;

namespace maaref {

// True for a printable character, Backspace, Delete, Enter, and the cut, paste, undo, redo and
// delete-word shortcuts: the keys after which a bound box must already be editing its record.
bool changesText(const QKeyEvent& event);

// True for a key that types characters: printable text without Ctrl, Alt or Meta. The zero-width
// non-joiner of Persian typing counts, although it is a format character.
bool typesText(const QKeyEvent& event);

}  // namespace maaref
