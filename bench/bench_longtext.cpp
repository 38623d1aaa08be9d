// SPDX-License-Identifier: GPL-3.0-or-later
// Times moving onto records whose texts are long, in the real window, and prints a table:
//     bench_longtext [--budget SECONDS] [--runs N] [--raw]
// The window is TForm1 on the offscreen platform, opened on a database of its own (in a temporary
// folder) whose records hold texts of several shapes and sizes. Each figure is a move from a small
// record onto the long one (setRecNo) and the window grabbed: the time until every box is painted.
// A shape's larger sizes are skipped once one size took more than a tenth of the budget, so a slow
// build can be measured too without waiting hours.
// --raw first times a plain QPlainTextEdit set up as the question box (its size, font, direction and
// wrapping) given each text whole: what laying the text out costs, which the box's limits are
// taken from.
#include "MessageBox.h"
#include "TADOTable.h"
#include "TApplication.h"
#include "Unit1.h"

#include <sqlite3.h>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace maaref;

namespace {

// The field a case fills; the other fields hold short texts.
enum class Where { Question, Title };

struct Shape {
    const char* name;
    Where where;
    std::function<QString(qsizetype)> make;
};

// Persian words of varied length, repeated until `size` characters.
QString words(qsizetype size, int lineEvery) {
    static const QStringList vocabulary =
        QStringLiteral(
            "قرآن آیه سوره پرسش پاسخ معارف کریم رحمت هدایت نور ایمان عمل صالح بندگان آسمان زمین "
            "پیامبر امام حدیث روایت تفسیر معنا واژه کتاب خداوند مهربان")
            .split(u' ');
    QString out;
    out.reserve(size + 16);
    int i = 0;
    int sinceBreak = 0;
    while (out.size() < size) {
        const QString& w = vocabulary.at((i * 7 + i / 3) % vocabulary.size());
        out += w;
        sinceBreak += int(w.size()) + 1;
        if (lineEvery > 0 && sinceBreak >= lineEvery) {
            out += u'\n';
            sinceBreak = 0;
        } else {
            out += u' ';
        }
        ++i;
    }
    out.truncate(size);
    return out;
}

QString unbroken(qsizetype size) {
    static const QString letters = QStringLiteral("سلامپرسشپاسخ");
    QString out;
    out.reserve(size);
    while (out.size() < size) out += letters;
    out.truncate(size);
    return out;
}

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "bench_longtext: %s\n", error);
        std::exit(1);
    }
}

