// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line edit box that selects its whole text when entered from the keyboard or by the program.
#pragma once

#include <QLineEdit>

namespace maaref {

// autoSelect: the whole text is selected whenever the box receives the focus other than by a mouse
// click (from the keyboard, by the program, or at the window's first activation); a window that
// becomes active again gives the box back its selection unchanged. hideSelection: the selection is
// not shown while the window is inactive, and comes back with the activation. Right to left, the
// text is aligned and read right to left whatever script it starts with; left to right, by its own
// first strong letter (Persian text right to left).
class TEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool autoSelect READ autoSelect WRITE setAutoSelect)
    Q_PROPERTY(bool hideSelection READ hideSelection WRITE setHideSelection)

public:
    explicit TEdit(QWidget* parent = nullptr);

    bool autoSelect() const { return autoSelect_; }
    void setAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }
    bool hideSelection() const { return hideSelection_; }
    void setHideSelection(bool hideSelection) { hideSelection_ = hideSelection; }

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyLayoutDirection();

    bool autoSelect_ = true;
    bool hideSelection_ = true;
    bool enteredBefore_ = false;
    // The selection hidden while the window was inactive: its anchor and the cursor position.
    int hiddenAnchor_ = -1;
    int hiddenCursor_ = -1;
};

}  // namespace maaref
