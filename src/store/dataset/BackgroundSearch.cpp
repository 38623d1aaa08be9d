// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackgroundSearch.h"

namespace maaref {
namespace {

BackgroundSearch::Hook& hook() {
    // One hook shared by every BackgroundSearch; empty until setHook installs one.
    static BackgroundSearch::Hook instance;
    return instance;
}

}  // namespace

void BackgroundSearch::setHook(Hook function) {
    hook() = std::move(function);
}

BackgroundSearch::BackgroundSearch(std::unique_ptr<KeySearch> search, QObject* parent)
    : QObject(parent), search_(hook() ? hook()(std::move(search)) : std::move(search)) {
    thread_.reset(QThread::create([this] {
        try {
            // Runs on the search thread with this object as its SearchControl. An error is kept in
            // error_ and rethrown by takeKeys on the caller's thread.
            keys_ = search_->run(*this);
        } catch (...) {
            error_ = std::current_exception();
        }
    }));
    thread_->setObjectName(QStringLiteral("search"));
    // finished comes from the search's thread; this object hears it on its own.
    connect(thread_.get(), &QThread::finished, this, &BackgroundSearch::threadEnded);
    thread_->start();
}

BackgroundSearch::~BackgroundSearch() {
    stop();
    // Waiting here keeps the thread's lambda, which uses this object, from outliving it.
    thread_->wait();
}

void BackgroundSearch::wait() {
    thread_->wait();
    // Setting ended_ here makes the later threadEnded, and any queued progress, do nothing, so
    // ended() is not emitted after an explicit wait.
    ended_ = true;
}

std::vector<RowKey> BackgroundSearch::takeKeys() {
    wait();
    if (error_)
        std::rethrow_exception(std::exchange(error_, nullptr));
    return std::move(keys_);
}

void BackgroundSearch::progress(qint64 done, qint64 total) {
    if (total <= 0)
        return;
    // For example, done 37 of total 200 gives 3700 / 200 = 18 percent.
    const int percent = int(std::clamp<qint64>(done * 100 / total, 0, 100));
    // Threads may report out of order; only a step forward is posted.
    int last = reported_;
    while (percent > last)
        if (reported_.compare_exchange_weak(last, percent)) {
            QMetaObject::invokeMethod(
                this,
                [this, percent] {
                    // Runs on this object's thread. An update posted before the end may arrive
                    // after it and is dropped.
                    if (percent <= percent_ || ended_)
                        return;
                    percent_ = percent;
                    emit progressChanged(percent);
                },
                Qt::QueuedConnection);
            return;
        }
}

void BackgroundSearch::threadEnded() {
    // Guards against a second ended() when wait() already marked the search as ended.
    if (ended_)
        return;
    ended_ = true;
    emit ended();
}

}  // namespace maaref
