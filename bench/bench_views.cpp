// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the record views on one database file and prints the figures as a plain table:
//     bench_views <file.db> [--runs N]
// The title list, the title label and the three text boxes are bound to the store as the window
// binds them, on the offscreen platform; every step is a user action on the list (a key, a
// scroll-bar move) followed by painting the list, so each figure includes reading what is shown.
#include "TADOConnection.h"
#include "TADOTable.h"
#include "TDBGrid.h"
#include "TDBMemo.h"
#include "TDBText.h"
#include "TDataSource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace maaref;

namespace {

struct Figures {
    double median = 0;
    double worst = 0;
};

// Runs `step` `count` times after one warm-up; milliseconds per step.
Figures measure(int count, const std::function<void(int)>& step) {
    step(0);
    std::vector<double> ms;
    for (int i = 1; i <= count; ++i) {
        QElapsedTimer timer;
        timer.start();
        step(i);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void print(const char* what, const Figures& f) {
    std::printf("%-40s %10.3f %10.3f\n", what, f.median, f.worst);
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_views <file.db> [--runs N]\n");
        return 2;
    }
    const QString file = QDir(args.at(1)).absolutePath();
    const int runIndex = int(args.indexOf(QStringLiteral("--runs")));
    const int runs = runIndex > 0 && runIndex + 1 < args.size() ? args.at(runIndex + 1).toInt() : 200;

    QElapsedTimer openTimer;
    openTimer.start();
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(865, 682);
    auto* grid = new TDBGrid(&window);
    grid->setGeometry(640, 104, 208, 345);
    grid->setFont(QFont(QStringLiteral("Tahoma"), 10));
    auto* title = new TDBText(&window);
    title->setGeometry(248, 120, 257, 17);
    title->setDataField(QStringLiteral("kholase"));
    std::vector<TDBMemo*> memos;
    for (const char* field : {"porsesh", "pasokh", "pavaraghi"}) {
        memos.push_back(new TDBMemo(&window));
        memos.back()->setDataField(QString::fromLatin1(field));
    }
    TADOConnection connection;
    TADOTable table;
    TDataSource source;
    connection.setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(file));
    connection.setConnected(true);
    table.setTableName(QStringLiteral("Table1"));
    table.setActive(true);
    grid->setDataSource(&source);
    title->setDataSource(&source);
    for (TDBMemo* memo : memos) memo->setDataSource(&source);
    table.setConnection(&connection);
    source.setDataSet(&table);
    connection.loaded();
    table.loaded();
    window.show();
    grid->setFocus();
    grid->grab();
    const double openMs = double(openTimer.nsecsElapsed()) / 1e6;

    // Last pressed at once, as the window's Last button does, and the views painted.
    QElapsedTimer lastTimer;
    lastTimer.start();
    table.Last();
    grid->grab();
    title->grab();
    for (TDBMemo* memo : memos) memo->grab();
    const double lastMs = double(lastTimer.nsecsElapsed()) / 1e6;
    table.First();

    const qint64 records = table.recordCount();
    std::printf("records %lld, rows shown %d\n", static_cast<long long>(records), grid->visibleRowCount());
    std::printf("%-40s %10s %10s\n", "step (then paint the list)", "median ms", "worst ms");
    std::printf("%-40s %10.3f\n", "open, bind and first paint", openMs);
    std::printf("%-40s %10.3f\n", "Last right after open, then paint", lastMs);

    const auto press = [&](int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &down);
        grid->grab();
    };
    print("End, then Home", measure(20, [&](int) {
              press(Qt::Key_End);
              press(Qt::Key_Home);
          }));
    print("Down", measure(runs, [&](int) { press(Qt::Key_Down); }));
    print("Page Down", measure(runs, [&](int) { press(Qt::Key_PageDown); }));
    QScrollBar* bar = grid->verticalScrollBar();
    print("scroll-bar drag across the set", measure(runs, [&](int i) {
              bar->setSliderPosition(int((qint64(i) * 7919 % runs) * (records - 1) / qMax(1, runs - 1)));
              grid->grab();
          }));
    std::printf("current record after the drags: %lld\n", static_cast<long long>(table.recNo()));
    return 0;
}
