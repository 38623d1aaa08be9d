// The font dialog component: its font is the starting choice and, once confirmed, the result.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>

namespace maaref {

class TFontDialog : public QObject {
    Q_OBJECT
public:
    explicit TFontDialog(QObject* owner = nullptr);

    QFont font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }

    // Runs the dialog modally; true when the user confirmed a font.
    bool Execute();

private:
    QFont font_;
    QColor color_;
};

}  // namespace maaref
