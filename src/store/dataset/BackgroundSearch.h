// SPDX-License-Identifier: GPL-3.0-or-later
// One search of the table's keys running on a thread of its own, with its progress and its stop.
#pragma once

#include "Provider.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace maaref {

// Starts at construction. Lives on the thread that made it and tells that thread, through its
// signals, how far the search has come and when it has ended. Destroying it stops the search and
// waits for its thread.
class BackgroundSearch : public QObject, private SearchControl {
    Q_OBJECT
public:
    explicit BackgroundSearch(std::unique_ptr<KeySearch> search, QObject* parent = nullptr);
    ~BackgroundSearch() override;

    // Receives every search before it starts and returns the one to run in its place: tests
    // hold searches with it. An empty hook (the default) runs each search as it is.
    using Hook = std::function<std::unique_ptr<KeySearch>(std::unique_ptr<KeySearch>)>;
    static void setHook(Hook hook);

    // Asks the search to stop; it ends soon after, without waiting here.
    void stop() { stopRequested_ = true; }
    bool running() const { return !ended_; }
    // Blocks until the search has ended.
    void wait();
    // The keys found, once ended; throws the error the search ended with.
    std::vector<RowKey> takeKeys();
    // How far the search has come, 0-100, or -1 while not known.
    int percent() const { return percent_; }

signals:
    void progressChanged(int percent);
    void ended();

private:
    bool stopRequested() const override { return stopRequested_; }
    void progress(qint64 done, qint64 total) override;
    void threadEnded();

    std::unique_ptr<KeySearch> search_;
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<int> reported_{-1};  // the last percentage posted to this object's thread
    int percent_ = -1;
    bool ended_ = false;
    std::vector<RowKey> keys_;
    std::exception_ptr error_;
};

}  // namespace maaref
