// SPDX-License-Identifier: GPL-3.0-or-later
// Persian folding, the folded matcher and the filter grammar.
#include "Exception.h"
#include "FilterExpression.h"
#include "TextMatcher.h"

#include <QRandomGenerator>

#include <QtTest>

using namespace maaref;

// Data-driven tests of search folding, the folded matcher's UTF-16, UTF-8 and stored-byte entry
// points, the spans it reports, and the one-condition filter grammar; each slot ending in _data
// fills a QtTest table that the slot of the same name without the suffix reads row by row through
// QFETCH.
class TestTextMatcher : public QObject {
    Q_OBJECT
private slots:
    void folding_data();
    void folding();
    // Builds one row per code point named in foldRules, so the folding rules listed in this file
    // are checked against the matcher one character at a time.
    void everyFoldedCodePoint_data();
    void everyFoldedCodePoint();
    void arabicBlocksFoldOnlyByTheRules();
    void matching_data();
    void matching();
    // Runs on the same rows as matching, so every case of that table is also checked on the text's
    // UTF-8 bytes.
    void utf8AgreesWithUtf16_data();
    void utf8AgreesWithUtf16();
    void keySearch_data();
    void keySearch();
    void keySearchAgreesWithFullScan();
    void randomTextsAgreeWithFullScan();
    void storedUtf16AgreesWithFullScan();
    void grammar_data();
    void grammar();
    void refusedExpressions_data();
    void refusedExpressions();
    void nullNeverMatches();
    void spans_data();
    void spans();
    void anchoredSpans_data();
    void anchoredSpans();
    // Reuses the matching table, so spans and the yes/no answer are compared on exactly the same
    // patterns and texts.
    void spansAgreeWithMatching_data();
    void spansAgreeWithMatching();
};

namespace {

// Spans written as "start+length", separated by blanks.
QString written(const std::vector<MatchSpan>& spans) {
    QStringList parts;
    // Each span becomes "start+length", joined by single blanks; spans {2,4} and {7,1} give "2+4
    // 7+1", and an empty vector gives an empty string, which is how the tables below write "no
    // match".
    for (const MatchSpan& span : spans) parts << QStringLiteral("%1+%2").arg(span.start).arg(span.length);
    return parts.join(u' ');
}

}  // namespace

// Each row pairs a raw text with what foldForSearch must return: letters replaced by others, marks
// and invisible characters deleted, white space collapsed and Latin letters lowered.
void TestTextMatcher::folding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("arabic yeh and kaf") << u"\u064A\u0643\u064A"_qs << u"\u06CC\u06A9\u06CC"_qs;
    QTest::newRow("alef maksura, yeh barree, hamza yeh")
        << u"\u0649\u06D2\u0626"_qs << u"\u06CC\u06CC\u06CC"_qs;
    QTest::newRow("teh marbuta and heh forms")
        << u"\u0629\u06C0\u06C1\u06BE\u06D5"_qs << u"\u0647\u0647\u0647\u0647\u0647"_qs;
    QTest::newRow("alef with hamza and wasla") << u"\u0623\u0625\u0671"_qs << u"\u0627\u0627\u0627"_qs;
    QTest::newRow("waw with hamza") << u"\u0624"_qs << u"\u0648"_qs;
    QTest::newRow("alef madda and hamza stay") << u"\u0622\u0621"_qs << u"\u0622\u0621"_qs;
    QTest::newRow("harakat, superscript alef, tatweel")
        << u"\u0643\u064E\u062A\u0640\u0651\u0670\u0628"_qs << u"\u06A9\u062A\u0628"_qs;
    QTest::newRow("quranic marks") << u"\u0627\u0644\u0644\u0651\u0647\u06DA\u06D6"_qs
                                   << u"\u0627\u0644\u0644\u0647"_qs;
    QTest::newRow("zwnj and bidi marks")
        << u"\u0645\u06CC\u200C\u0634\u0648\u062F\u200F\u061C"_qs << u"\u0645\u06CC\u0634\u0648\u062F"_qs;
    QTest::newRow("bom and soft hyphen") << u"\uFEFFa\u00ADb"_qs << u"ab"_qs;
    QTest::newRow("presentation forms") << u"\uFEF3\uFEE4\uFEEA"_qs << u"\u06CC\u0645\u0647"_qs;
    QTest::newRow("lam-alef ligature") << u"\uFEFB"_qs << u"\u0644\u0627"_qs;
    QTest::newRow("isolated harakat forms") << u"a\uFE70\uFE7Eb"_qs << u"ab"_qs;
    // Each digit keeps its value whatever system it is written in, so both the Arabic-Indic and
    // the extended digits become the ASCII digits 1 to 4, while the ASCII digits and the blank
    // pass through unchanged.
    QTest::newRow("digits") << u"\u0661\u0662\u06F3\u06F4 56"_qs << u"1234 56"_qs;
    // Tab, carriage return, line feed and both no-break spaces between a and b form one run and
    // fold to a single blank; the double blank between b and c folds the same way.
    QTest::newRow("white space runs") << u"a \t\r\n\u00A0\u202Fb  c"_qs << u"a b c"_qs;
    // The ZWNJ between the two blanks is deleted first, so the blanks meet and collapse into one.
    QTest::newRow("space run broken only by deleted marks") << u"a \u200C b"_qs << u"a b"_qs;
    QTest::newRow("latin case") << u"QuRAN Ab"_qs << u"quran ab"_qs;
    // Folding leaves percent, underscore, star and bracket untouched; only the matcher's pattern
    // gives the outer percent signs any meaning.
    QTest::newRow("wildcard characters are plain text") << u"%_*["_qs << u"%_*["_qs;
    // The character outside the BMP is a surrogate pair, and it is lowered to another pair, so
    // case folding works on whole code points and not on single UTF-16 units.
    QTest::newRow("outside the BMP") << u"x\U00010400y"_qs << u"x\U00010428y"_qs;
}

void TestTextMatcher::folding() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(foldForSearch(text), folded);
}

