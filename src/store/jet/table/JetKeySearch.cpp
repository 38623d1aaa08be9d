// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetKeySearch.h"

#include "Exception.h"
#include "JetPageWindow.h"
#include "RangeRunner.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>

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

}  // namespace

JetKeySearch::JetKeySearch(std::shared_ptr<const JetFile> file, JetTableDefinition definition,
                           QString tableName, std::vector<JetRowLocation> rows, FilterExpression filter)
    : file_(std::move(file)),
      path_(file_->path()),
      descriptor_(file_->descriptor()),
      identity_(file_->identity()),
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
    std::atomic<qint64> searched{0};
    const int column = filter_.column();
    const TextMatcher& matcher = filter_.matcher();

    // Each thread reads through a handle and a reader of its own, made when it takes its first
    // range; the calling thread through `own` when given. Every range is read under the shared lock.
    struct Reader {
        std::unique_ptr<JetFile> opened;
        JetFile* file = nullptr;
        std::unique_ptr<JetTableReader> reader;
    };
    std::vector<Reader> readers(static_cast<size_t>(threads));
    readers[0].file = own;
    RangeRunner runner(ranges, threads);
    runner.run([&](int thread, size_t r) {
        if (control.stopRequested()) {
            runner.stop();
            return;
        }
        Reader& mine = readers[size_t(thread)];
        if (!mine.file) {
            mine.opened = JetFile::reopen(path_, descriptor_, identity_);
            mine.file = mine.opened.get();
        }
        if (!mine.reader)
            mine.reader = std::make_unique<JetTableReader>(*mine.file, definition_, tableName_);
        JetFile& file = *mine.file;
        const JetFile::Lock lock(file, false);
        file.refresh();
        JetPageWindow window(file, 64);
        JetPageWindow rowPages(file, 1);
        std::vector<RowKey>& keys = found[r];
        int sinceCheck = 0;
        const size_t end = rangeStart(r + 1);
        for (size_t key = rangeStart(r); key < end; ++key) {
            if (++sinceCheck == kRowsBetweenStopChecks) {
                sinceCheck = 0;
                control.progress(searched += kRowsBetweenStopChecks, qint64(total));
                if (control.stopRequested())
                    runner.stop();
                if (runner.abandoned(r))
                    break;
            }
            if (rows_[key] != 0 && mine.reader->matches(rows_[key], column, matcher, window, rowPages))
                keys.push_back(RowKey(key));
        }
        control.progress(searched += sinceCheck, qint64(total));
    });

    size_t count = 0;
    for (const auto& keys : found) count += keys.size();
    std::vector<RowKey> keys;
    keys.reserve(count);
    for (const auto& part : found) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

}  // namespace maaref
