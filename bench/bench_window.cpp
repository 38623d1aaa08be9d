// SPDX-License-Identifier: GPL-3.0-or-later
// Times what the user waits for in the real window, and prints a table:
//     bench_window [--runs N] [--steps N] [--paste MB] [--search FILE.db]
// The window is TForm1 on $DISPLAY (xcb, under Xvfb; offscreen when there is no display), opened
// on a database of its own (in a temporary folder):
// - matches: its second record's answer holds about 1.85 million characters of vocabulary words,
//   about one letter in seven «ا». With the answers searched for «ا», the move onto that record
//   and back, and each F3 / Shift+F3 within it, every one followed by the window painted.
// - paste: a paragraph of --paste MB (default 5) pasted into the answer box with Ctrl+V: the time
//   until the key has been handled and the window painted, and whether the next record's move
//   saved the text whole.
// - search (with --search FILE.db, e.g. made by make_vocab_db): the window opened on that file; a
//   click on the search button for a phrase not there, a rare phrase, a common one and a letter
//   found in every record, in the answers. The time from the click to the first paint of the
//   progress panel, and the longest time the window's loop did not run from the click until the
//   window has settled after the search (a timer asks every 2 ms; a longer gap is the loop blocked
//   on something, or the thread waiting for a core), with the most processor time the window's
//   thread used between two of the timer's calls ("its work": what it did, without the waiting),
//   and the longest time between two paints of the panel.
#include "MatchStepper.h"
#include "MessageBox.h"
#include "SearchInProgress.h"
#include "TADOTable.h"
#include "TApplication.h"
#include "TDBMemo.h"
#include "TextMatcher.h"
#include "Unit1.h"

#include <sqlite3.h>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace maaref;

namespace {

// xorshift64*: the same text every run.
class Random {
public:
    explicit Random(quint64 seed) : state_(seed) {}
    quint64 next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1DULL;
    }
    int below(int n) { return int(next() % quint64(n)); }

private:
    quint64 state_;
};

// Words of 2-9 of the 32 Persian letters, «ا» drawn with `alefShare` per cent of the letters
// and the others equally likely; a line break after about every 40 words.
QString vocabularyText(qsizetype size, int alefShare, quint64 seed) {
    static const QString letters = QStringLiteral("ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهی");
    Random random(seed);
    QString out;
    out.reserve(size + 16);
    while (out.size() < size) {
        const int length = 2 + random.below(8);
        for (int i = 0; i < length; ++i)
            out += random.below(100) < alefShare ? letters.at(0) : letters.at(1 + random.below(31));
        out += random.below(40) == 0 ? u'\n' : u' ';
    }
    out.truncate(size);
    return out;
}

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "bench_window: %s\n", error);
        std::exit(1);
    }
}

