// SPDX-License-Identifier: GPL-3.0-or-later
#include "TFontDialog.h"

#include "FontChooserDialog.h"
#include "ProcessHook.h"

#include <QWidget>

namespace maaref {

TFontDialog::TFontDialog(QObject* owner) : QObject(owner) {}

// The hook is stored per type, so it answers every TFontDialog, not just this one.
void TFontDialog::setHook(Hook newHook) {
    ProcessHook<TFontDialog>::set(std::move(newHook));
}

bool TFontDialog::Execute() {
    // An owner that is not a widget, or none, leaves the dialog without a parent window.
    QWidget* owner = qobject_cast<QWidget*>(parent());
    FontChooserDialog dialog(font_, owner ? owner->window() : nullptr);
    // No other window of the program takes input while the dialog is open.
    dialog.setWindowModality(Qt::ApplicationModal);
    bool confirmed = false;
    // With a hook the dialog is shown without blocking and the hook must end it itself; result()
    // then tells whether it accepted. Without one, exec() waits in a nested loop until the user
    // closes it.
    if (const Hook& hook = ProcessHook<TFontDialog>::current()) {
        dialog.show();
        hook(dialog);
        confirmed = dialog.result() == QDialog::Accepted;
    } else {
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    if (confirmed)
        font_ = confirmedFont(font_, dialog.choice());
    return confirmed;
}

// Copying `before` keeps whatever the choice does not cover; the face comparison ignores case, so
// changing only the case of the face name keeps the old character set unless the script box was
// changed.
TFont TFontDialog::confirmedFont(const TFont& before, const FontChoice& choice) {
    TFont font = before;
    font.setName(choice.face);
    font.setHeight(choice.height);
    if (choice.face.compare(before.name(), Qt::CaseInsensitive) != 0 || choice.scriptChanged)
        font.setCharset(choice.charset);
    font.setStyle(choice.style());
    if (choice.colorChanged)
        font.setColor(choice.color);
    return font;
}

}  // namespace maaref