namespace {

// The folding rules for search, listed here from the rules as written for users and developers,
// apart from the matcher's own table: each code point a rule names, and what it becomes (an empty
// text: it is left out).
struct FoldRule {
    // first and last bound an inclusive range; most rules name a single code point, with first
    // equal to last.
    char32_t first;
    char32_t last;
    QString becomes;  // a digit rule adds the distance from `first`
};

// The table is a function-local static, built once on the first call and then handed out by
// reference to both the data function and foldedByTheRules.
const QVector<FoldRule>& foldRules() {
    static const QVector<FoldRule> rules = {
        // Arabic yeh forms: yeh, alef maksura, yeh barree, yeh with tail, e, yeh with hamza.
        {0x064A, 0x064A, u"\u06CC"_qs},
        {0x0649, 0x0649, u"\u06CC"_qs},
        {0x06D2, 0x06D2, u"\u06CC"_qs},
        {0x06CD, 0x06CD, u"\u06CC"_qs},
        {0x06D0, 0x06D0, u"\u06CC"_qs},
        {0x0626, 0x0626, u"\u06CC"_qs},
        // Arabic kaf, swash kaf.
        {0x0643, 0x0643, u"\u06A9"_qs},
        {0x06AA, 0x06AA, u"\u06A9"_qs},
        // Teh marbuta, heh with yeh above, heh goal, heh goal with hamza, heh doachashmee, ae.
        {0x0629, 0x0629, u"\u0647"_qs},
        {0x06C0, 0x06C0, u"\u0647"_qs},
        {0x06C1, 0x06C1, u"\u0647"_qs},
        {0x06C2, 0x06C2, u"\u0647"_qs},
        {0x06BE, 0x06BE, u"\u0647"_qs},
        {0x06D5, 0x06D5, u"\u0647"_qs},
        // Alef with hamza above, below, alef wasla; waw with hamza.
        {0x0623, 0x0623, u"\u0627"_qs},
        {0x0625, 0x0625, u"\u0627"_qs},
        {0x0671, 0x0671, u"\u0627"_qs},
        {0x0624, 0x0624, u"\u0648"_qs},
        // Alef with madda and the lone hamza stay as they are.
        {0x0622, 0x0622, u"\u0622"_qs},
        {0x0621, 0x0621, u"\u0621"_qs},
        // Harakat and Quranic marks, superscript alef, tatweel; invisible characters.
        {0x064B, 0x065F, QString()},
        {0x0670, 0x0670, QString()},
        {0x0610, 0x061A, QString()},
        {0x06D6, 0x06ED, QString()},
        {0x0640, 0x0640, QString()},
        {0x200C, 0x200F, QString()},
        {0x061C, 0x061C, QString()},
        {0xFEFF, 0xFEFF, QString()},
        {0x00AD, 0x00AD, QString()},
        {0xFE70, 0xFE7F, QString()},
        // Arabic-Indic and extended (Persian) digits.
        {0x0660, 0x0669, u"0"_qs},
        {0x06F0, 0x06F9, u"0"_qs},
        // White space (Unicode's White_Space characters): one blank.
        {0x0009, 0x000D, u" "_qs},
        {0x0020, 0x0020, u" "_qs},
        {0x0085, 0x0085, u" "_qs},
        {0x00A0, 0x00A0, u" "_qs},
        {0x1680, 0x1680, u" "_qs},
        {0x2000, 0x200A, u" "_qs},
        {0x2028, 0x2029, u" "_qs},
        {0x202F, 0x202F, u" "_qs},
        {0x205F, 0x205F, u" "_qs},
        {0x3000, 0x3000, u" "_qs},
    };
    return rules;
}

// What one character folds to by the listed rules; presentation forms as the letters they stand
// for (their compatibility decomposition), each folded in turn; anything else as itself.
QString foldedByTheRules(char32_t c) {
    // Rules are tried in list order and the first range holding c decides.
    for (const FoldRule& rule : foldRules())
        if (c >= rule.first && c <= rule.last) {
            // A rule whose result is one digit is a digit range, and the digit's value is c's
            // offset from first; for example, 0x06F4 in 0x06F0..0x06F9 gives u'0' + 4, the
            // character '4'.
            if (rule.becomes.size() == 1 && rule.becomes.at(0).isDigit())
                return QString(QChar(char16_t(u'0' + (c - rule.first))));
            return rule.becomes;
        }
    const QString one = QString(QChar(char16_t(c)));
    // Only the two presentation-form ranges are decomposed; 0xFE70..0xFE7F never reaches here,
    // because the rule that deletes that range matches first.
    if ((c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE80 && c <= 0xFEFC)) {
        const QString letters = one.normalized(QString::NormalizationForm_KC);
        // A character that NFKC leaves unchanged has no compatibility decomposition, so it falls
        // through and stays as itself.
        if (letters != one) {
            QString folded;
            // Each letter of the decomposition is folded again by the same function; for instance,
            // the lam-alef ligature gives lam and alef, each of which is looked up in the rules.
            // NFKC output is already normalized, so the inner call finds letters == one and goes
            // no deeper.
            for (const QChar letter : letters) folded += foldedByTheRules(letter.unicode());
            return folded;
        }
    }
    return one;
}

}  // namespace

void TestTextMatcher::everyFoldedCodePoint_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("folded");
    for (const FoldRule& rule : foldRules())
        for (char32_t c = rule.first; c <= rule.last; ++c)
            QTest::addRow("U+%04X", unsigned(c)) << QString(QChar(char16_t(c))) << foldedByTheRules(c);
}

