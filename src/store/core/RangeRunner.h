// SPDX-License-Identifier: GPL-3.0-or-later
// Work split into numbered ranges, run on several threads, with the error of the first range in order.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace maaref {

// Runs ranges 0 … ranges−1 on up to `threads` threads, the calling one among them (thread 0);
// each thread takes the lowest range not yet taken until none is left. The work is told its
// thread's number, so that it can keep a handle of its own per thread.
//
// One error policy for all who read a table in ranges: a range that throws keeps every later
// range from being started, and once all threads are done, run() rethrows the error of the lowest
// range that failed, the one a reading from first to last would have met first. Ranges before it
// are still read to their end, since one of them may fail too.
class RangeRunner {
public:
    using Work = std::function<void(int thread, size_t range)>;

    RangeRunner(size_t ranges, int threads);

    // Whether the work of `range` may end early: a range before it failed, or stop() was called.
    bool abandoned(size_t range) const { return stopped_ || range > firstFailed_; }
    // No range is started after this; those under way should end soon (see abandoned()).
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

    // Runs the ranges and rethrows the first one's error, if any. A thread that cannot be started
    // leaves its share to the others.
    void run(const Work& work);

private:
    void loop(int thread, const Work& work);

    size_t ranges_;
    int threads_;
    std::atomic<size_t> next_{0};
    std::atomic<size_t> firstFailed_;  // the lowest range that failed; ranges_ while none has
    std::atomic<bool> stopped_{false};
    std::vector<std::exception_ptr> errors_;  // by range; each written by the thread that ran it
};

}  // namespace maaref
