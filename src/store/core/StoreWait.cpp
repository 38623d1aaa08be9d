// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreWait.h"

#include <QCoreApplication>
#include <QThread>
#include <utility>

namespace maaref::StoreWait {
namespace {

StoreWaitObserver* observer_ = nullptr;
// Both only ever touched on the window's thread.
int depth_ = 0;
// The number of Quiet objects alive on the window's thread. While it is nonzero, pause only
// sleeps.
int quiet_ = 0;
// Whether waitBegan was sent within the current outermost Scope. It ensures the observer hears
// waitBegan once, however many pauses follow.
bool began_ = false;

bool onWindowThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    // False before a QCoreApplication exists, so no counter is touched then.
    return application && QThread::currentThread() == application->thread();
}

}  // namespace

void setObserver(StoreWaitObserver* observer) {
    observer_ = observer;
}

void pause(int ms) {
    if (!observer_ || depth_ == 0 || quiet_ > 0 || !onWindowThread()) {
        QThread::msleep(ulong(ms));
        return;
    }
    if (!began_) {
        began_ = true;
        observer_->waitBegan();
    }
    observer_->waitFor(ms);
}

bool waiting() {
    return began_ && onWindowThread();
}

Scope::Scope() {
    if (onWindowThread())
        ++depth_;
}

Scope::~Scope() {
    if (!onWindowThread())
        return;
    // The exchange clears began_ even when no observer is set. This keeps the next outermost Scope
    // from skipping its waitBegan.
    if (--depth_ == 0 && std::exchange(began_, false) && observer_)
        observer_->waitEnded();
}

Quiet::Quiet() {
    if (onWindowThread())
        ++quiet_;
}

Quiet::~Quiet() {
    if (onWindowThread())
        --quiet_;
}

}  // namespace maaref::StoreWait