// Each code point a rule names, between two letters, folds as the rule says, and a search for
// what it folds to finds it in every form the store hands over (text, UTF-8, UTF-16 as Jet keeps
// it), by the quick search around a key and by folding every character.
void TestTextMatcher::everyFoldedCodePoint() {
    QFETCH(QString, character);
    QFETCH(QString, folded);
    // The character sits between two letters, so a deleted mark has to join them and a blank has
    // to stand between them.
    const QString text = u"\u0628"_qs + character + u"\u062A"_qs;
    const QString wanted = folded == u" "_qs ? u"\u0628 \u062A"_qs : u"\u0628"_qs + folded + u"\u062A"_qs;
    QCOMPARE(foldForSearch(text), wanted);
    // Wrapping the expected folded text in percent signs turns it into a containment search for
    // exactly what the text should fold to.
    const TextMatcher matcher(u"%"_qs + wanted + u"%"_qs);
    QVERIFY(matcher.matches(text));
    // The same matcher has to find the text through each of its entry points: the QString, UTF-8
    // by key search and by full scan, and UTF-16 by key search and by full scan.
    const QByteArray utf8 = text.toUtf8();
    QVERIFY(matcher.matchesUtf8(std::string_view(utf8.constData(), size_t(utf8.size()))));
    QVERIFY(matcher.matchesUtf8ByFullScan(std::string_view(utf8.constData(), size_t(utf8.size()))));
    // Copies the QString's UTF-16 units straight out of memory as raw bytes, two per unit.
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QVERIFY(matcher.matchesUtf16LE(utf16));
    QVERIFY(matcher.matchesUtf16LEByFullScan(utf16));
}

// The Arabic letters and their presentation forms fold by the listed rules and no others: a
// character no rule names stays as it is.
void TestTextMatcher::arabicBlocksFoldOnlyByTheRules() {
    // Failing code points are collected as text rather than checked one by one, so a single
    // failure message lists all of them.
    QStringList wrong;
    const auto check = [&](char32_t first, char32_t last) {
        // Every code point of the range is checked, whether or not a rule names it; those no rule
        // names must come back unchanged.
        for (char32_t c = first; c <= last; ++c) {
            const QString text = u"\u0628"_qs + QChar(char16_t(c)) + u"\u062A"_qs;
            const QString folded = foldForSearch(text);
            const QString wanted = u"\u0628"_qs + foldedByTheRules(c) + u"\u062A"_qs;
            if (folded != wanted && !(foldedByTheRules(c) == u" "_qs))
                wrong << u"U+%1"_qs.arg(unsigned(c), 4, 16, QChar(u'0')).toUpper();
        }
    };
    // The four ranges are the Unicode Arabic, Arabic Supplement, Arabic Presentation Forms-A and
    // Arabic Presentation Forms-B blocks.
    check(0x0600, 0x06FF);
    check(0x0750, 0x077F);
    check(0xFB50, 0xFDFF);
    check(0xFE70, 0xFEFF);
    QVERIFY2(wrong.isEmpty(), qPrintable(u"folded otherwise than the rules say: "_qs + wrong.join(u' ')));
}

// Each row holds a pattern in the search box's form, a text and the expected answer. A percent
// sign at either end of the pattern leaves that end of the text free, while one inside the pattern
// is literal text.
void TestTextMatcher::matching_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    // A vocalised text full of marks that folding deletes and letter forms that it replaces, so
    // the unvocalised Persian query in the next row can only match after folding.
    const QString verse =
        u"\u0641\u064E\u0625\u0650\u0646\u0651\u064E \u0645\u064E\u0639\u064E "
        u"\u0671\u0644\u0652\u0639\u064F\u0633\u0652\u0631\u0650 \u064A\u064F\u0633\u0652\u0631\u064B\u0627"_qs;
    QTest::newRow("persian query finds the vocalised verse")
        << u"%\u0627\u0646 \u0645\u0639 \u0627\u0644\u0639\u0633\u0631 \u06CC\u0633\u0631\u0627%"_qs << verse
        << true;
    QTest::newRow("persian yeh/kaf query finds arabic spelling")
        << u"%\u06A9\u062A\u0627\u0628%"_qs << u"\u0627\u0644\u0643\u062A\u0627\u0628"_qs << true;
    QTest::newRow("arabic spelling query finds persian text")
        << u"%\u064A\u0643%"_qs << u"\u06CC\u06A9"_qs << true;
    QTest::newRow("aleph madda is not alef") << u"%\u0622\u0628%"_qs << u"\u0627\u0628"_qs << false;
    QTest::newRow("not contained") << u"%xyz%"_qs << u"abc"_qs << false;
    // "%%" holds an empty needle, which is contained in any text, even an empty one.
    QTest::newRow("empty pattern matches every value") << u"%%"_qs << QString(u""_qs) << true;
    // Only the first and last percent signs are wildcards, so the needle is "5%"; in "50 %" the 5
    // and the % are not adjacent.
    QTest::newRow("percent inside is literal") << u"%5%%"_qs << u"50 %"_qs << false;
    QTest::newRow("percent inside found") << u"%5%%"_qs << u"was 5% more"_qs << true;
    QTest::newRow("underscore is literal") << u"%a_c%"_qs << u"abc"_qs << false;
    QTest::newRow("bracket and star literal") << u"%[a]*%"_qs << u"x[a]*y"_qs << true;
    // A blank at the start of the needle is kept and must match white space in the text, and "ab"
    // has none before it.
    QTest::newRow("leading blank is part of the pattern") << u"% ab%"_qs << u"ab"_qs << false;
    // The text folds to "ab cd", so CR LF becomes the blank that the needle ends with.
    QTest::newRow("trailing blank matches a line break") << u"%ab %"_qs << u"ab\r\ncd"_qs << true;
    QTest::newRow("digits across systems")
        << u"%\u06F1\u06F2%"_qs << u"\u0627\u0622\u06CC\u0647 \u0661\u0662"_qs << true;
    // The match for "aab" starts at offset 1 inside a failed attempt at offset 0; a search that
    // skipped past the failed characters would miss it.
    QTest::newRow("overlapping prefix (kmp)") << u"%aab%"_qs << u"aaab"_qs << true;
    QTest::newRow("anchored start") << u"ab%"_qs << u"abc"_qs << true;
    QTest::newRow("anchored start fails") << u"ab%"_qs << u"cab"_qs << false;
    QTest::newRow("anchored end") << u"%bc"_qs << u"abc"_qs << true;
    QTest::newRow("anchored end fails") << u"%bc"_qs << u"bca"_qs << false;
    // Without any percent sign the whole folded text must equal the needle; the upper case in the
    // text folds away.
    QTest::newRow("anchored both") << u"abc"_qs << u"ABC"_qs << true;
    QTest::newRow("anchored both fails") << u"abc"_qs << u"abcd"_qs << false;
    // A single percent sign leaves an empty needle, found in any text.
    QTest::newRow("lone percent matches all") << u"%"_qs << u"anything"_qs << true;
    // The literal's embedded NUL is part of both strings, so the matcher must treat it as an
    // ordinary character rather than as an end of text.
    QTest::newRow("nul byte inside") << QString(u"%a\0b%"_qs) << QString(u"xa\0by"_qs) << true;
    // An unpaired high surrogate is compared as the unit it is, both in the pattern and in the
    // text.
    QTest::newRow("lone surrogate found as itself")
        << QString(u"%a"_qs + QChar(0xD800) + u"%"_qs) << QString(u"za"_qs + QChar(0xD800) + u"z"_qs) << true;
}

