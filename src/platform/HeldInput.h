// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the user's input to the main window while the program cannot take it, and hands it on in
// order once it can.
#pragma once

#include "StoreWait.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>

class QWidget;

namespace maaref {

// While something holds the window's input (a search running beside the window, a wait of the
// store for another program), the keys, presses and wheel turns given to the window are kept with
// the window or control they were given to, and none of them shows yet: no caret moves, no button
// goes down, no shortcut runs. Once nothing holds them any more, they are delivered again in the
// order given, through the ordinary delivery; a hold that begins meanwhile (a kept click that
// starts another search) keeps the rest until it ends. An error report drops what is kept: it was
// given for a window that the failure has changed, and must not answer the report instead.
class HeldInput : public QObject, public StoreWaitObserver {
    Q_OBJECT
public:
    // What becomes of one input event while input is kept: kept for later, let through at once (the
    // cancel button during a search), or taken as acted upon already (Esc stopping the search).
    enum class Treatment { Keep, Pass, Taken };
    // Asked for every input event while input is kept, and for a request to close the window;
    // `control` is the control the event is meant for (under the mouse, or the focus for a key),
    // null when there is none.
    using Exceptions = std::function<Treatment(QWidget* control, QEvent* event)>;

    explicit HeldInput(QObject* parent = nullptr);
    ~HeldInput() override;

    // The window whose input is kept; what was kept for an earlier one is forgotten.
    void watch(QWidget* window, Exceptions exceptions = {});
    void hold();
    void release();
    bool holding() const { return holds_ > 0; }
    // True while input is held or kept input waits for delivery: new input goes behind it.
    bool keeping() const { return holds_ > 0 || !kept_.empty(); }
    // Forgets the kept input, but a request to close the window; returns how many keys and
    // presses were dropped.
    int drop();

    // A wait of the store on the window's thread: the window paints, its input is kept.
    void waitBegan() override;
    void waitFor(int ms) override;
    void waitEnded() override;

signals:
    // Everything kept has been delivered and nothing holds the input.
    void delivered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Kept {
        QPointer<QObject> target;
        QEvent::Type type;
        std::function<std::unique_ptr<QEvent>()> make;
    };

    QWidget* controlFor(bool atWindow, QObject* watched, QEvent* event) const;
    void scheduleDelivery();
    void deliver();
    void deliverOne(Kept& kept);

    QPointer<QWidget> window_;
    Exceptions exceptions_;
    std::deque<Kept> kept_;
    int holds_ = 0;
    // Depth of deliveries under way: what they cause in the controls is no new input.
    int delivering_ = 0;
    // The event at the window that is being delivered again.
    const QEvent* again_ = nullptr;
    bool scheduled_ = false;
    bool looping_ = false;
};

}  // namespace maaref
