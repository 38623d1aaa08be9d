// SPDX-License-Identifier: GPL-3.0-or-later
// The font of one control, read and changed one property at a time; every change shows at once.
#pragma once

#include "TFont.h"

class QWidget;

namespace maaref {

// The face, size and style live in the control's Qt font, the colour in its palette's text colour.
// Qt fonts carry no character set, so the control keeps it beside them; a control that has none of
// its own shows its parent's. The first change makes the whole font the control's own: it no longer
// follows its parent's.
class ControlFont {
public:
    explicit ControlFont(QWidget& control) : control_(control) {}

    QString name() const;
    void setName(const QString& name);
    int height() const;
    // A negative height is the character height in pixels without internal leading: Qt's pixel size.
    void setHeight(int height);
    int size() const;
    void setSize(int size);
    TColor color() const;
    void setColor(const TColor& color);
    FontStyles style() const;
    void setStyle(FontStyles style);
    int charset() const;
    void setCharset(int charset);

    // All of it as one description.
    TFont description() const;

private:
    QFont ownFont() const;
    void assign(const QFont& font);

    QWidget& control_;
};

// Gives root and every control under it that carries the property "fontHeight" (a font height in
// pixels, as descriptions give it) a font of exactly that pixel size. A point size would follow the
// screen's logical density, which the fixed positions and the picture do not follow.
void applyFontHeights(QWidget& root);

}  // namespace maaref