void TestTextMatcher::matching() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(TextMatcher(pattern).matches(text), matches);
    // The same text as a Jet file keeps it: UTF-16 little-endian at an odd address.
    QByteArray stored(1, 'x');
    // Each unit is written low byte first, so the bytes are little-endian whatever the host's
    // order.
    for (const QChar c : text) stored.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QCOMPARE(TextMatcher(pattern).matchesUtf16LE(QByteArrayView(stored).sliced(1)), matches);
}

void TestTextMatcher::utf8AgreesWithUtf16_data() {
    matching_data();
}

void TestTextMatcher::utf8AgreesWithUtf16() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    // The lone-surrogate row is skipped here; it is still checked by matching and by
    // spansAgreeWithMatching.
    if (text.contains(QChar(0xD800)))
        QSKIP("UTF-8 cannot carry a lone surrogate through QString::toUtf8");
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(TextMatcher(pattern).matchesUtf8(std::string_view(bytes.constData(), size_t(bytes.size()))),
             matches);
}

// The UTF-8 search finds a character of the needle by its bytes and folds only around it; these
// texts put the folding rules right next to that character and to the text's ends.
void TestTextMatcher::keySearch_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("matches");
    // Converts a row's QString to the UTF-8 bytes the matcher searches.
    const auto u8 = [](const QString& text) { return text.toUtf8(); };
    QTest::newRow("harakat on every letter")
        << u"%\u0632\u0645\u0631\u062F\u06CC\u0646%"_qs
        << u8(u"\u0627\u0632 \u0632\u064F\u0645\u064F\u0631\u0651\u064E\u062F\u0650\u064A\u0646 \u0648"_qs)
        << true;
    QTest::newRow("arabic kaf and yeh, tatweel")
        << u"%\u06A9\u0634\u06A9\u0648\u0644%"_qs << u8(u"\u0643\u0640\u0634\u0643\u0648\u0644"_qs) << true;
    // 300 copies of the word's first four letters, each followed by a blank, come before the one
    // full word at the very end, so every earlier candidate fails only on the fifth letter.
    QTest::newRow("found only at the very end, after many near misses")
        << u"%\u0632\u0645\u0631\u062F\u06CC\u0646%"_qs
        << u8(u"\u0632\u0645\u0631\u062F "_qs.repeated(300) + u"\u0632\u0645\u0631\u062F\u06CC\u0646"_qs)
        << true;
    QTest::newRow("near misses only")
        << u"%\u0632\u0645\u0631\u062F\u06CC\u0646%"_qs
        << u8(u"\u0632\u0645\u0631\u062F \u0645\u0631\u062F\u06CC\u0646 "_qs.repeated(100)) << false;
    // Every starting place agrees with the needle's first 40 characters, and only the last place,
    // before the 'b', completes it.
    QTest::newRow("nearly matching everywhere, found at the end")
        << u"%"_qs + u"a"_qs.repeated(40) + u"b%"_qs << QByteArray(3000, 'a') + "b" << true;
    QTest::newRow("nearly matching everywhere")
        << u"%"_qs + u"a"_qs.repeated(40) + u"b%"_qs << QByteArray(3000, 'a') + "c" << false;
    QTest::newRow("at the start") << u"%\u0633\u0644\u0627\u0645%"_qs
                                  << u8(u"\u0633\u0644\u0627\u0645 \u0628\u0631"_qs) << true;
    QTest::newRow("cut off at the end")
        << u"%\u0633\u0644\u0627\u0645%"_qs << u8(u"\u0628\u0631 \u0633\u0644\u0627"_qs) << false;
    QTest::newRow("cut off at the start")
        << u"%\u0633\u0644\u0627\u0645%"_qs << u8(u"\u0644\u0627\u0645 \u0628\u0631"_qs) << false;
    // The needle's lam and alef lie inside a single ligature character in the text, so the search
    // has to expand it before comparing.
    QTest::newRow("inside the lam-alef ligature")
        << u"%\u0633\u0644\u0627\u0645%"_qs << u8(u"\u0633\uFEFB\u0645"_qs) << true;
    // One ligature character decomposes into several words with a blank between them, and the
    // needle is a piece of that phrase.
    QTest::newRow("ligature of a whole phrase")
        << u"%\u0639\u0644\u06CC\u0647 \u0648%"_qs << u8(u"x\uFDFAx"_qs) << true;
    QTest::newRow("presentation forms only")
        << u"%\u06CC\u0645\u0647%"_qs << u8(u"\uFEF3\uFEE4\uFEEA"_qs) << true;
    QTest::newRow("white-space run and zwnj next to the letters")
        << u"%\u0645\u06CC \u0634\u0648\u062F%"_qs << u8(u"\u0645\u06CC\u200C \t\r\n \u0634\u0648\u062F"_qs)
        << true;
    // Two blanks, a line feed and another blank form one run, which folds to the needle's single
    // blank.
    QTest::newRow("two blanks in the text, one in the needle")
        << u"%a b%"_qs << QByteArray("xa  \n by") << true;
    // The tabs before and the line feed after the letters fold to the blanks at both ends of the
    // needle.
    QTest::newRow("blank at the needle's ends") << u"% ab %"_qs << QByteArray("x\t\tab\n") << true;
    // The kelvin sign and the capital K both fold to a lowercase k.
    QTest::newRow("latin case and the kelvin sign") << u"%kk%"_qs << u8(u"\u212AK"_qs) << true;
    QTest::newRow("digits of three systems") << u"%1\u06F23%"_qs << u8(u"\u0661\u06F23"_qs) << true;
    QTest::newRow("beside a character outside the BMP")
        << u"%a\U00010400b%"_qs << u8(u"A\U00010428B"_qs) << true;
    QTest::newRow("only blanks") << u"%  %"_qs << QByteArray("a\t b") << true;
    // 0xE2 starts a three-byte sequence, but 0xD8 is not a continuation byte, so 0xE2 alone reads
    // as U+FFFD and the two bytes after it form the letter that follows it in the needle.
    QTest::newRow("invalid lead byte before the letter")
        << u"%\uFFFD\u0632%"_qs << QByteArray("\xE2\xD8\xB2") << true;
    // The stray 0x80 reads as U+FFFD between the two letters, so the plain two-letter needle is
    // not there; the next row finds it with U+FFFD in the middle.
    QTest::newRow("stray continuation byte between letters")
        << u"%\u0632\u0645%"_qs << QByteArray("\xD8\xB2\x80\xD9\x85") << false;
    QTest::newRow("stray continuation byte read as U+FFFD")
        << u"%\u0632\uFFFD\u0645%"_qs << QByteArray("\xD8\xB2\x80\xD9\x85") << true;
    // The continuation bytes at the very start give at least one U+FFFD right before the letter.
    QTest::newRow("text starting with continuation bytes")
        << u"%\uFFFD\u0645%"_qs << QByteArray("\x80\x80\xD9\x85") << true;
    // The three bytes form one valid character; its trailing byte equals a byte of the needle's
    // letter, but a find there is not the start of a character and must not count.
    QTest::newRow("key byte as the second byte of a three-byte character")
        << u"%\u0632%"_qs << QByteArray("\xE0\xB2\xB2") << false;
    // A lead byte cut off at the end of the text reads as U+FFFD.
    QTest::newRow("truncated character at the end")
        << u"%\u0632\uFFFD%"_qs << QByteArray("\xD8\xB2\xD8") << true;
}

