#include "TFontDialog.h"

#include <QFontDialog>

namespace maaref {

TFontDialog::TFontDialog(QObject* owner) : QObject(owner) {}

bool TFontDialog::Execute() {
    bool confirmed = false;
    const QFont chosen = QFontDialog::getFont(&confirmed, font_);
    if (confirmed)
        font_ = chosen;
    return confirmed;
}

}  // namespace maaref
