// SPDX-License-Identifier: GPL-3.0-or-later
#include "FilterExpression.h"

#include "Exception.h"

#include <QCoreApplication>

namespace maaref {
namespace {

// Keeps messages readable when the expression holds a very long search text; never cuts a
// character outside the BMP in half.
QString shortened(const QString& text) {
    constexpr qsizetype kMax = 80;
    if (text.size() <= kMax)
        return text;
    // Example: a 100-unit text keeps 80 units and gains an ellipsis, but if units 79 and 80 form a
    // surrogate pair, the cut falls at 79 so the pair is dropped whole.
    const qsizetype cut =
        text.at(kMax - 1).isHighSurrogate() && text.at(kMax).isLowSurrogate() ? kMax - 1 : kMax;
    return text.left(cut) + QStringLiteral("…");
}

// Names and the word like compare as SQLite compares names: ASCII letters without regard to case,
// every other character exactly (so a Kelvin sign is not a k, nor a long s an s).
bool sameName(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    // Only A to Z are lowered, so "LIKE" equals "like", while any non-ASCII unit must be
    // identical.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (lower(a.at(i).unicode()) != lower(b.at(i).unicode()))
            return false;
    return true;
}

// Every parse failure ends here, with the reason appended to the shortened expression.
[[noreturn]] void refuse(const QString& expression, const QString& why) {
    throw EOleException(
        QCoreApplication::translate("FilterExpression", "The search filter \"%1\" cannot be used: %2")
            .arg(shortened(expression), why));
}

bool isIdentifierStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isIdentifierPart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

FilterExpression::FilterExpression(int column, QString pattern)
    : column_(column), pattern_(std::move(pattern)), matcher_(pattern_) {}

FilterExpression FilterExpression::parse(const QString& text, const QVector<ColumnInfo>& columns) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < n && text.at(i).isSpace()) ++i;
    };

    skipSpace();
    const qsizetype nameStart = i;
    // A name starts with a letter of any script or an underscore; digits may only follow, so
    // "1abc" is refused at once.
    if (i < n && isIdentifierStart(text.at(i)))
        while (i < n && isIdentifierPart(text.at(i))) ++i;
    if (i == nameStart)
        refuse(text, QCoreApplication::translate(
                         "FilterExpression", "it must start with a field name, as in: pasokh like '%text%'"));
    const QString fieldName = text.mid(nameStart, i - nameStart);

    int column = -1;
    // The first column whose name matches wins; any later duplicate is never reached.
    for (int c = 0; c < columns.size(); ++c)
        if (sameName(columns.at(c).name, fieldName)) {
            column = c;
            break;
        }
    if (column < 0)
        refuse(text, QCoreApplication::translate("FilterExpression", "the table has no field named \"%1\"")
                         .arg(fieldName));

    const qsizetype beforeKeyword = i;
    skipSpace();
    // Needs at least one blank after the name, the four letters of like in any ASCII case, and no
    // identifier character right after them, so "pasokh likely" is refused; near the end mid
    // yields fewer than four units and the size check fails.
    if (i == beforeKeyword || !sameName(QStringView(text).mid(i, 4), u"like") ||
        (i + 4 < n && isIdentifierPart(text.at(i + 4))))
        refuse(text, QCoreApplication::translate("FilterExpression",
                                                 "expected the word like after the field name"));
    i += 4;
    skipSpace();

    if (i >= n || text.at(i) != u'\'')
        refuse(text, QCoreApplication::translate("FilterExpression",
                                                 "expected a text in single quotes after like"));
    ++i;
    QString pattern;
    bool closed = false;
    // Inside the quotes a doubled quote stands for one quote in the pattern and a lone quote
    // closes it: 'ab''c' yields ab'c.
    while (i < n) {
        const QChar c = text.at(i++);
        if (c != u'\'') {
            pattern.append(c);
        } else if (i < n && text.at(i) == u'\'') {
            pattern.append(c);
            ++i;
        } else {
            closed = true;
            break;
        }
    }
    if (!closed)
        refuse(text, QCoreApplication::translate("FilterExpression", "the quoted text has no closing quote"));
    skipSpace();
    // Only white space may follow the closing quote.
    if (i != n)
        refuse(text,
               QCoreApplication::translate("FilterExpression", "unexpected text after the quoted text"));
    // The pattern keeps its % signs, which the TextMatcher built from it reads as anchors.
    return FilterExpression(column, std::move(pattern));
}

bool FilterExpression::accepts(const QVariant& value) const {
    // A null value never passes, even with the pattern '%'.
    if (value.isNull())
        return false;
    // A string is matched in place without a converted copy; other types go through toString.
    if (value.typeId() == QMetaType::QString)
        return matcher_.matches(*static_cast<const QString*>(value.constData()));
    return matcher_.matches(value.toString());
}

}  // namespace maaref
