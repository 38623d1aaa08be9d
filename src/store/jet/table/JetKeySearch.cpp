// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetKeySearch.h"

#include "Exception.h"
#include "JetFileMapping.h"
#include "JetPageWindow.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace maaref {
namespace {

// Below this many rows one thread reads the table before a second one has started (a handle on
// the file costs a few microseconds to open, a record of real size about as much to search).
constexpr size_t kRowsPerThread = 2000;
// Ranges per thread: enough that a thread that finishes early takes over the rest, that the
// progress moves in small steps, and that a writer waits at most for one range to be read.
constexpr size_t kRangesPerThread = 32;
// Rows between two looks at whether the search is still wanted (and two reports of progress).
constexpr int kRowsBetweenStopChecks = 256;

// Lowers `value` to `to` unless it is already lower.
void lowerTo(std::atomic<size_t>& value, size_t to) {
    size_t now = value;
    while (to < now && !value.compare_exchange_weak(now, to)) {
    }
}

}  // namespace

JetKeySearch::JetKeySearch(std::shared_ptr<const JetFile> file, std::shared_ptr<const JetFileMapping> map,
                           JetTableDefinition definition, QString tableName, std::vector<JetRowLocation> rows,
                           FilterExpression filter)
    : file_(std::move(file)),
      path_(file_->path()),
      descriptor_(file_->descriptor()),
      identity_(file_->identity()),
      map_(std::move(map)),
      definition_(std::move(definition)),
      tableName_(std::move(tableName)),
      rows_(std::move(rows)),
      filter_(std::move(filter)) {}

int JetKeySearch::threadsFor(size_t rows) {
    const size_t cores = size_t(std::max(1, QThread::idealThreadCount()));
    return int(std::clamp<size_t>(rows / kRowsPerThread, 1, cores));
}

std::vector<RowKey> JetKeySearch::run(SearchControl& control) {
    return search(control, nullptr);
}

std::vector<RowKey> JetKeySearch::run(SearchControl& control, JetFile& file) {
    return search(control, &file);
}

std::vector<RowKey> JetKeySearch::search(SearchControl& control, JetFile* own) {
    const size_t total = rows_.size();
    if (total == 0)
        return {};
    const int threads = threadsFor(total);
    const size_t ranges = std::min(total, size_t(threads) * kRangesPerThread);
    const auto rangeStart = [&](size_t r) { return total * r / ranges; };

    std::vector<std::vector<RowKey>> found(ranges);
    std::vector<std::exception_ptr> errors(ranges);
    std::atomic<size_t> nextRange{0};
    std::atomic<size_t> firstFailed{ranges};  // the lowest range whose reading failed
    std::atomic<qint64> searched{0};
    const int column = filter_.column();
    const TextMatcher& matcher = filter_.matcher();

    // Each thread takes the next range not yet taken until none is left, or one before it failed
    // (the error of the first row in table order that cannot be read is the one reported, as when
    // the rows are read one after another).
    const auto work = [&](JetFile* file) {
        std::unique_ptr<JetFile> opened;
        std::unique_ptr<JetTableReader> reader;
        for (size_t r = nextRange++; r < ranges && r < firstFailed && !control.stopRequested();
             r = nextRange++) {
            try {
                if (!file) {
                    opened = JetFile::reopen(path_, descriptor_, identity_);
                    file = opened.get();
                }
                if (!reader)
                    reader = std::make_unique<JetTableReader>(*file, definition_, tableName_);
                const JetFile::Lock lock(*file, false);
                file->refresh();
                JetPageWindow window(*file, 64, map_.get());
                JetPageWindow rowPages(*file, 1, map_.get());
                std::vector<RowKey>& keys = found[r];
                int sinceCheck = 0;
                const size_t end = rangeStart(r + 1);
                for (size_t key = rangeStart(r); key < end; ++key) {
                    if (++sinceCheck == kRowsBetweenStopChecks) {
                        sinceCheck = 0;
                        control.progress(searched += kRowsBetweenStopChecks, qint64(total));
                        if (control.stopRequested() || r > firstFailed)
                            break;
                    }
                    if (rows_[key] != 0 && reader->matches(rows_[key], column, matcher, window, rowPages))
                        keys.push_back(RowKey(key));
                }
                control.progress(searched += sinceCheck, qint64(total));
            } catch (...) {
                errors[r] = std::current_exception();
                lowerTo(firstFailed, r);
            }
        }
    };

    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work, nullptr);
    work(own);
    for (std::thread& helper : helpers) helper.join();
    if (firstFailed < ranges)
        std::rethrow_exception(errors[firstFailed]);

    size_t count = 0;
    for (const auto& keys : found) count += keys.size();
    std::vector<RowKey> keys;
    keys.reserve(count);
    for (const auto& part : found) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

}  // namespace maaref
