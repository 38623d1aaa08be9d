// SPDX-License-Identifier: GPL-3.0-or-later
// Ranges run on several threads: each once, and the error reported the first one in range order.
#include "RangeRunner.h"

#include <QTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace maaref;

class TestRangeRunner : public QObject {
    Q_OBJECT

private slots:
    void everyRangeOnce_data() {
        QTest::addColumn<int>("ranges");
        QTest::addColumn<int>("threads");
        QTest::newRow("none") << 0 << 2;
        QTest::newRow("one thread") << 40 << 1;
        QTest::newRow("two threads") << 64 << 2;
        QTest::newRow("more threads than ranges") << 3 << 8;
    }
    void everyRangeOnce() {
        QFETCH(int, ranges);
        QFETCH(int, threads);
        std::vector<std::atomic<int>> runs(static_cast<size_t>(ranges));
        std::mutex lock;
        std::vector<int> threadsSeen;
        RangeRunner runner(size_t(ranges), threads);
        runner.run([&](int thread, size_t r) {
            ++runs[r];
            const std::lock_guard<std::mutex> guard(lock);
            threadsSeen.push_back(thread);
        });
        for (int r = 0; r < ranges; ++r) QCOMPARE(runs[size_t(r)].load(), 1);
        for (const int thread : threadsSeen) QVERIFY(thread >= 0 && thread < threads);
    }

    // A later range failing first does not hide an earlier one's error, and the ranges after the
    // failure are left alone, while those before it are read to the end.
    void firstFailureInRangeOrder() {
        constexpr size_t kRanges = 40;
        std::atomic<bool> laterFailed{false};
        std::vector<std::atomic<int>> runs(kRanges);
        RangeRunner runner(kRanges, 2);
        try {
            runner.run([&](int, size_t r) {
                ++runs[r];
                if (r == 3) {
                    laterFailed = true;
                    throw std::runtime_error("range 3");
                }
                if (r == 1) {
                    // Fails only once the later range has failed.
                    for (int i = 0; i < 2000 && !laterFailed; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    throw std::runtime_error("range 1");
                }
            });
            QFAIL("no error reported");
        } catch (const std::runtime_error& e) {
            QCOMPARE(std::string(e.what()), std::string("range 1"));
        }
        QCOMPARE(runs[0].load(), 1);
        QCOMPARE(runs[2].load(), 1);
        int after = 0;
        for (size_t r = 4; r < kRanges; ++r) after += runs[r];
        QVERIFY2(after <= 2, qPrintable(QStringLiteral("%1 ranges after the failure ran").arg(after)));
        QVERIFY(runner.abandoned(4));
        QVERIFY(!runner.abandoned(1));
    }

    // stop() keeps every range not yet started from starting.
    void stopEndsTheRun() {
        std::atomic<int> started{0};
        RangeRunner runner(1000, 2);
        runner.run([&](int, size_t r) {
            ++started;
            if (r == 5)
                runner.stop();
        });
        QVERIFY(runner.stopped());
        QVERIFY(started < 10);
    }
};

QTEST_GUILESS_MAIN(TestRangeRunner)
#include "tst_rangerunner.moc"