void TestTextMatcher::keySearch() {
    QFETCH(QString, pattern);
    QFETCH(QByteArray, text);
    QFETCH(bool, matches);
    const TextMatcher matcher(pattern);
    const std::string_view bytes(text.constData(), size_t(text.size()));
    // The full scan is checked first, so a failure shows whether the table or the key search
    // disagrees.
    QCOMPARE(matcher.matchesUtf8ByFullScan(bytes), matches);
    QCOMPARE(matcher.matchesUtf8(bytes), matches);
}

// Every piece of each folded text, searched for in the text's bytes, and a few changed pieces:
// the search around the key character agrees with folding the whole text.
void TestTextMatcher::keySearchAgreesWithFullScan() {
    // Three well-formed UTF-8 texts, and a fourth byte string full of bad lead bytes, stray
    // continuation bytes and cut-off characters.
    const QList<QByteArray> texts = {
        u"\u0627\u0632 \u0632\u064F\u0645\u064F\u0631\u0651\u064E\u062F\u0650\u064A\u0646 \u0648\u0643"_qs
            .toUtf8(),
        u"\u0633\uFEFB\u0645 \uFDFA \uFEF3\uFEE4\uFEEA  \u0640\u0643"_qs.toUtf8(),
        u"\u0645\u06CC\u200C \t\r\n \u0634\u0648\u062F \u0661\u06F23 \u212AK A\U00010428B"_qs.toUtf8(),
        QByteArray("\xE2\xD8\xB2\x80\xD9\x85 ab\xC3 \x80\x80\xD9\x85\xE0\xB2\xB2\xD8\xB2\xD8"),
    };
    for (const QByteArray& text : texts) {
        const std::string_view bytes(text.constData(), size_t(text.size()));
        const QString folded = foldForSearch(QString::fromUtf8(text));
        // Decoding and re-encoding gives back the same bytes only for well-formed UTF-8, so valid
        // is false for the fourth text.
        const bool valid = QString::fromUtf8(text).toUtf8() == text;
        for (qsizetype from = 0; from < folded.size(); ++from) {
            // Every piece of the folded text from one to six units long is tried.
            for (qsizetype length = 1; length <= 6 && from + length <= folded.size(); ++length) {
                QString piece = folded.mid(from, length);
                for (int change = 0; change < 2; ++change) {
                    if (change == 1)
                        piece[length - 1] = QChar(char16_t(piece.at(length - 1).unicode() ^ 1));
                    const TextMatcher matcher(u'%' + piece + u'%');
                    const bool full = matcher.matchesUtf8ByFullScan(bytes);
                    QVERIFY2(matcher.matchesUtf8(bytes) == full,
                             qPrintable(u"piece "_qs + piece + u" of text "_qs + QString::fromUtf8(text)));
                    // A piece that splits a surrogate pair is not a piece of the text.
                    if (change == 0 && valid && foldForSearch(piece) == piece)
                        QVERIFY2(full, qPrintable(piece));
                }
            }
        }
    }
}

