// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyboardLayout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRegularExpression>

// After Qt's headers: X11's define names (None, KeyPress, ...) that Qt's enums use.
#include <X11/XKBlib.h>
#include <X11/extensions/XKBrules.h>

namespace maaref {
namespace {

// Gives the X display only under Qt's xcb platform and otherwise null, so under Wayland and other
// platforms the constructor never installs the filter and nothing here switches layouts.
Display* x11Display() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// Looks for a Persian layout among the configured groups: by the group's name first
// ("Persian"), then by the layout list of the keyboard rules ("us,ir").
int findPersianGroup(Display* display) {
    int found = -1;
    if (XkbDescPtr keyboard = XkbAllocKeyboard()) {
        if (XkbGetNames(display, XkbGroupNamesMask, keyboard) == Success && keyboard->names) {
            // The loop stops at the first group whose name contains "Persian" or "Farsi", in
            // either case, so when two groups match the lower index wins.
            for (int g = 0; g < XkbNumKbdGroups && found < 0; ++g) {
                const Atom atom = keyboard->names->groups[g];
                if (atom == None)
                    continue;
                // XGetAtomName hands back an allocated string, which is freed as soon as it has
                // been copied into a QString.
                char* name = XGetAtomName(display, atom);
                const QString text = QString::fromLatin1(name);
                XFree(name);
                if (text.contains(QLatin1String("Persian"), Qt::CaseInsensitive) ||
                    text.contains(QLatin1String("Farsi"), Qt::CaseInsensitive))
                    found = g;
            }
        }
        // Frees the names together with the description itself, whether or not XkbGetNames
        // succeeded.
        XkbFreeKeyboard(keyboard, 0, True);
    }
    if (found >= 0)
        return found;
    XkbRF_VarDefsRec vars{};
    char* rulesFile = nullptr;
    if (XkbRF_GetNamesProp(display, &rulesFile, &vars)) {
        // The rules' layout list is in group order, so "us,ir" gives group 1; a list without "ir"
        // gives -1 from indexOf.
        const QStringList layouts = QString::fromLatin1(vars.layout ? vars.layout : "").split(u',');
        found = int(layouts.indexOf(QStringLiteral("ir")));
        // Every string the property call filled in is freed here, the rules file name included.
        XFree(rulesFile);
        XFree(vars.model);
        XFree(vars.layout);
        XFree(vars.variant);
        XFree(vars.options);
    }
    // A match past the groups XKB can lock, such as the fifth entry of a longer list, counts as no
    // Persian layout.
    return found < XkbNumKbdGroups ? found : -1;
}

int currentGroup(Display* display) {
    XkbStateRec state{};
    return XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : -1;
}

}  // namespace

// The filter is installed only when a Persian group exists. A window that is already active sends
// no WindowActivate later, so the switch happens here at once.
KeyboardLayout::KeyboardLayout(QWidget* window) : QObject(window), window_(window) {
    if (Display* display = x11Display()) {
        persianGroup_ = findPersianGroup(display);
        if (persianGroup_ >= 0) {
            window->installEventFilter(this);
            if (window->isActiveWindow())
                activate();
        }
    }
}

KeyboardLayout::~KeyboardLayout() {
    restore();
}

bool KeyboardLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        if (event->type() == QEvent::WindowActivate)
            activate();
        else if (event->type() == QEvent::WindowDeactivate)
            restore();
    }
    // The filter only watches: every event goes on to the window.
    return QObject::eventFilter(watched, event);
}

void KeyboardLayout::activate() {
    Display* display = x11Display();
    // A saved group means the keyboard is already switched; returning keeps the user's own group
    // saved instead of overwriting it with the Persian one.
    if (!display || persianGroup_ < 0 || savedGroup_ >= 0)
        return;
    savedGroup_ = currentGroup(display);
    // When the current group cannot be read, the keyboard is left alone, since there would be
    // nothing to give back.
    if (savedGroup_ < 0)
        return;
    XkbLockGroup(display, XkbUseCoreKbd, unsigned(persianGroup_));
    // Sends the lock request now instead of leaving it in Xlib's buffer.
    XFlush(display);
}

void KeyboardLayout::restore() {
    if (savedGroup_ < 0)
        return;
    if (Display* display = x11Display()) {
        XkbLockGroup(display, XkbUseCoreKbd, unsigned(savedGroup_));
        XFlush(display);
    }
    // Cleared even without a display, so the next activate() saves the group afresh.
    savedGroup_ = -1;
}

}  // namespace maaref