void writeDatabase(const QString& path, const QList<QStringList>& rows) {
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    exec(db,
         "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, kholase TEXT(255), porsesh TEXT, pasokh TEXT, "
         "pavaraghi TEXT)");
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Table1 (kholase, porsesh, pasokh, pavaraghi) VALUES (?, ?, ?, ?)", -1,
                       &insert, nullptr);
    for (const QStringList& row : rows) {
        for (int f = 0; f < 4; ++f) {
            const QByteArray bytes = row.at(f).toUtf8();
            sqlite3_bind_text(insert, f + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

double elapsedMs(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The processor time this thread has used, in milliseconds.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The window thread's processor time of the last timedAndPainted: what it worked, without the
// time it waited for a core (the machine is shared).
double lastCpuMs = 0;

// Runs `work`, then paints the window as the screen shows it; milliseconds.
double timedAndPainted(TForm1& form, const std::function<void()>& work) {
    QElapsedTimer timer;
    const double cpu = threadCpuMs();
    timer.start();
    work();
    QCoreApplication::processEvents();
    form.repaint();
    lastCpuMs = threadCpuMs() - cpu;
    return elapsedMs(timer);
}

struct Summary {
    double median = 0;
    double max = 0;
};

Summary summary(std::vector<double> times) {
    if (times.empty())
        return {};
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// Leaves the search (if any) and searches the answers for `phrase` as the user does.
void searchAnswers(TForm1& form, const QString& phrase) {
    form.RadioButton2->setChecked(true);
    form.Edit1->setText(phrase);
    guarded([&] { form.SpeedButton8Click(); });
}

TForm1* openWindow() {
    auto* form = new TForm1;
    form->show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    form->repaint();
    return form;
}

void benchMatches(int runs, int steps) {
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    const QString huge = vocabularyText(1'850'000, 18, 0x5EED);
    writeDatabase(folder.filePath(QStringLiteral("oloom.mdb")),
                  {{u"اول"_qs, u"پرسش اول"_qs, vocabularyText(2000, 18, 1), u"منبع"_qs},
                   {u"دوم"_qs, u"پرسش دوم"_qs, huge, u"منبع"_qs},
                   {u"سوم"_qs, u"پرسش سوم"_qs, vocabularyText(2000, 18, 3), u"منبع"_qs}});
    TForm1* form = openWindow();
    auto* stepper = form->findChild<MatchStepper*>();
    searchAnswers(*form, u"ا"_qs);
    TADOTable& table = *form->ADOTable1;
    form->repaint();

    std::vector<double> onto, away, floor, ontoCpu, forwardCpu;
    for (int r = 0; r < runs; ++r) {
        onto.push_back(timedAndPainted(*form, [&] { table.Next(); }));
        ontoCpu.push_back(lastCpuMs);
        away.push_back(timedAndPainted(*form, [&] { table.Prior(); }));
        // An ordinary record on from the first and back: what a move and a paint cost at all.
        floor.push_back(timedAndPainted(*form, [&] {
            table.Last();
            table.First();
        }));
    }
    table.Next();
    form->repaint();
    const size_t matches = form->DBMemo2->matches().spans().size();
    std::vector<double> forward, backward;
    bool inOrder = form->DBMemo2->matches().current() == 0;
    for (int i = 0; i < steps; ++i) {
        forward.push_back(timedAndPainted(*form, [&] { stepper->step(true); }));
        forwardCpu.push_back(lastCpuMs);
        inOrder = inOrder && form->DBMemo2->matches().current() == i + 1;
    }
    // From the far end of the text.
    form->DBMemo2->goToLastMatch();
    form->repaint();
    for (int i = 0; i < steps; ++i) {
        backward.push_back(timedAndPainted(*form, [&] { stepper->step(false); }));
        inOrder = inOrder && form->DBMemo2->matches().current() == int(matches) - 2 - i;
    }
    const Summary o = summary(onto), a = summary(away), f = summary(floor), fw = summary(forward),
                  bw = summary(backward);
    std::printf("answer of %lld characters, %zu matches of «ا», steps in text order: %s\n",
                static_cast<long long>(huge.size()), matches, inOrder ? "yes" : "NO");
    std::printf("%-40s %10s %10s\n", "matches (ms, painted)", "median", "max");
    std::printf("%-40s %10.1f %10.1f\n", "move onto the record", o.median, o.max);
    std::printf("%-40s %10.1f %10.1f\n", "  its window thread's processor time", summary(ontoCpu).median,
                summary(ontoCpu).max);
    std::printf("%-40s %10.1f %10.1f\n", "move away from it", a.median, a.max);
    std::printf("%-40s %10.1f %10.1f\n", "Last + First on ordinary records", f.median, f.max);
    std::printf("%-40s %10.1f %10.1f\n", "F3 from the first match", fw.median, fw.max);
    std::printf("%-40s %10.1f %10.1f\n", "  F3's window thread's processor time", summary(forwardCpu).median,
                summary(forwardCpu).max);
    std::printf("%-40s %10.1f %10.1f\n", "Shift+F3 from the last match", bw.median, bw.max);

    // What the move cannot do without: the matcher over the whole text, and the text put into a
    // plain box of the answer box's size and painted.
    std::vector<double> matcher, filled;
    const TextMatcher alef(u"%ا%"_qs);
    QPlainTextEdit plain;
    plain.setGeometry(form->DBMemo2->geometry());
    plain.setFont(form->DBMemo2->font());
    plain.show();
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        const size_t found = alef.spans(huge).size();
        matcher.push_back(elapsedMs(timer));
        Q_UNUSED(found);
        timer.restart();
        plain.setPlainText(huge);
        plain.repaint();
        filled.push_back(elapsedMs(timer));
        plain.setPlainText(QString());
    }
    const Summary m = summary(matcher), p = summary(filled);
    std::printf("%-40s %10.1f %10.1f\n", "floor: the matcher over the text", m.median, m.max);
    std::printf("%-40s %10.1f %10.1f\n", "floor: the text into a plain box", p.median, p.max);
    std::fflush(stdout);
    delete form;
}

void benchPaste(int runs, double megabytes) {
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    QList<QStringList> rows;
    for (int i = 0; i < 2 * runs + 2; ++i)
        rows.append({QString::number(i), u"پرسش"_qs, u"پاسخ کوتاه"_qs, u"منبع"_qs});
    writeDatabase(folder.filePath(QStringLiteral("oloom.mdb")), rows);
    // One paragraph: no line break at all.
    QString paragraph = vocabularyText(qsizetype(megabytes * 1e6 / 2), 10, 7);
    paragraph.replace(u'\n', u' ');
    TForm1* form = openWindow();
    TADOTable& table = *form->ADOTable1;
    std::vector<double> paste, move, pasteCpu;
    int whole = 0;
    for (int r = 0; r < runs; ++r) {
        QGuiApplication::clipboard()->setText(paragraph);
        form->DBMemo2->setFocus();
        form->DBMemo2->selectAll();
        paste.push_back(timedAndPainted(*form, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, u"\x16"_qs);
            QCoreApplication::sendEvent(form->DBMemo2, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, u"\x16"_qs);
            QCoreApplication::sendEvent(form->DBMemo2, &release);
        }));
        pasteCpu.push_back(lastCpuMs);
        // The next record's move saves it.
        const int field = table.fieldIndex(u"pasokh"_qs);
        move.push_back(timedAndPainted(*form, [&] { guarded([&] { table.Next(); }); }));
        guarded([&] { table.Prior(); });
        whole += table.fieldText(field) == paragraph ? 1 : 0;
        guarded([&] { table.Next(); });
        guarded([&] { table.Next(); });
    }
    const Summary p = summary(paste), m = summary(move);
    std::printf("\npaste of %lld characters in one paragraph, saved whole %d of %d times\n",
                static_cast<long long>(paragraph.size()), whole, runs);
    std::printf("%-40s %10s %10s\n", "paste (ms, painted)", "median", "max");
    std::printf("%-40s %10.1f %10.1f\n", "Ctrl+V handled", p.median, p.max);
    std::printf("%-40s %10.1f %10.1f\n", "  its window thread's processor time", summary(pasteCpu).median,
                summary(pasteCpu).max);
    std::printf("%-40s %10.1f %10.1f\n", "the move that saves it", m.median, m.max);
    std::printf("%-40s %s\n", "the answer box then shows", qPrintable(form->DBMemo2->toPlainText().left(60)));
    std::fflush(stdout);
    delete form;
}

// Records when the progress panel is painted: the first time, and the longest time between two
// paints while it shows.
class PaintWatch : public QObject {
public:
    QElapsedTimer* clock = nullptr;
    double firstPaint = -1;
    double lastPaint = -1;
    double longestBetween = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && clock && clock->isValid()) {
            const double now = elapsedMs(*clock);
            if (firstPaint < 0)
                firstPaint = now;
            else if (static_cast<QWidget*>(watched)->isVisible())
                longestBetween = std::max(longestBetween, now - lastPaint);
            lastPaint = now;
        }
        return false;
    }
};

