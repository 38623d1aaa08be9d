// SPDX-License-Identifier: GPL-3.0-or-later
#include "TRadioButton.h"

namespace maaref {

// The tab stop is set once for the initial state and then follows every toggle, whether by the
// user or the program.
TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent) {
    updateTabStop(isChecked());
    connect(this, &QRadioButton::toggled, this, &TRadioButton::updateTabStop);
}

// StrongFocus takes the focus by Tab and by click; ClickFocus only by click.
void TRadioButton::updateTabStop(bool checked) {
    setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace maaref
