// SPDX-License-Identifier: GPL-3.0-or-later
// Tells whether the window is laid out right to left, which follows the user's locale.
#pragma once

#include <QString>
#include <Qt>

namespace maaref {

// Right to left only when the user's locale writes right to left (Persian, Arabic, Hebrew, ...).
// The locale is Qt's system locale: LC_ALL, else LC_MESSAGES, else LANG, where the first entry of
// LANGUAGE wins when it names another language; "C" and "POSIX" are left to right.
Qt::LayoutDirection windowLayoutDirection();

// The direction a paragraph of text reads in, in a control laid out in `control`'s direction.
// Right to left controls read every paragraph right to left. Otherwise each paragraph reads by
// its own first strong letter, as Unicode's bidirectional rules have it: a Persian one right to
// left (its final "." or "؟" at its left end), a Latin one left to right; so that the Persian
// data keeps its order under a left-to-right locale. An empty text reads as the control does.
Qt::LayoutDirection paragraphDirection(const QString& paragraph, Qt::LayoutDirection control);

// The direction the program's own texts read in: right to left when they are shown in a
// right-to-left language (their translation says so), else left to right.
Qt::LayoutDirection textsDirection();

// `run` (a file name, a number with its unit, a Latin word) set apart from the text around it
// (FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE), so that it reads whole and in its own order
// inside a right-to-left message: the ".mdb" of a path stays at its end.
QString isolated(const QString& run);

}  // namespace maaref