void benchSearch(int runs, const QString& file) {
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    QFile::link(QFileInfo(file).absoluteFilePath(), folder.filePath(QStringLiteral("oloom.mdb")));
    TForm1* form = openWindow();
    TADOTable& table = *form->ADOTable1;
    auto* panel = form->findChild<SearchInProgress*>();
    PaintWatch watch;
    panel->installEventFilter(&watch);
    std::printf("\nsearch in the answers of %s (%lld records)\n", qPrintable(QFileInfo(file).fileName()),
                static_cast<long long>(table.recordCount()));
    std::printf("%-24s %8s %12s %12s %12s %12s %12s\n", "phrase", "found", "panel (ms)", "loop gap",
                "its work", "panel gap", "search (ms)");
    const struct {
        const char* name;
        QString phrase;
    } phrases[] = {{"not there", u"ناپیداواژه"_qs},
                   {"rare", u"نامه رسان"_qs},
                   {"common", u"ران"_qs},
                   {"in every record", u"ا"_qs}};
    for (const auto& p : phrases) {
        std::vector<double> panelMs, gaps, paintGaps, totals, works;
        qint64 found = 0;
        for (int r = 0; r < runs + 1; ++r) {
            guarded([&] { form->SpeedButton5Click(); });
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            form->repaint();
            QEventLoop loop;
            QElapsedTimer clock;
            watch.clock = &clock;
            watch.firstPaint = watch.lastPaint = -1;
            watch.longestBetween = 0;
            double lastTick = 0, longest = 0, endedAt = -1, lastCpu = 0, longestCpu = 0;
            QTimer ticker;
            ticker.setTimerType(Qt::PreciseTimer);
            ticker.setInterval(2);
            QObject::connect(&ticker, &QTimer::timeout, [&] {
                const double now = elapsedMs(clock);
                longest = std::max(longest, now - lastTick);
                lastTick = now;
                const double cpu = threadCpuMs();
                longestCpu = std::max(longestCpu, cpu - lastCpu);
                lastCpu = cpu;
                // Settled: 300 ms after the search's end, or after the click when it ran at once.
                if (endedAt >= 0 && now - endedAt > 300)
                    loop.quit();
            });
            const auto connection = QObject::connect(&table, &TADOTable::searchEnded, [&] {
                // Measured after the handlers that came before this one.
                QTimer::singleShot(0, [&] { endedAt = elapsedMs(clock); });
            });
            QTimer::singleShot(0, [&] {
                clock.start();
                lastTick = 0;
                lastCpu = threadCpuMs();
                ticker.start();
                searchAnswers(*form, p.phrase);
                if (!table.searching() && endedAt < 0)
                    endedAt = elapsedMs(clock);
            });
            loop.exec();
            QObject::disconnect(connection);
            watch.clock = nullptr;
            found = table.recordCount();
            if (r == 0)
                continue;  // warm-up
            panelMs.push_back(watch.firstPaint);
            gaps.push_back(longest);
            works.push_back(longestCpu);
            paintGaps.push_back(watch.longestBetween);
            totals.push_back(endedAt);
        }
        const Summary a = summary(panelMs), g = summary(gaps), w = summary(works), pg = summary(paintGaps),
                      t = summary(totals);
        std::printf("%-24s %8lld %12.1f %12.1f %12.1f %12.1f %12.1f\n", p.name, static_cast<long long>(found),
                    a.median, g.median, w.median, pg.median, t.median);
        std::printf("%-24s %8s %12.1f %12.1f %12.1f %12.1f %12.1f   (max)\n", "", "", a.max, g.max, w.max,
                    pg.max, t.max);
        std::fflush(stdout);
    }
    delete form;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const char* name, const QString& fallback) {
        const qsizetype at = args.indexOf(QString::fromLatin1(name));
        return at > 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
    };
    const int runs = std::max(1, option("--runs", u"5"_qs).toInt());
    const int steps = std::max(1, option("--steps", u"50"_qs).toInt());
    const double megabytes = option("--paste", u"5"_qs).toDouble();
    const QString searchFile = option("--search", QString());
    const QStringList parts = option("--parts", u"matches,paste,search"_qs).split(u',');

    MessageBox::setHook([](const MessageBoxRequest& request) {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text.left(200)));
        return QMessageBox::Ok;
    });
    std::printf("platform: %s\n\n", qPrintable(QGuiApplication::platformName()));
    const QString previous = QDir::currentPath();
    if (parts.contains(u"matches"_qs))
        benchMatches(runs, steps);
    QDir::setCurrent(previous);
    if (parts.contains(u"paste"_qs))
        benchPaste(runs, megabytes);
    QDir::setCurrent(previous);
    if (!searchFile.isEmpty() && parts.contains(u"search"_qs))
        benchSearch(runs, searchFile);
    QDir::setCurrent(previous);
    return 0;
}
