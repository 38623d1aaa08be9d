// SPDX-License-Identifier: GPL-3.0-or-later
#include "RangeRunner.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace maaref {

RangeRunner::RangeRunner(size_t ranges, int threads)
    : ranges_(ranges), threads_(std::max(1, threads)), firstFailed_(ranges) {}

void RangeRunner::loop(int thread, const Work& work) {
    // Each next_++ gives a thread a range no other thread gets. A thread stops drawing once its
    // range lies past the lowest failure or stop() was called.
    for (size_t r = next_++; r < ranges_ && r < firstFailed_ && !stopped_; r = next_++) {
        try {
            work(thread, r);
        } catch (...) {
            errors_[r] = std::current_exception();
            size_t now = firstFailed_;
            // Lowers firstFailed_ to r only while r is below it. A failed exchange reloads now,
            // and the loop ends once another thread has stored a lower range.
            while (r < now && !firstFailed_.compare_exchange_weak(now, r)) {
            }
        }
    }
}

void RangeRunner::run(const Work& work) {
    errors_.assign(ranges_, nullptr);
    std::vector<std::thread> helpers;
    // Never more threads than ranges, and at least one. For example, 8 threads and 3 ranges give 3
    // threads: 2 helpers and the caller.
    const int threads = int(std::min<size_t>(size_t(threads_), std::max<size_t>(ranges_, 1)));
    helpers.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back([this, t, &work] { loop(t, work); });
        } catch (const std::system_error&) {
            break;  // the threads already started and this one take the rest
        }
    }
    loop(0, work);
    for (std::thread& helper : helpers) helper.join();
    // All helpers have been joined, so every slot of errors_ can be read here without a race.
    if (firstFailed_ < ranges_)
        std::rethrow_exception(errors_[firstFailed_]);
}

}  // namespace maaref
