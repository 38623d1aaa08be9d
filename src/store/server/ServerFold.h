// SPDX-License-Identifier: GPL-3.0-or-later
// The search's folding on the server: an SQL function that folds a text the way foldForSearch
// does for every character it knows (the Persian and Arabic letter forms, marks, tatweel,
// invisibles, digits, blanks, ASCII case, presentation forms), and which parts of a folded needle
// the server can look for in its output without ever missing a match.
#pragma once

#include <QString>
#include <QStringList>

namespace maaref {

class ServerFold {
public:
    // The function's name; a new way of folding gets a new name, so that an index built with an
    // older one is never used.
    static QString functionName();
    // CREATE OR REPLACE FUNCTION <schema>.<name>(text) ..., IMMUTABLE PARALLEL SAFE, in SQL.
    static QString createFunction(const QString& quotedSchema);
    // The function's body, as pg_proc.prosrc holds it.
    static QString functionBody();

    // What the server is asked for a "contains" search of `likePattern` (as TextMatcher takes it):
    // the stretches of the folded needle that the function's output must contain, and whether
    // finding them all decides the match (otherwise each row found is checked by TextMatcher).
    struct Plan {
        QStringList parts;     // LIKE patterns "%…%", longest first, each `shortestPart` units or more
        bool decides = false;  // true: every row whose folded text holds parts.first() matches
    };
    // A trigram index finds nothing shorter than three units; the stored folded copy of a column
    // is looked through for a part of any length.
    static Plan plan(const QString& likePattern, int shortestPart = 3);

    // The name of the stored, generated folded copy of `column` that --prepare-server adds.
    static QString foldedColumnName(const QString& column);

    // The same folding as the function's, done here (for tests).
    static QString foldLikeServer(QStringView text);
};

}  // namespace maaref