// Random texts where every letter is common, with the variants, marks, blanks, ligatures and broken
// bytes that the places found by the key and the character after it must not be fooled by: the
// answer is always the full scan's, in UTF-8 and in UTF-16.
void TestTextMatcher::randomTextsAgreeWithFullScan() {
    // letters supplies most characters, and others supplies the forms folding changes or deletes,
    // blanks, ZWNJ and ZWJ, ligatures and digits.
    const QString letters =
        u"\u0627\u0628\u067E\u062A\u062B\u062C\u0686\u062D\u062E\u062F\u0630\u0631\u0632"
        u"\u0698\u0633\u0634\u0635\u0636\u0637\u0638\u0639\u063A\u0641\u0642\u06A9\u06AF"
        u"\u0644\u0645\u0646\u0648\u0647\u06CC"_qs;
    const QString others =
        u"\u064A\u0643\u0629\u0649\u0623\u0625\u0622\u06C0\u064B\u064E\u0650\u0651"
        u"\u0652\u0640\u200C\u200D \t\n\u00A0\uFEFB\uFE8E\uFEE4\uFDF2\u06F1\u0661a1"_qs;
    // Stored bytes that are not UTF-8, each read as U+FFFD.
    const QList<QByteArray> broken = {"\xD8", "\x80", "\xEF\xBB", "\xE2\x80", "\xC0\xAF"};
    // The fixed seed gives the same 4000 texts on every run, so a failure can be reproduced.
    QRandomGenerator random(26);
    for (int t = 0; t < 4000; ++t) {
        QByteArray utf8;
        QString text;
        // bounded's upper bound is exclusive, so each text has 1 to 39 characters.
        const int length = int(random.bounded(1, 40));
        for (int i = 0; i < length; ++i) {
            const quint32 pick = random.bounded(100);
            // pick runs from 0 to 99: values 0 to 2 give broken bytes (3 in 100), 3 to 69 give a
            // common letter, and 70 to 99 give one of the others.
            if (pick < 3) {
                // The UTF-8 text gets the broken bytes while the QString gets one U+FFFD, so the
                // UTF-16 bytes built from text carry U+FFFD where the UTF-8 carries the broken
                // bytes.
                utf8 += broken.at(qsizetype(random.bounded(quint32(broken.size()))));
                text += QChar(0xFFFD);
                continue;
            }
            const QString& from = pick < 70 ? letters : others;
            const QChar c = from.at(qsizetype(random.bounded(quint32(from.size()))));
            utf8 += QString(c).toUtf8();
            text += c;
        }
        const QString folded = foldForSearch(text);
        const std::string_view bytes(utf8.constData(), size_t(utf8.size()));
        const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        // Six needles per text: three pieces of its folded text, 1 to 5 units long, and three
        // built from 1 to 3 common letters with sometimes one other character added.
        for (int n = 0; n < 6; ++n) {
            QString piece;
            // When every character was deleted by folding, folded is empty and the random letters
            // are used instead.
            if (n < 3 && !folded.isEmpty()) {
                const qsizetype from = qsizetype(random.bounded(quint32(folded.size())));
                piece = folded.mid(from, qsizetype(random.bounded(1, 6)));
            } else {
                for (int i = int(random.bounded(1, 4)); i > 0; --i)
                    piece += letters.at(qsizetype(random.bounded(quint32(letters.size()))));
                if (random.bounded(2))
                    piece += others.at(qsizetype(random.bounded(quint32(others.size()))));
            }
            const TextMatcher matcher(u'%' + piece + u'%');
            const QString what = u"piece "_qs + piece + u" of text "_qs + text;
            // The reference is the full scan on the same bytes, not an expected value, so any text
            // or needle can be checked.
            QVERIFY2(matcher.matchesUtf8(bytes) == matcher.matchesUtf8ByFullScan(bytes), qPrintable(what));
            QVERIFY2(matcher.matchesUtf16LE(utf16) == matcher.matchesUtf16LEByFullScan(utf16),
                     qPrintable(what));
        }
    }
}

// The same on UTF-16 as Jet files keep it (little-endian, at any address): every piece of each
// folded text, and a few changed pieces; lone surrogates and a lone last byte read as U+FFFD.
void TestTextMatcher::storedUtf16AgreesWithFullScan() {
    // The last text holds a lone low surrogate, a lone high surrogate, a valid pair and a trailing
    // high surrogate.
    const QList<QString> texts = {
        u"\u0627\u0632 \u0632\u064F\u0645\u064F\u0631\u0651\u064E\u062F\u0650\u064A\u0646 \u0648\u0643"_qs,
        u"\u0633\uFEFB\u0645 \uFDFA \uFEF3\uFEE4\uFEEA  \u0640\u0643"_qs,
        u"\u0645\u06CC\u200C \t\r\n \u0634\u0648\u062F \u0661\u06F23 \u212AK A\U00010428B"_qs,
        u"a"_qs + QChar(0xDC00) + u"\u0632"_qs + QChar(0xD800) + u"\u0645 z\u0632\U00010400"_qs +
            QChar(0xD801),
    };
    for (const QString& text : texts) {
        // Each text is tried both as whole units and with one extra byte that leaves half a unit
        // at the end.
        for (const bool oddByte : {false, true}) {
            QByteArray stored(1, 'x');
            for (const QChar c : text) stored.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            QString read = text;
            if (oddByte) {
                // The extra byte cannot form a unit, so read gets U+FFFD in its place and the
                // reference search below sees what the byte search should see.
                stored.append('\x32');
                read.append(QChar::ReplacementCharacter);
            }
            // Slicing off the filler byte puts the first unit at an odd offset.
            const QByteArrayView bytes = QByteArrayView(stored).sliced(1);
            const QString folded = foldForSearch(read);
            for (qsizetype from = 0; from < folded.size(); ++from) {
                for (qsizetype length = 1; length <= 6 && from + length <= folded.size(); ++length) {
                    QString piece = folded.mid(from, length);
                    for (int change = 0; change < 2; ++change) {
                        if (change == 1)
                            piece[length - 1] = QChar(char16_t(piece.at(length - 1).unicode() ^ 1));
                        const TextMatcher matcher(u'%' + piece + u'%');
                        // The QString matcher on read is the reference that both byte searches
                        // must agree with.
                        const bool full = matcher.matches(read);
                        QVERIFY2(matcher.matchesUtf16LE(bytes) == full,
                                 qPrintable(u"piece "_qs + piece + u" of text "_qs + read));
                        QVERIFY2(matcher.matchesUtf16LEByFullScan(bytes) == full, qPrintable(piece));
                    }
                }
            }
        }
    }
}

// Five columns in this order; the grammar tests expect a field's column number to be its index
// here, from 0 for ID to 4 for pavaraghi.
static QVector<ColumnInfo> questionColumns() {
    return {{u"ID"_qs, 10},
            {u"kholase"_qs, 255},
            {u"porsesh"_qs, 255},
            {u"pasokh"_qs, 255},
            {u"pavaraghi"_qs, 255}};
}

