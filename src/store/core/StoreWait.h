// SPDX-License-Identifier: GPL-3.0-or-later
// What the store does while it waits for another program (a lock on the file): by default it
// sleeps; the application lets the window paint meanwhile and keeps the user's input for after.
#pragma once

namespace maaref {

class StoreWaitObserver {
public:
    virtual ~StoreWaitObserver() = default;
    // A wait has begun on the window's thread.
    virtual void waitBegan() = 0;
    // Spends about `ms` milliseconds of the wait (the window's events run meanwhile).
    virtual void waitFor(int ms) = 0;
    // The operation that waited has come back, whether it then succeeded or not.
    virtual void waitEnded() = 0;
};

namespace StoreWait {

// The observer of the waits on the window's thread; null (the default): a wait only sleeps.
void setObserver(StoreWaitObserver* observer);

// Spends about `ms` milliseconds waiting. On the window's thread, within a Scope and outside a
// Quiet, the observer does it; elsewhere the thread sleeps.
void pause(int ms);

// True while the window's thread is inside a wait: the store serves what it has read already and
// reads nothing more from the file, whose connection is in the middle of an operation.
bool waiting();

// Brackets one operation on the file that may wait; the observer hears of the wait's end when
// the outermost scope in which a wait began ends.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Within it, a wait only sleeps: a view reading a record to draw it cannot have the window's
// events run under its drawing.
class Quiet {
public:
    Quiet();
    ~Quiet();
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
};

}  // namespace StoreWait
}  // namespace maaref
