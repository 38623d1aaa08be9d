// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeldInput.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace maaref {
namespace {

bool isInput(const QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
            return true;
        case QEvent::MouseMove:
            // A drag belongs to its press; a plain move only shows where the mouse is.
            return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
        default:
            return false;
    }
}

// A key or a press the user gave, as counted when it is dropped.
bool isAction(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::Wheel ||
           type == QEvent::InputMethod;
}

// How to make the event again at its delivery. A pointer event's point is shared with the events
// the device sends later, which change it: its values are taken now, the event made anew.
std::function<std::unique_ptr<QEvent>()> recipe(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            return [type = mouse->type(), local = mouse->position(), scene = mouse->scenePosition(),
                    global = mouse->globalPosition(), button = mouse->button(), buttons = mouse->buttons(),
                    modifiers = mouse->modifiers(), device = mouse->pointingDevice(),
                    time = mouse->timestamp()] {
                auto made = std::make_unique<QMouseEvent>(type, local, scene, global, button, buttons,
                                                          modifiers, device);
                made->setTimestamp(time);
                return std::unique_ptr<QEvent>(std::move(made));
            };
        }
        case QEvent::Wheel: {
            const auto* wheel = static_cast<const QWheelEvent*>(event);
            return [local = wheel->position(), global = wheel->globalPosition(), pixels = wheel->pixelDelta(),
                    angle = wheel->angleDelta(), buttons = wheel->buttons(), modifiers = wheel->modifiers(),
                    phase = wheel->phase(), inverted = wheel->inverted(), source = wheel->source(),
                    device = wheel->pointingDevice(), time = wheel->timestamp()] {
                auto made = std::make_unique<QWheelEvent>(local, global, pixels, angle, buttons, modifiers,
                                                          phase, inverted, source, device);
                made->setTimestamp(time);
                return std::unique_ptr<QEvent>(std::move(made));
            };
        }
        default: {
            std::shared_ptr<QEvent> copy(event->clone());
            return [copy] { return std::unique_ptr<QEvent>(copy->clone()); };
        }
    }
}

// What the ordinary delivery of a press or a wheel turn does before the control sees it: the
// focus goes to the control under the mouse, or the nearest of its parents, that takes it so.
void giveFocus(QWidget* widget, QPoint at, Qt::FocusPolicy policy) {
    for (QWidget* w = widget; w;) {
        if (w->isEnabled() && w->rect().contains(at) && (w->focusPolicy() & policy) == policy) {
            if (!w->hasFocus())
                w->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (w->isWindow())
            return;
        at = w->mapToParent(at);
        w = w->parentWidget();
    }
}

}  // namespace

HeldInput::HeldInput(QObject* parent) : QObject(parent) {}

HeldInput::~HeldInput() {
    if (qApp)
        qApp->removeEventFilter(this);
}

void HeldInput::watch(QWidget* window, Exceptions exceptions) {
    window_ = window;
    exceptions_ = std::move(exceptions);
    kept_.clear();
    holds_ = 0;
    // Installed again, so that it comes before every other filter of the application.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
}

void HeldInput::hold() {
    ++holds_;
}

void HeldInput::release() {
    if (holds_ == 0)
        return;
    if (--holds_ == 0)
        scheduleDelivery();
}

int HeldInput::drop() {
    int dropped = 0;
    std::deque<Kept> closing;
    for (Kept& kept : kept_) {
        // The user's wish to close the window outlives a failure.
        if (kept.type == QEvent::Close)
            closing.push_back(std::move(kept));
        else
            dropped += isAction(kept.type);
    }
    kept_ = std::move(closing);
    if (!kept_.empty() && holds_ == 0)
        scheduleDelivery();
    return dropped;
}

