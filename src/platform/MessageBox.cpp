// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBox.h"

#include "ProcessHook.h"

#include <QAbstractButton>

namespace maaref {

void MessageBox::setHook(Hook newHook) {
    ProcessHook<MessageBox>::set(std::move(newHook));
}

QMessageBox::StandardButton MessageBox::show(const MessageBoxRequest& request, QWidget* parent) {
    // With a hook set, no box is built and `parent` is not used.
    if (const Hook& hook = ProcessHook<MessageBox>::current())
        return hook(request);
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, parent);
    box.setLayoutDirection(request.direction);
    // Plain text, so any markup in the message shows as typed.
    box.setTextFormat(Qt::PlainText);
    // box.button() is null for buttons not among `request.buttons`, and their captions are
    // skipped.
    for (const auto& [button, text] : request.buttonTexts)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(text);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    // With a parent, only that window is blocked; without one, the whole application is.
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const int result = box.exec();
    return static_cast<QMessageBox::StandardButton>(result);
}

}  // namespace maaref
