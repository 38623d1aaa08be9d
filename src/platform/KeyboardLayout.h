// SPDX-License-Identifier: GPL-3.0-or-later
// Switches the keyboard to a Persian layout while this program's window is active.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace maaref {

// On X11, when the user has a Persian XKB layout configured, selects it whenever `window` is
// active and gives the user's own layout back when the window loses activation and at exit,
// so the switch affects only this program. Elsewhere, or without such a layout, does nothing.
class KeyboardLayout : public QObject {
    Q_OBJECT
public:
    explicit KeyboardLayout(QWidget* window);
    ~KeyboardLayout() override;

    // The XKB group index of a Persian layout, or -1.
    int persianGroup() const { return persianGroup_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();
    void restore();

    QPointer<QWidget> window_;
    int persianGroup_ = -1;
    int savedGroup_ = -1;
};

}  // namespace maaref
