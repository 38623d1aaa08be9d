// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzChecks.h"

#include "Exception.h"
#include "FilterExpression.h"
#include "SearchExpression.h"
#include "TextMatcher.h"

#include <QVariant>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace maaref::fuzz {
namespace {

// The input's bytes taken two at a time as UTF-16 units, so lone surrogates reach the code too.
QString utf16Units(std::string_view bytes) {
    // An odd trailing byte is dropped; each pair is little-endian, low byte first, so bytes 41 00
    // give 'A' and 00 D8 give the lone high surrogate U+D800.
    QString out(qsizetype(bytes.size() / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes[size_t(2 * i)]);
        const auto high = static_cast<unsigned char>(bytes[size_t(2 * i + 1)]);
        out[i] = QChar(char16_t(low | high << 8));
    }
    return out;
}

// True when `bytes` are valid UTF-8 and `decoded` is exactly their text.
bool isExactUtf8(std::string_view bytes, const QString& decoded) {
    // Re-encoding reproduces the bytes only if nothing was lost in decoding; QString::fromUtf8
    // turns invalid sequences into replacement characters, which encode differently.
    const QByteArray again = decoded.toUtf8();
    return std::string_view(again.constData(), size_t(again.size())) == bytes;
}

// A lone surrogate is stored as U+FFFD, as the SQLite provider stores it.
QString asStored(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i;
        else if (QChar::isSurrogate(u))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// Printable ASCII as is, everything else as \uXXXX; long texts shortened.
QString shown(const QString& text) {
    constexpr qsizetype kMax = 120;
    QString out;
    for (qsizetype i = 0; i < text.size() && i < kMax; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u >= 0x20 && u < 0x7F && u != u'\\')
            out += QChar(u);
        else
            out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
    }
    if (text.size() > kMax)
        out += QStringLiteral("... (%1 units)").arg(text.size());
    return u'"' + out + u'"';
}

// Runs the matcher's byte path on the text's UTF-8 encoding.
bool matchesUtf8(const TextMatcher& matcher, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return matcher.matchesUtf8(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// Built once; the order fixes the column indexes the checks rely on: ID 0, kholase 1, porsesh 2,
// pasokh 3, pavaraghi 4.
const QVector<ColumnInfo>& questionColumns() {
    static const QVector<ColumnInfo> columns = {{QStringLiteral("ID"), 10},
                                                {QStringLiteral("kholase"), 255},
                                                {QStringLiteral("porsesh"), 255},
                                                {QStringLiteral("pasokh"), 255},
                                                {QStringLiteral("pavaraghi"), 255}};
    return columns;
}

// Names and the word like compare as SQLite compares names: ASCII letters without regard to case,
// every other character exactly.
bool sameName(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        // Only A to Z are folded, by adding 32 to reach a to z; every other unit, non-ASCII
        // letters included, must match exactly.
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// The field name and the word after it as the text spells them.
std::pair<QString, QString> spelledNameAndKeyword(const QString& text, const QString& name) {
    // Skips leading whitespace, takes as many units as the name has, skips whitespace again and
    // takes four units: "  Pasokh   LIKE ..." with the name pasokh gives Pasokh and LIKE. Either
    // part comes back shorter when the text ends early.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    const QString spelledName = text.mid(i, name.size());
    i += name.size();
    while (i < text.size() && text.at(i).isSpace()) ++i;
    return {spelledName, text.mid(i, 4)};
}

// Only an EOleException counts as a refusal, its message written to *refusal, which must not be
// null; any other exception passes on to the caller.
std::optional<FilterExpression> parsed(const QString& expression, QString* refusal) {
    try {
        return FilterExpression::parse(expression, questionColumns());
    } catch (const EOleException& e) {
        *refusal = e.message();
        return std::nullopt;
    }
}

}  // namespace

// Returns an empty string when all checks pass, otherwise a description of the first failure; the
// input is tried as decoded UTF-8 and as raw UTF-16 units.
QString checkFilterExpression(std::string_view input) {
    for (const QString& text :
         {QString::fromUtf8(input.data(), qsizetype(input.size())), utf16Units(input)}) {
        QString refusal;
        const auto filter = parsed(text, &refusal);
        if (!filter) {
            // A refusal must give a reason, and if the text holds no lone surrogate, neither may
            // the message.
            if (refusal.isEmpty())
                return QStringLiteral("refused without saying why: %1").arg(shown(text));
            // The message quotes the text shortened: never cut between the halves of a pair.
            if (asStored(text) == text && asStored(refusal) != refusal)
                return QStringLiteral("refusing %1 says %2, with a lone surrogate")
                    .arg(shown(text), shown(refusal));
            continue;
        }
        // An accepted expression must name one of the five columns, and the text must begin with
        // that column's name and the word like as spelled, ASCII case aside.
        if (filter->column() < 0 || filter->column() >= questionColumns().size())
            return QStringLiteral("column %1 out of range for %2").arg(filter->column()).arg(shown(text));
        const QString& name = questionColumns().at(filter->column()).name;
        const auto [spelledName, keyword] = spelledNameAndKeyword(text, name);
        if (!sameName(spelledName, name) || !sameName(keyword, QStringLiteral("like")))
            return QStringLiteral("%1 is read as field %2, though it spells %3 and %4")
                .arg(shown(text), name, shown(spelledName), shown(keyword));
        // Round trip: the pattern is quoted back with each single quote doubled, and the result
        // must parse to the same column and pattern.
        QString quoted = filter->pattern();
        quoted.replace(u'\'', QStringLiteral("''"));
        const QString again =
            questionColumns().at(filter->column()).name + QStringLiteral(" like '") + quoted + u'\'';
        const auto reparsed = parsed(again, &refusal);
        if (!reparsed)
            return QStringLiteral("%1 quoted back as %2 is refused: %3")
                .arg(shown(text), shown(again), refusal);
        if (reparsed->column() != filter->column() || reparsed->pattern() != filter->pattern())
            return QStringLiteral("%1 quoted back as %2 reads differently").arg(shown(text), shown(again));
        // A field without a value must never match, whatever the pattern.
        if (filter->accepts(QVariant()))
            return QStringLiteral("%1 accepts a field without a value").arg(shown(text));
        // These two results are not checked; the calls only have to return.
        filter->accepts(QVariant(text));
        filter->accepts(QVariant(qint64(42)));
    }
    return {};
}

QString checkTextMatcher(std::string_view input) {
    // The first 0xFF byte, which valid UTF-8 never contains, splits the pattern from the text;
    // without one the whole input serves as both.
    const size_t split = input.find('\xFF');
    const std::string_view patternBytes = split == std::string_view::npos ? input : input.substr(0, split);
    const std::string_view textBytes = split == std::string_view::npos ? input : input.substr(split + 1);
    const QString patternText = QString::fromUtf8(patternBytes.data(), qsizetype(patternBytes.size()));
    const QString text = QString::fromUtf8(textBytes.data(), qsizetype(textBytes.size()));

    // Folding must be idempotent: folding an already folded string leaves it unchanged, for both
    // readings of both parts.
    for (const QString& s : {text, utf16Units(textBytes), patternText, utf16Units(patternBytes)}) {
        const QString once = foldForSearch(s);
        const QString twice = foldForSearch(once);
        if (twice != once)
            return QStringLiteral("folding %1 gives %2, folding that again %3")
                .arg(shown(s), shown(once), shown(twice));
    }

    // UTF-16 and UTF-8 answers are compared only when the text bytes decode without loss.
    const bool validUtf8 = isExactUtf8(textBytes, text);
    for (const QString& pattern : {patternText, utf16Units(patternBytes)}) {
        const TextMatcher matcher(pattern);
        const bool viaUtf16 = matcher.matches(text);
        // Exercises lone surrogates in the text; its result is not compared.
        matcher.matches(utf16Units(textBytes));
        // The key search must agree with the full scan; as the message is built only when they
        // differ, the full scan's answer is printed as the opposite of viaUtf8.
        const bool viaUtf8 = matcher.matchesUtf8(textBytes);
        // Whatever the bytes: searching around the needle's key character finds what folding
        // the whole text finds.
        if (viaUtf8 != matcher.matchesUtf8ByFullScan(textBytes))
            return QStringLiteral("pattern %1 on the bytes of %2: the key search says %3, the full scan %4")
                .arg(shown(pattern), shown(text), QVariant(viaUtf8).toString(),
                     QVariant(!viaUtf8).toString());
        if (validUtf8 && viaUtf16 != viaUtf8)
            return QStringLiteral("pattern %1 on %2: UTF-16 says %3, UTF-8 says %4")
                .arg(shown(pattern), shown(text), QVariant(viaUtf16).toString(),
                     QVariant(viaUtf8).toString());
    }

    // Whole characters only: a lone surrogate half of a pair is not "contained" text.
    const QString& x = patternText;
    // The pattern text between two % must match the pattern text itself and the text placed
    // before, after or around it, through both the UTF-16 and the UTF-8 paths.
    const TextMatcher contains(u'%' + x + u'%');
    for (const QString& around : {x, text + x, x + text, text + x + text}) {
        if (!contains.matches(around))
            return QStringLiteral("%1 is not found in %2").arg(shown(x), shown(around));
        if (!matchesUtf8(contains, around))
            return QStringLiteral("%1 is not found in the UTF-8 of %2").arg(shown(x), shown(around));
    }
    // The pattern's own bytes inside the text's, invalid ones too.
    const std::string bytes = std::string(textBytes) + std::string(patternBytes) + std::string(textBytes);
    if (contains.matchesUtf8(bytes) != contains.matchesUtf8ByFullScan(bytes))
        return QStringLiteral("%1 inside the bytes of %2: the key search and the full scan disagree")
            .arg(shown(x), shown(text));
    return {};
}

QString checkSearchExpression(std::string_view input) {
    // At least one byte is needed to pick the field.
    if (input.empty())
        return {};
    static const QString prefixes[] = {QStringLiteral("porsesh like "), QStringLiteral("pasokh like "),
                                       QStringLiteral("pavaraghi like ")};
    // The first byte modulo 3 picks porsesh, pasokh or pavaraghi, so byte 0x04 gives 1, pasokh;
    // the remaining bytes are the typed text.
    const int field = static_cast<unsigned char>(input.front()) % 3;
    const std::string_view typed = input.substr(1);
    for (const QString& text :
         {QString::fromUtf8(typed.data(), qsizetype(typed.size())), utf16Units(typed)}) {
        // searchExpression must turn any typed text into an expression that parses.
        const QString expression = searchExpression(prefixes[field], text);
        QString refusal;
        const auto filter = parsed(expression, &refusal);
        if (!filter)
            return QStringLiteral("the search for %1 built %2, which is refused: %3")
                .arg(shown(text), shown(expression), refusal);
        // In questionColumns porsesh is column 2, so fields 0 to 2 map to columns 2 to 4.
        if (filter->column() != 2 + field)
            return QStringLiteral("the search for %1 in %2 reads as column %3")
                .arg(shown(text), prefixes[field])
                .arg(filter->column());
        // The parsed pattern must be the typed text verbatim between two %, so the quoting neither
        // loses nor alters anything typed.
        if (filter->pattern() != u'%' + text + u'%')
            return QStringLiteral("the search for %1 reads back as the pattern %2")
                .arg(shown(text), shown(filter->pattern()));
        // The filter must find the text alone and between « and », both through accepts and
        // through the byte path on the form with lone surrogates replaced as stored.
        for (const QString& value : {text, u'\u00AB' + text + u'\u00BB'}) {
            if (!filter->accepts(QVariant(value)))
                return QStringLiteral("the search for %1 does not find %2").arg(shown(text), shown(value));
            if (!matchesUtf8(filter->matcher(), asStored(value)))
                return QStringLiteral("the search for %1 does not find %2 as stored")
                    .arg(shown(text), shown(value));
        }
    }
    return {};
}

// Checks the spans reported by a matcher built from the pattern and by the search box's filter for
// the same pattern, for both readings of pattern and text.
QString checkMatchSpans(std::string_view input) {
    const size_t split = input.find('\xFF');
    const std::string_view patternBytes = split == std::string_view::npos ? input : input.substr(0, split);
    const std::string_view textBytes = split == std::string_view::npos ? input : input.substr(split + 1);
    const QString texts[] = {QString::fromUtf8(textBytes.data(), qsizetype(textBytes.size())),
                             utf16Units(textBytes)};
    for (const QString& pattern :
         {QString::fromUtf8(patternBytes.data(), qsizetype(patternBytes.size())), utf16Units(patternBytes)}) {
        const TextMatcher matcher(pattern);
        // The needle is the pattern with one leading and one trailing % removed: %ab% gives ab,
        // and %% an empty body.
        QStringView body = pattern;
        if (body.startsWith(u'%'))
            body = body.mid(1);
        if (body.endsWith(u'%'))
            body.chop(1);
        // Every non-empty span must itself contain this needle; empty spans are exempt.
        const TextMatcher holdsNeedle(u'%' + body.toString() + u'%');
        // The search box's filter for the pattern taken as typed text.
        QString refusal;
        const auto filter = parsed(searchExpression(QStringLiteral("pasokh like "), pattern), &refusal);
        if (!filter)
            return QStringLiteral("the search for %1 is refused: %2").arg(shown(pattern), refusal);
        for (const QString& text : texts) {
            for (const auto& [name, accepts, spans] :
                 {std::tuple{"matcher", matcher.matches(text), matcher.spans(text)},
                  std::tuple{"filter", filter->accepts(QVariant(text)), filter->matcher().spans(text)}}) {
                // A text must be accepted exactly when at least one span is found.
                if (accepts == spans.empty())
                    return QStringLiteral("%1 %2 %3 %4 and finds %5 spans")
                        .arg(QString::fromLatin1(name), shown(pattern),
                             accepts ? QStringLiteral("accepts") : QStringLiteral("refuses"), shown(text))
                        .arg(spans.size());
                // End of the previous span: spans may not overlap or go backwards, and each must
                // lie within the text.
                qsizetype end = 0;
                for (const MatchSpan& span : spans) {
                    const QString where = QStringLiteral("%1 %2 in %3: span %4+%5")
                                              .arg(QString::fromLatin1(name), shown(pattern), shown(text))
                                              .arg(span.start)
                                              .arg(span.length);
                    if (span.start < end || span.length < 0 || span.start + span.length > text.size())
                        return where + QStringLiteral(" is out of order or outside the text");
                    end = span.start + span.length;
                    // True when index i falls between the halves of a surrogate pair: in the two
                    // units of U+1F600, index 1 does.
                    const auto splitsPair = [&text](qsizetype i) {
                        return i > 0 && i < text.size() && text.at(i - 1).isHighSurrogate() &&
                               text.at(i).isLowSurrogate();
                    };
                    if (splitsPair(span.start) || splitsPair(end))
                        return where + QStringLiteral(" cuts a pair of surrogates");
                    if (span.length > 0 &&
                        !holdsNeedle.matches(QStringView(text).mid(span.start, span.length)))
                        return where + QStringLiteral(" does not hold the needle");
                }
            }
        }
    }
    return {};
}

// Pairs each check with its target name; the list is built once, in the order written.
const std::vector<Target>& textTargets() {
    static const std::vector<Target> all = {{"filter_expression", &checkFilterExpression},
                                            {"text_matcher", &checkTextMatcher},
                                            {"search_expression", &checkSearchExpression},
                                            {"match_spans", &checkMatchSpans}};
    return all;
}

}  // namespace maaref::fuzz