// Each row holds an accepted expression, the column index its field names in questionColumns, and
// the pattern with its quoting undone.
void TestTextMatcher::grammar_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("pattern");
    // Two quotes in a row inside the quoted text stand for one quote in the pattern.
    QTest::newRow("answer with doubled quote") << u"pasokh like '%ab''c%'"_qs << 3 << u"%ab'c%"_qs;
    QTest::newRow("question, starting text") << u"porsesh like '%\u062C\u0633\u062A\u062C\u0648....%'"_qs << 2
                                             << u"%\u062C\u0633\u062A\u062C\u0648....%"_qs;
    QTest::newRow("sources, empty box") << u"pavaraghi like '%%'"_qs << 4 << u"%%"_qs;
    // Blanks around the words are ignored, and the keyword and the field name are matched without
    // regard to case.
    QTest::newRow("keyword and field in any case") << u"  PASOKH LiKe   '%x%'  "_qs << 3 << u"%x%"_qs;
    // The outer pair of quotes delimits the text and the inner doubled pair is one quote, so the
    // pattern is a single quote.
    QTest::newRow("only quotes") << u"pasokh like ''''"_qs << 3 << u"'"_qs;
    // Everything between the quotes, doubled quote included, stays one pattern, so the expression
    // remains a single condition.
    QTest::newRow("sql inside the quotes is text") << u"pasokh like '%'' OR 1=1; DROP TABLE Table1; --%'"_qs
                                                   << 3 << u"%' OR 1=1; DROP TABLE Table1; --%"_qs;
}

void TestTextMatcher::grammar() {
    QFETCH(QString, expression);
    QFETCH(int, column);
    QFETCH(QString, pattern);
    const FilterExpression filter = FilterExpression::parse(expression, questionColumns());
    QCOMPARE(filter.column(), column);
    QCOMPARE(filter.pattern(), pattern);
}

// Each row holds a refused expression and a piece of text that the error message must contain.
void TestTextMatcher::refusedExpressions_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown field") << u"nothing like '%a%'"_qs << u"no field named \"nothing\""_qs;
    QTest::newRow("no keyword") << u"pasokh = 'a'"_qs << u"expected the word like"_qs;
    QTest::newRow("keyword glued") << u"pasokh likes 'a'"_qs << u"expected the word like"_qs;
    QTest::newRow("no quotes") << u"pasokh like abc"_qs << u"single quotes"_qs;
    QTest::newRow("unclosed quote") << u"pasokh like '%abc"_qs << u"no closing quote"_qs;
    // The undoubled quote closes the text after "%ab", leaving c%' as trailing text.
    QTest::newRow("single quote not doubled") << u"pasokh like '%ab'c%'"_qs << u"unexpected text"_qs;
    QTest::newRow("second condition")
        << u"pasokh like '%a%' or porsesh like '%b%'"_qs << u"unexpected text"_qs;
    QTest::newRow("starts with quote") << u"'a' like pasokh"_qs << u"field name"_qs;
}

void TestTextMatcher::refusedExpressions() {
    QFETCH(QString, expression);
    QFETCH(QString, reason);
    try {
        // Only a thrown EOleException counts; if parse returns, the QFAIL below ends the row.
        FilterExpression::parse(expression, questionColumns());
        QFAIL("the expression was accepted");
    } catch (const EOleException& e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        // The message must also quote the expression, at least its first 20 characters, or all of
        // it when it is shorter.
        QVERIFY2(e.message().contains(expression.left(20)), qPrintable(e.message()));
    }
}

void TestTextMatcher::nullNeverMatches() {
    const FilterExpression filter = FilterExpression::parse(u"pasokh like '%%'"_qs, questionColumns());
    // Even "%%", which matches any text, refuses a null QVariant, while an empty string is
    // accepted.
    QVERIFY(!filter.accepts(QVariant()));
    QVERIFY(filter.accepts(QVariant(QString(u""_qs))));
}