struct Case {
    QString name;
    qsizetype size;
    Where where;
    QString text;
};

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const char* name, double fallback) {
        const qsizetype at = args.indexOf(QString::fromLatin1(name));
        return at > 0 && at + 1 < args.size() ? args.at(at + 1).toDouble() : fallback;
    };
    const double budgetMs = option("--budget", 60) * 1000;
    const int runs = std::max(1, int(option("--runs", 3)));

    const std::vector<Shape> shapes = {
        {"one line, no blanks", Where::Question, [](qsizetype n) { return unbroken(n); }},
        {"words, one paragraph", Where::Question, [](qsizetype n) { return words(n, 0); }},
        {"words, lines of ~80", Where::Question, [](qsizetype n) { return words(n, 80); }},
        {"words, paragraphs of ~2000", Where::Question, [](qsizetype n) { return words(n, 2000); }},
        {"title, one line, no blanks", Where::Title, [](qsizetype n) { return unbroken(n); }},
        {"title, words", Where::Title, [](qsizetype n) { return words(n, 0); }},
    };
    const std::vector<qsizetype> sizes = {1'000,   10'000,    30'000,    100'000,
                                          300'000, 1'000'000, 3'000'000, 10'000'000};

    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(folder.filePath(QStringLiteral("oloom.mdb"))).constData(), &db);
    exec(db,
         "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, kholase TEXT(255), porsesh TEXT, pasokh TEXT, "
         "pavaraghi TEXT)");
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Table1 (kholase, porsesh, pasokh, pavaraghi) VALUES (?, ?, ?, ?)", -1,
                       &insert, nullptr);
    const auto add = [&](const QString& title, const QString& question) {
        const QByteArray t = title.toUtf8();
        const QByteArray q = question.toUtf8();
        const QByteArray a = words(2000, 300).toUtf8();
        const QByteArray s = words(150, 0).toUtf8();
        sqlite3_bind_text(insert, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, q.constData(), int(q.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, a.constData(), int(a.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    };
    // Record 0 is ordinary: every timed move starts there.
    add(words(40, 0), words(300, 0));
    std::vector<std::pair<const Shape*, qsizetype>> cases;
    for (const Shape& shape : shapes)
        for (const qsizetype size : sizes) {
            const QString text = shape.make(size);
            if (shape.where == Where::Title)
                add(text, words(300, 0));
            else
                add(words(40, 0), text);
            cases.emplace_back(&shape, size);
        }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);

    // A box the program would show goes to stderr and is answered with OK.
    MessageBox::setHook([](const MessageBoxRequest& request) {
        std::fprintf(stderr, "box: %s\n", qPrintable(request.text.left(200)));
        return QMessageBox::Ok;
    });
    auto* form = new TForm1;
    form->show();
    form->grab();

    if (args.contains(QStringLiteral("--raw"))) {
        // Set up as the question box; only the text and the layout are left.
        QPlainTextEdit raw(form);
        raw.setGeometry(form->DBMemo1->geometry());
        raw.setFont(form->DBMemo1->font());
        raw.setFrameShape(QFrame::NoFrame);
        raw.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        raw.document()->setDefaultTextOption(form->DBMemo1->document()->defaultTextOption());
        raw.show();
        std::printf("%-30s %10s %12s\n", "raw layout: shape", "characters", "shown (ms)");
        for (const Shape& shape : shapes) {
            if (shape.where != Where::Question)
                continue;
            for (const qsizetype size : sizes) {
                const QString text = shape.make(size);
                QElapsedTimer timer;
                timer.start();
                raw.setPlainText(text);
                raw.grab();
                const double ms = double(timer.nsecsElapsed()) / 1e6;
                raw.setPlainText(QString());
                std::printf("%-30s %10lld %12.1f\n", shape.name, static_cast<long long>(size), ms);
                std::fflush(stdout);
                if (ms > budgetMs / 10)
                    break;
            }
        }
        std::printf("\n");
    }

    std::printf("%-30s %10s %12s %12s   %s\n", "shape", "characters", "onto (ms)", "away (ms)",
                "question box shows");
    const Shape* previousShape = nullptr;
    bool skipping = false;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Shape& shape = *cases[i].first;
        if (&shape != previousShape)
            skipping = false;
        previousShape = &shape;
        if (skipping) {
            std::printf("%-30s %10lld %12s %12s\n", shape.name, static_cast<long long>(cases[i].second),
                        "skipped", "");
            continue;
        }
        std::vector<double> onto;
        std::vector<double> away;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer timer;
            timer.start();
            form->ADOTable1->setRecNo(qint64(i) + 1);
            form->grab();
            onto.push_back(double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            form->ADOTable1->setRecNo(0);
            form->grab();
            away.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (onto.back() > budgetMs / 10)
                break;
        }
        std::sort(onto.begin(), onto.end());
        std::sort(away.begin(), away.end());
        form->ADOTable1->setRecNo(qint64(i) + 1);
        const QString shown = form->DBMemo1->toPlainText();
        const QString what =
            shown.size() > 40 ? QStringLiteral("the text (%1 characters)").arg(shown.size()) : shown;
        form->ADOTable1->setRecNo(0);
        std::printf("%-30s %10lld %12.1f %12.1f   %s\n", shape.name, static_cast<long long>(cases[i].second),
                    onto[onto.size() / 2], away[away.size() / 2], qPrintable(what));
        std::fflush(stdout);
        if (onto.front() > budgetMs / 10)
            skipping = true;
    }
    delete form;
    QDir::setCurrent(previous);
    return 0;
}
