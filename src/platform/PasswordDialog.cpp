// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasswordDialog.h"

#include "ProcessHook.h"
#include "ServerLogin.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace maaref {

void PasswordDialog::setHook(Hook hook) {
    ProcessHook<PasswordDialog>::set(std::move(hook));
}

std::optional<QString> PasswordDialog::ask(const PasswordRequest& request) {
    // The hook's answer is returned as it is, and no dialog is built.
    if (const Hook& hook = ProcessHook<PasswordDialog>::current())
        return hook(request);
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QApplication::translate("maaref::PasswordDialog", "Password"));
    auto* layout = new QVBoxLayout(&dialog);
    // Plain text, so a server or user name with markup in it shows literally.
    auto* label = new QLabel(QApplication::translate("maaref::PasswordDialog", "The password of %1 for %2:")
                                 .arg(request.user, request.server),
                             &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto* field = new QLineEdit(&dialog);
    field->setEchoMode(QLineEdit::Password);
    // Asks input methods not to show, predict or remember what is typed.
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();
    // exec() blocks until OK, Cancel or closing; anything but acceptance leaves the answer empty.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    std::optional<QString> answer;
    if (accepted)
        answer = field->text();
    // The field is emptied in both cases before the dialog goes away on return.
    field->clear();
    return answer;
}

void PasswordDialog::install() {
    // The braces fill PasswordRequest in its declared order, server then user; going through ask()
    // keeps any hook installed later in effect.
    ServerLogin::setPrompt([](const QString& server, const QString& user) { return ask({server, user}); });
}

}  // namespace maaref
