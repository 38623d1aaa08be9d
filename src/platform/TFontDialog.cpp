#include "TFontDialog.h"

#include "FontChooserDialog.h"

#include <QWidget>

namespace maaref {
namespace {

TFontDialog::Hook& hook() {
    static TFontDialog::Hook instance;
    return instance;
}

}  // namespace

TFontDialog::TFontDialog(QObject* owner) : QObject(owner) {}

void TFontDialog::setHook(Hook newHook) {
    hook() = std::move(newHook);
}

bool TFontDialog::Execute() {
    QWidget* owner = qobject_cast<QWidget*>(parent());
    FontChooserDialog dialog(font_, owner ? owner->window() : nullptr);
    // No other window of the program takes input while the dialog is open.
    dialog.setWindowModality(Qt::ApplicationModal);
    bool confirmed = false;
    if (hook()) {
        dialog.show();
        hook()(dialog);
        confirmed = dialog.result() == QDialog::Accepted;
    } else {
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    if (confirmed)
        font_ = confirmedFont(font_, dialog.choice());
    return confirmed;
}

TFont TFontDialog::confirmedFont(const TFont& before, const FontChoice& choice) {
    TFont font = before;
    font.setName(choice.face);
    font.setHeight(choice.height);
    if (choice.face.compare(before.name(), Qt::CaseInsensitive) != 0 || choice.scriptChanged)
        font.setCharset(choice.charset);
    FontStyles style;
    style.setFlag(FontStyle::Bold, choice.weight > QFont::Normal);
    style.setFlag(FontStyle::Italic, choice.italic);
    style.setFlag(FontStyle::Underline, choice.underline);
    style.setFlag(FontStyle::StrikeOut, choice.strikeOut);
    font.setStyle(style);
    if (choice.colorChanged)
        font.setColor(choice.color);
    return font;
}

}  // namespace maaref