// Where the typed text matches a stored text, as the search box's pattern "%typed%" finds it.
void TestTextMatcher::spans_data() {
    // Spans count UTF-16 units of the stored text; folding can delete or expand characters, so a
    // span's length can differ from the typed text's length.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("spans");
    QTest::newRow("persian kaf finds arabic kaf")
        << u"\u0627\u0644\u0643\u062A\u0627\u0628"_qs << u"\u06A9\u062A\u0627\u0628"_qs << u"2+4"_qs;
    // Both words match: the first at 0 to 2, and the second after the blank at 3, so 4+3.
    QTest::newRow("persian yeh finds arabic yeh")
        << u"\u0639\u0644\u064A \u0639\u0644\u0649"_qs << u"\u0639\u0644\u06CC"_qs << u"0+3 4+3"_qs;
    QTest::newRow("teh marbuta stored, heh typed")
        << u"\u0631\u062D\u0645\u0629"_qs << u"\u0631\u062D\u0645\u0647"_qs << u"0+4"_qs;
    QTest::newRow("presentation forms") << u"\uFEF3\uFEE4\uFEEA"_qs << u"\u06CC\u0645\u0647"_qs << u"0+3"_qs;
    // The ligature is one stored unit holding lam and alef, so finding only the alef marks the
    // whole unit, 1+1.
    QTest::newRow("part of a lam-alef ligature") << u"x\uFEFBy"_qs << u"\u0627"_qs << u"1+1"_qs;
    // Both finds inside the one ligature map to the same stored unit and are merged into a single
    // span.
    QTest::newRow("two finds in one ligature are one span") << u"x\uFDF2"_qs << u"\u0644"_qs << u"1+1"_qs;
    QTest::newRow("alef madda is not alef") << u"\u0622\u0628"_qs << u"\u0627\u0628"_qs << u""_qs;
    // The marks between letters and the mark after the last letter are counted, for 7 units; the
    // blank at 7 is not.
    QTest::newRow("marks inside and on the last letter")
        << u"\u0643\u0650\u062A\u064E\u0627\u0628\u064C \u0648"_qs << u"\u06A9\u062A\u0627\u0628"_qs
        << u"0+7"_qs;
    // A mark before the needle's first letter is left out, so the span starts at the letter, at 2.
    QTest::newRow("a mark before the first letter is not part")
        << u"\u0627\u064E\u0628"_qs << u"\u0628"_qs << u"2+1"_qs;
    QTest::newRow("shadda and superscript alef inside")
        << u"\u0671\u0644\u0644\u064E\u0651\u0670\u0647\u0650"_qs << u"\u0627\u0644\u0644\u0647"_qs
        << u"0+8"_qs;
    // Tatweels between letters are included, but the one after the last letter is not, so the span
    // is 6 of the 7 units; compare the row above, where a mark after the last letter is kept.
    QTest::newRow("tatweel inside, not after")
        << u"\u06A9\u062A\u0640\u0640\u0627\u0628\u0640"_qs << u"\u06A9\u062A\u0627\u0628"_qs << u"0+6"_qs;
    QTest::newRow("zwnj inside") << u"\u0645\u06CC\u200C\u0634\u0648\u062F"_qs
                                 << u"\u0645\u06CC\u0634\u0648\u062F"_qs << u"0+6"_qs;
    // The four digits are found in all three systems, at 4, 11 and 18, because each folds to the
    // same ASCII digits.
    QTest::newRow("digits of three systems")
        << u"\u0633\u0627\u0644 \u06F1\u06F4\u06F0\u06F2 \u0648 \u0661\u0664\u0660\u0662 \u0648 1402"_qs
        << u"\u06F1\u06F4\u06F0\u06F2"_qs << u"4+4 11+4 18+4"_qs;
    QTest::newRow("latin without regard to case")
        << u"The QURAN and the Quran"_qs << u"quran"_qs << u"4+5 18+5"_qs;
    QTest::newRow("at the very start and end") << u"abcab"_qs << u"ab"_qs << u"0+2 3+2"_qs;
    // Search resumes after each match, so "aaaa" gives two spans that do not overlap, not three.
    QTest::newRow("overlapping candidates, found one after another")
        << u"aaaa"_qs << u"aa"_qs << u"0+2 2+2"_qs;
    // After the match at 0 only one "a" is left, too short for a second match.
    QTest::newRow("overlap leaves a rest") << u"aaa"_qs << u"aa"_qs << u"0+2"_qs;
    // The attempt at 0 fails on the third character, and the match is found at 1.
    QTest::newRow("a failed candidate overlaps the match") << u"aaab"_qs << u"aab"_qs << u"1+3"_qs;
    // The match covers both units of the surrogate pair, so its length is 2.
    QTest::newRow("outside the BMP, other case") << u"a\U00010400b"_qs << u"\U00010428"_qs << u"1+2"_qs;
    QTest::newRow("outside the BMP, side by side")
        << u"\U00010400\U00010400"_qs << u"\U00010400"_qs << u"0+2 2+2"_qs;
    // The needle's one blank covers the whole run of two blanks, a tab and a blank, so the span is
    // 6 units.
    QTest::newRow("a blank matches a whole run") << u"a  \t b"_qs << u"a b"_qs << u"0+6"_qs;
    // The blank at the needle's end takes the whole blank, CR, LF run: b plus three units makes
    // 1+4.
    QTest::newRow("a trailing blank takes the run") << u"ab \r\ncd"_qs << u"b "_qs << u"1+4"_qs;
    QTest::newRow("a blank matches a line break") << u"ab\ncd"_qs << u"b c"_qs << u"1+3"_qs;
    QTest::newRow("lone surrogate") << QString(u"a"_qs + QChar(0xD800) + u"b"_qs)
                                    << QString(u"a"_qs + QChar(0xD800)) << u"0+2"_qs;
    QTest::newRow("not contained") << u"abc"_qs << u"x"_qs << u""_qs;
    // An empty needle gives one empty span at 0, so a match with nothing typed still reports a
    // span.
    QTest::newRow("nothing typed") << u"abc"_qs << u""_qs << u"0+0"_qs;
    // A lone mark folds to nothing, so it behaves like nothing typed.
    QTest::newRow("only a mark typed") << u"abc"_qs << u"\u064E"_qs << u"0+0"_qs;
    QTest::newRow("wildcards are text") << u"50% of a_b"_qs << u"%"_qs << u"2+1"_qs;
}

void TestTextMatcher::spans() {
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, spans);
    // The typed text is wrapped in percent signs, as the search box does, so every row is a
    // containment search.
    QCOMPARE(written(TextMatcher(u'%' + typed + u'%').spans(stored)), spans);
}

void TestTextMatcher::anchoredSpans_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("spans");
    // Anchored at the start, only the first "ab" counts, not the one at 2.
    QTest::newRow("start") << u"ab%"_qs << u"abab"_qs << u"0+2"_qs;
    QTest::newRow("start, not there") << u"ab%"_qs << u"cab"_qs << u""_qs;
    // Anchored at the end, the mark after the last letter belongs to the span, so 2+3.
    QTest::newRow("end") << u"%ab"_qs << u"abab\u064E"_qs << u"2+3"_qs;
    // The BOM folds away, so the whole text matches, and the span starts after it, at 1.
    QTest::newRow("both") << u"ab"_qs << u"\uFEFFAB"_qs << u"1+2"_qs;
    QTest::newRow("both, longer text") << u"ab"_qs << u"abc"_qs << u""_qs;
    // An empty anchored pattern matches a text that folds to nothing with an empty span, and
    // matches no text that has a letter.
    QTest::newRow("nothing, on marks only") << u""_qs << u"\u064E"_qs << u"0+0"_qs;
    QTest::newRow("nothing, on a letter") << u""_qs << u"a"_qs << u""_qs;
}

void TestTextMatcher::anchoredSpans() {
    QFETCH(QString, pattern);
    QFETCH(QString, stored);
    QFETCH(QString, spans);
    QCOMPARE(written(TextMatcher(pattern).spans(stored)), spans);
}

// A text the matcher accepts has a span, one it refuses has none, on every case of the matcher's table.
void TestTextMatcher::spansAgreeWithMatching_data() {
    matching_data();
}

void TestTextMatcher::spansAgreeWithMatching() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    const std::vector<MatchSpan> found = TextMatcher(pattern).spans(text);
    // The matcher's yes or no must agree with whether spans reports anything.
    QCOMPARE(!found.empty(), matches);
    // Every span lies within the text's UTF-16 units.
    for (const MatchSpan& span : found)
        QVERIFY(span.start >= 0 && span.length >= 0 && span.start + span.length <= text.size());
}

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestTextMatcher)
#include "tst_textmatcher.moc"
