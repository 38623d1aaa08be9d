#include "MessageBox.h"

namespace maaref {
namespace {

MessageBox::Hook& hook() {
    static MessageBox::Hook instance;
    return instance;
}

}  // namespace

void MessageBox::setHook(Hook newHook) { hook() = std::move(newHook); }

QMessageBox::StandardButton MessageBox::show(const MessageBoxRequest& request, QWidget* parent) {
    if (hook())
        return hook()(request);
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, parent);
    box.setLayoutDirection(request.direction);
    box.setTextFormat(Qt::PlainText);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const int result = box.exec();
    return static_cast<QMessageBox::StandardButton>(result);
}

}  // namespace maaref
