// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlFont.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace maaref {
namespace {

// Names of the dynamic properties kept on widgets: the character set is written by `setCharset`,
// and the height is read by `applyFontHeights`.
constexpr char kCharsetProperty[] = "fontCharset";
constexpr char kHeightProperty[] = "fontHeight";

// Text boxes draw their text in the palette's text colour, other controls in the window-text one.
QPalette::ColorRole textRole(const QWidget& control) {
    // Scroll areas (text boxes) and line edits take the Text role; every other control takes
    // WindowText.
    return qobject_cast<const QAbstractScrollArea*>(&control) || qobject_cast<const QLineEdit*>(&control)
               ? QPalette::Text
               : QPalette::WindowText;
}

}  // namespace

QString ControlFont::name() const {
    return control_.font().family();
}

void ControlFont::setName(const QString& name) {
    QFont font = ownFont();
    font.setFamily(name);
    assign(font);
}

// A font set in pixels gives the negated pixel size, so 16 px gives -16. A font set in points is
// rounded to whole points and converted at the screen's resolution.
int ControlFont::height() const {
    const QFont font = control_.font();
    if (font.pixelSize() > 0)
        return -font.pixelSize();
    return fontHeightFromSize(qRound(font.pointSizeF()), screenPixelsPerInch());
}

void ControlFont::setHeight(int height) {
    QFont font = ownFont();
    font.setPixelSize(fontPixelSize(height));
    assign(font);
}

int ControlFont::size() const {
    return fontSizeFromHeight(height(), screenPixelsPerInch());
}

void ControlFont::setSize(int size) {
    QFont font = ownFont();
    // The size is turned into a height and then into pixels, so the font is always stored in
    // pixels.
    font.setPixelSize(fontPixelSize(fontHeightFromSize(size, screenPixelsPerInch())));
    assign(font);
}

TColor ControlFont::color() const {
    return TColor::fromRgb(control_.palette().color(textRole(control_)));
}

void ControlFont::setColor(const TColor& color) {
    const QColor rgb = color.toQColor();
    QPalette palette = control_.palette();
    // Both roles are set, so `color` reads the colour back whichever role the control uses.
    palette.setColor(QPalette::Text, rgb);
    palette.setColor(QPalette::WindowText, rgb);
    control_.setPalette(palette);
    // Reassigns the control's font, so the font and the inherited character set become the
    // control's own as well.
    assign(ownFont());
}

FontStyles ControlFont::style() const {
    const QFont font = control_.font();
    FontStyles style;
    // Any weight above Normal counts as bold, so DemiBold reads as bold. `setStyle` only ever
    // writes Bold or Normal.
    style.setFlag(FontStyle::Bold, font.weight() > QFont::Normal);
    style.setFlag(FontStyle::Italic, font.italic());
    style.setFlag(FontStyle::Underline, font.underline());
    style.setFlag(FontStyle::StrikeOut, font.strikeOut());
    return style;
}

void ControlFont::setStyle(FontStyles style) {
    QFont font = ownFont();
    font.setWeight(style.testFlag(FontStyle::Bold) ? QFont::Bold : QFont::Normal);
    font.setItalic(style.testFlag(FontStyle::Italic));
    font.setUnderline(style.testFlag(FontStyle::Underline));
    font.setStrikeOut(style.testFlag(FontStyle::StrikeOut));
    assign(font);
}

int ControlFont::charset() const {
    // The first `fontCharset` property found, going from the control up through its parents.
    // DEFAULT_CHARSET is returned when none of them has one.
    for (const QWidget* widget = &control_; widget; widget = widget->parentWidget()) {
        const QVariant value = widget->property(kCharsetProperty);
        if (value.isValid())
            return value.toInt();
    }
    return DEFAULT_CHARSET;
}

void ControlFont::setCharset(int charset) {
    control_.setProperty(kCharsetProperty, charset);
}

TFont ControlFont::description() const {
    TFont font;
    font.setName(name());
    font.setHeight(height());
    font.setColor(color());
    font.setStyle(style());
    font.setCharset(charset());
    return font;
}

QFont ControlFont::ownFont() const {
    QFont font = control_.font();
    // Marks every property as set on this control, so the font no longer follows its parent's
    // font.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

void ControlFont::assign(const QFont& font) {
    // The character set the control showed until now becomes its own, like the rest of the font.
    setCharset(charset());
    control_.setFont(font);
}

void applyFontHeights(QWidget& root) {
    // The root and all of its descendants; only those with a `fontHeight` property get a new
    // height.
    QList<QWidget*> controls = root.findChildren<QWidget*>();
    controls.prepend(&root);
    for (QWidget* control : controls) {
        const QVariant height = control->property(kHeightProperty);
        if (height.isValid())
            ControlFont(*control).setHeight(height.toInt());
    }
}

}  // namespace maaref
