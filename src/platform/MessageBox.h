// SPDX-License-Identifier: GPL-3.0-or-later
// Modal message boxes, with a hook through which tests answer them instead of a user.
#pragma once

#include <QMessageBox>
#include <functional>

namespace maaref {

struct MessageBoxRequest {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    // Captions that replace the standard ones of some of the buttons.
    QList<QPair<QMessageBox::StandardButton, QString>> buttonTexts;
};

class MessageBox {
public:
    using Hook = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;

    // Shows the box modally (or hands it to the hook) and returns the button that closed it.
    static QMessageBox::StandardButton show(const MessageBoxRequest& request, QWidget* parent = nullptr);
    // Installs a hook that answers every box; an empty hook restores the real boxes.
    static void setHook(Hook hook);
};

}  // namespace maaref
