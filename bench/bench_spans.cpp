// SPDX-License-Identifier: GPL-3.0-or-later
// bench_spans [--runs N]: the matched spans of a 40,000-character answer, and the steps from match
// to match in a shown text box holding it.
#include "MatchHighlight.h"
#include "TextMatcher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace maaref;

namespace {

// Persian prose of the answers' shape: common words, one in ten with Arabic yeh/kaf, one in
// twelve with a vowel mark, sentences, a paragraph break now and then.
QString answerText(qsizetype length, const QString& rare, int rareCount) {
    const QStringList words =
        QStringLiteral(
            "و در به از که این را با است برای آن یک خود تا بر هم نیز پس اگر ما شما ایشان خداوند قرآن آیه "
            "سوره نماز توبه نمونه روایت امام پیامبر معنای تفسیر کتاب علم دل انسان راه حق سخن پاسخ پرسش "
            "می‌شود می‌کند کرده است بوده شده‌اند چنین چگونه "
            "زیرا "
            "همچنین "
            "بنابراین")
            .split(u' ');
    // A fixed seed gives the same text on every run, so figures can be compared across runs.
    std::mt19937 random(20261213);
    QString out;
    int sinceBreak = 0;
    // The rare word is spaced evenly. With 40000 characters and 5 wanted, it goes in each time the
    // text reaches the next multiple of 6666.
    const qsizetype rareEvery = length / (rareCount + 1);
    qsizetype nextRare = rareEvery;
    while (out.size() < length) {
        QString word = words.at(int(random() % words.size()));
        if (random() % 10 == 0)
            word.replace(u'\u06CC', u'\u064A').replace(u'\u06A9', u'\u0643');
        if (random() % 12 == 0)
            word.insert(1, QChar(0x064E));
        // This replaces the word after the letter swap and the vowel mark, so the rare word always
        // goes in unchanged.
        if (out.size() >= nextRare) {
            word = rare;
            nextRare += rareEvery;
        }
        out += word;
        // A break comes only after more than 60 words, and then with a one-in-twenty chance for
        // each word.
        if (++sinceBreak > 60 && random() % 20 == 0) {
            out += QStringLiteral(".\n");
            sinceBreak = 0;
        } else {
            out += u' ';
        }
    }
    // The loop stops only after passing the length, so the last word may be cut.
    out.truncate(length);
    return out;
}

// Works like the server bench's median: one untimed warm-up, then the upper middle of the sorted
// times in microseconds.
template <typename Work>
double medianMicroseconds(int runs, Work work) {
    std::vector<double> times;
    work();  // warm-up
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Without a platform chosen, the offscreen one lets the box be shown and painted with no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 200;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--runs")); i >= 0 && i + 1 < args.size())
        runs = std::max(1, args.at(i + 1).toInt());

    const QString rare = QStringLiteral("کیمیاگری");
    const QString text = answerText(40000, rare, 5);
    std::printf("answer: %lld characters, %d runs each\n\n", static_cast<long long>(text.size()), runs);
    std::printf("%-36s %8s %12s\n", "spans of", "matches", "median");
    const struct {
        const char* name;
        QString typed;
    } searches[] = {
        {"a rare word", rare},
        {"a common word (\"نماز\")", QStringLiteral("نماز")},
        {"a two-word phrase", QStringLiteral("امام پیامبر")},
        {"one letter (\"ی\", the worst case)", QStringLiteral("ی")},
        {"a word not there", QStringLiteral("ناپیدا")},
    };
    for (const auto& s : searches) {
        const TextMatcher matcher(u'%' + s.typed + u'%');
        size_t found = 0;
        const double us = medianMicroseconds(runs, [&] { found = matcher.spans(text).size(); });
        std::printf("%-36s %8zu %9.1f µs\n", s.name, found, us);
    }

    // The box as the window shows the answer: the highlight drawn, then each step to the next
    // match, painted as the screen would be.
    std::printf("\n%-36s %8s %12s\n", "in a shown text box", "matches", "median");
    QPlainTextEdit box;
    // A fixed size keeps the same lines in view on every run.
    box.resize(513, 209);
    box.setPlainText(text);
    box.show();
    // Lets the first layout and paint finish before anything is timed.
    QApplication::processEvents();
    for (const auto& s : {searches[1], searches[3]}) {
        const std::vector<MatchSpan> spans = TextMatcher(u'%' + s.typed + u'%').spans(text);
        MatchHighlight highlight(box);
        // Showing costs more, so it runs a tenth as often, with at least one run: 200 runs give
        // 20.
        const double shown = medianMicroseconds(std::max(1, runs / 10), [&] {
            highlight.show(spans);
            highlight.goToFirst();
            box.viewport()->repaint();
        });
        const double step = medianMicroseconds(runs, [&] {
            // When there is no next match, going back to the first keeps every timed run a real
            // step.
            if (!highlight.step(true))
                highlight.goToFirst();
            box.viewport()->repaint();
        });
        std::printf("%-36s %8zu %9.1f µs  (highlight and first match)\n", s.name, spans.size(), shown);
        std::printf("%-36s %8s %9.1f µs  (F3 within the box, painted)\n", "", "", step);
        // Removes this search's marks so the next search starts with a bare box.
        highlight.clear();
    }
    return 0;
}
