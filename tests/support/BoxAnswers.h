// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the program's message boxes in place of the user, through the message box's hook.
#pragma once

#include "MessageBox.h"

#include <QList>
#include <QStringList>

namespace fixture {

// While it lives, every message box is answered with `answer` at once, and what each one asked is
// kept in `boxes`, oldest first.
struct BoxAnswers {
    QList<maaref::MessageBoxRequest> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

    BoxAnswers();
    ~BoxAnswers();
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;

    // The texts of the boxes asked so far.
    QStringList texts() const;
    // Forgets the boxes asked so far.
    void clear() { boxes.clear(); }
};

}  // namespace fixture
