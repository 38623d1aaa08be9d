// SPDX-License-Identifier: GPL-3.0-or-later
// The font dialog component: its font is the dialog's starting choice and, once confirmed, the result.
#pragma once

#include "TFont.h"

#include <QObject>
#include <functional>

namespace maaref {

class FontChooserDialog;
struct FontChoice;

class TFontDialog : public QObject {
    Q_OBJECT
public:
    // Plays the user on the open dialog: changes its boxes and ends it with accept() or reject().
    using Hook = std::function<void(FontChooserDialog&)>;

    explicit TFontDialog(QObject* owner = nullptr);

    const TFont& font() const { return font_; }
    void setFont(const TFont& font) { font_ = font; }

    // Runs the dialog modally over the owner's window, starting from font(). True when the user
    // confirmed; font() then holds the choice. Cancelling or closing the dialog changes nothing.
    bool Execute();

    // The font after confirming `choice` in a dialog opened on `before`: face and height always;
    // the script only when the face changed (whatever its case) or the script box was changed; bold
    // when the weight is above normal; the colour only when the colour box was changed.
    static TFont confirmedFont(const TFont& before, const FontChoice& choice);

    // Installs a hook that answers every dialog instead of a user; an empty hook restores the user.
    static void setHook(Hook hook);

private:
    TFont font_;
};

}  // namespace maaref