void HeldInput::waitBegan() {
    hold();
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void HeldInput::waitFor(int ms) {
    // Before the window is shown (the store opening at start-up) or once it has closed, there is
    // nothing to paint: the wait only sleeps.
    if (!window_ || !window_->isVisible()) {
        QThread::msleep(ulong(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void HeldInput::waitEnded() {
    QApplication::restoreOverrideCursor();
    release();
}

QWidget* HeldInput::controlFor(bool atWindow, QObject* watched, QEvent* event) const {
    if (!atWindow)
        return static_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            QWidget* under = window_->childAt(at);
            return under ? under : window_.data();
        }
        case QEvent::Wheel: {
            QWidget* under = window_->childAt(static_cast<QWheelEvent*>(event)->position().toPoint());
            return under ? under : window_.data();
        }
        case QEvent::Close:
            return nullptr;
        default:
            return window_->focusWidget() ? window_->focusWidget() : window_.data();
    }
}

bool HeldInput::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the application passes here: most leave at once.
    if (!keeping() || !window_ || event == again_)
        return false;
    const QEvent::Type type = event->type();
    QWindow* const handle = window_->windowHandle();
    const bool atWindow = handle && watched == handle;
    if (!atWindow) {
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window_)
            return false;
    }
    if (type == QEvent::WindowUnblocked) {
        // A dialog has closed: what was kept behind it can go on.
        if (holds_ == 0 && !kept_.empty())
            scheduleDelivery();
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // Taken as an ordinary key, so that no shortcut runs a command now; it runs when its key is
        // delivered again. A key being delivered again may run its shortcut, unless a wait under
        // it holds the input anew.
        if (holds_ > 0 || delivering_ == 0) {
            event->accept();
            return true;
        }
        return false;
    }
    const bool closing = atWindow && type == QEvent::Close;
    if (!closing && !isInput(event))
        return false;
    // What a control receives from a delivery under way (the window passing on a key or a press
    // delivered again) is part of that delivery, not new input. Text from an input method comes
    // straight to the control, never through the window.
    if (!atWindow && (delivering_ > 0 || (!event->spontaneous() && type != QEvent::InputMethod)))
        return false;
    switch (exceptions_ ? exceptions_(controlFor(atWindow, watched, event), event) : Treatment::Keep) {
        case Treatment::Pass:
            return false;
        case Treatment::Taken:
            return true;
        case Treatment::Keep:
            break;
    }
    // (The press that begins a double click is kept as a plain press: the window then passes on
    // both it and the double click, where at once it would pass on only the double click.)
    kept_.push_back({watched, type, recipe(event)});
    return true;
}

void HeldInput::scheduleDelivery() {
    if (scheduled_)
        return;
    scheduled_ = true;
    // From the loop, once whatever released the input (the end of a search, with its first match
    // made current; a wait, with the operation that waited) has finished.
    QMetaObject::invokeMethod(
        this,
        [this] {
            scheduled_ = false;
            deliver();
        },
        Qt::QueuedConnection);
}

void HeldInput::deliver() {
    // A delivery further up (in a dialog that a delivered click opened) goes on by itself.
    if (looping_)
        return;
    looping_ = true;
    while (holds_ == 0 && !kept_.empty() && window_) {
        // Behind a dialog the window takes no input; its closing starts the delivery again.
        if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal->window() != window_)
            break;
        Kept kept = std::move(kept_.front());
        kept_.pop_front();
        deliverOne(kept);
    }
    looping_ = false;
    if (holds_ == 0 && kept_.empty())
        emit delivered();
}

void HeldInput::deliverOne(Kept& kept) {
    QObject* const target = kept.target;
    if (!target)
        return;
    const std::unique_ptr<QEvent> made = kept.make();
    QEvent* const event = made.get();
    const bool atWindow = !target->isWidgetType();
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
        event->type() == QEvent::Wheel) {
        const auto* pointer = static_cast<QSinglePointEvent*>(event);
        const QPoint at = pointer->position().toPoint();
        QWidget* under = atWindow ? window_->childAt(at) : static_cast<QWidget*>(target);
        const QPoint local = atWindow && under ? under->mapFrom(window_, at) : at;
        if (under)
            giveFocus(under, local, event->type() == QEvent::Wheel ? Qt::WheelFocus : Qt::ClickFocus);
    }
    ++delivering_;
    const QEvent* const outer = std::exchange(again_, event);
    QCoreApplication::sendEvent(target, event);
    again_ = outer;
    --delivering_;
}

}  // namespace maaref
