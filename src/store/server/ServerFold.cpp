// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerFold.h"

#include "TextMatcher.h"

#include <QChar>
#include <array>
#include <vector>

namespace maaref {

namespace {

// Presentation forms are unfolded one character at a time through NFKC, as foldForSearch does.
bool isPresentationForm(char16_t c) {
    return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE80 && c <= 0xFEFC);
}

// The characters translate() changes: every character outside the presentation forms that
// foldForSearch folds to one other unit or to nothing, among the Arabic script, digits, blanks,
// invisibles and ASCII (other scripts' capitals are left to the check by TextMatcher: a long
// translate() list costs time on every character of every row).
struct TranslateTable {
    std::array<int, 0x10000> map{};  // -1: kept; -2: removed; else the unit it becomes
    QString from, to, removed;
    std::array<bool, 0x10000> safe{};  // a folded unit the server's fold never misses

    static bool considered(char16_t c) {
        return c < 0x80 || (c >= 0x0600 && c <= 0x06FF) || (c >= 0x2000 && c <= 0x206F) || c == 0x00A0 ||
               c == 0x00AD || c == 0x0085 || c == 0x1680 || c == 0x3000 || c == 0xFEFF ||
               (c >= 0xFE70 && c <= 0xFE7F);
    }

    TranslateTable() {
        map.fill(-1);
        for (char32_t c = 0; c < 0x10000; ++c) {
            const auto u = char16_t(c);
            if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || isPresentationForm(u) || !considered(u))
                continue;
            const QString folded = foldForSearch(QStringView(&u, 1));
            if (folded.isEmpty()) {
                map[c] = -2;
                removed += QChar(u);
            } else if (folded.size() == 1 && folded.at(0).unicode() != c) {
                map[c] = folded.at(0).unicode();
                from += QChar(u);
                to += folded.at(0);
            }
        }
        // Which raw characters the server folds exactly as foldForSearch does; a unit is safe when
        // only such characters fold to it.
        safe.fill(true);
        for (char32_t c = 0; c < 0x10000; ++c) {
            const auto u = char16_t(c);
            if (c >= 0xD800 && c <= 0xDFFF) {
                safe[c] = false;
                continue;
            }
            const QString mine = foldForSearch(QStringView(&u, 1));
            const QString server = fold(QStringView(&u, 1), false);
            if (mine != server)
                for (const QString& s : {mine, server})
                    for (QChar part : s) safe[part.unicode()] = false;
        }
        safe[0xFFFD] = false;
    }

    // translate() and the presentation forms, without the blank runs collapsed when !collapse.
    QString fold(QStringView text, bool collapse = true) const {
        QString out;
        out.reserve(text.size());
        const auto put = [&](char16_t u) {
            const int m = map[u];
            if (m == -2)
                return;
            const char16_t v = m >= 0 ? char16_t(m) : u;
            if (collapse && v == u' ' && out.endsWith(u' '))
                return;
            out += QChar(v);
        };
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (isPresentationForm(u)) {
                for (const QChar part : QString(ch).normalized(QString::NormalizationForm_KC))
                    put(part.unicode());
            } else {
                put(u);
            }
        }
        return out;
    }
};

const TranslateTable& table() {
    static const TranslateTable t;
    return t;
}

QString sqlLiteral(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString likeEscaped(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

}  // namespace

QString ServerFold::functionName() {
    return QStringLiteral("maaref_fold_v1");
}

QString ServerFold::functionBody() {
    const TranslateTable& t = table();
    // translate() looks each character up in its list from the front: the most frequent letters of
    // Persian text come first, mapped to themselves, so that most characters are found at once
    // instead of after the whole list.
    const QString frequent = QStringLiteral(
        " \u0627\u06CC\u0631\u0646\u062F\u0647\u0648\u0645\u062A\u0628\u0633\u06A9\u0644\u0634\u0632\u0639"
        "\u06AF\u0641\u062E\u0642\u062C\u062D\u067E\u0622\u0686\u0635\u0637\u060C\u0630\u0636\u063A\u062B"
        "\u0638\u0698\u0621.abcdefghijklmnopqrstuvwxyz0123456789");
    QString from, to;
    for (const QChar c : frequent)
        if (t.map[c.unicode()] == -1) {
            from += c;
            to += c;
        }
    from += t.from;
    to += t.to;
    // The presentation forms, when a text has any, are replaced one character at a time; a text
    // without them (almost every one) takes the short way.
    const QString forms =
        QStringLiteral("[%1-%2%3-%4]").arg(QChar(0xFB50), QChar(0xFDFF), QChar(0xFE80), QChar(0xFEFC));
    // The characters other than the presentation forms pass translate() only.
    return QStringLiteral(
               "SELECT regexp_replace(translate(CASE WHEN $1 ~ %1 THEN "
               "(SELECT string_agg(CASE WHEN c ~ %1 THEN normalize(c, NFKC) ELSE c END, '' ORDER BY n) "
               "FROM regexp_split_to_table($1, '') WITH ORDINALITY AS s(c, n)) ELSE $1 END, %2, %3), '  +', "
               "' ', 'g')")
        .arg(sqlLiteral(forms), sqlLiteral(from + t.removed), sqlLiteral(to));
}

QString ServerFold::createFunction(const QString& quotedSchema) {
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION %1.%2(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL "
               "SAFE "
               "AS %3")
        .arg(quotedSchema, functionName(), sqlLiteral(functionBody()));
}

QString ServerFold::foldLikeServer(QStringView text) {
    return table().fold(text);
}

QString ServerFold::foldedColumnName(const QString& column) {
    return (QStringLiteral("maaref_fold_") + column).left(63);
}

ServerFold::Plan ServerFold::plan(const QString& likePattern, int shortestPart) {
    QStringView body = likePattern;
    const bool anchorStart = !body.startsWith(u'%');
    if (!anchorStart)
        body = body.mid(1);
    const bool anchorEnd = !body.endsWith(u'%');
    if (!anchorEnd)
        body.chop(1);
    const QString needle = foldForSearch(body);
    const TranslateTable& t = table();
    Plan plan;
    QString run;
    bool allSafe = true;
    const auto close = [&] {
        if (run.size() >= shortestPart)
            plan.parts.append(QLatin1Char('%') + likeEscaped(run) + QLatin1Char('%'));
        run.clear();
    };
    for (const QChar c : needle) {
        if (t.safe[c.unicode()]) {
            run += c;
        } else {
            allSafe = false;
            close();
        }
    }
    close();
    std::stable_sort(plan.parts.begin(), plan.parts.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    plan.decides = allSafe && !anchorStart && !anchorEnd && plan.parts.size() == 1 &&
                   likeEscaped(needle).size() + 2 == plan.parts.first().size();
    return plan;
}

}  // namespace maaref
