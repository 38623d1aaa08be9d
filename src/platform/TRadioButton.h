// SPDX-License-Identifier: GPL-3.0-or-later
// A radio button that is a tab stop only while it is checked.
#pragma once

#include <QRadioButton>

namespace maaref {

// Among the radio buttons of one parent only the checked one is reached with Tab; the arrow keys
// move between them and check the one they reach. A click still gives any of them the focus.
class TRadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit TRadioButton(QWidget* parent = nullptr);

private:
    void updateTabStop(bool checked);
};

}  // namespace maaref
