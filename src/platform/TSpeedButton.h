// SPDX-License-Identifier: GPL-3.0-or-later
// A flat push button with a picture (glyph) beside its caption, drawn over what lies beneath.
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QImage;

namespace maaref {

// At rest only the glyph and the caption are drawn; under the pointer a one-pixel raised edge
// appears; held down with the left button and the pointer over it, a sunken edge, with glyph and
// caption moved one pixel right and down. It fires clicked() when the left button pressed on it is
// released over it, and never stays down. It does not take the keyboard focus.
//
// Glyph, a gap of 4 pixels and the caption are centred together as one group; left to right the
// glyph stands left of the caption, right to left it stands right of it. The glyph's bottom-left
// pixel gives its transparent colour: every pixel of exactly that colour is left undrawn. The
// caption is one line in the button's font and the palette's window-text colour.
class TSpeedButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QPixmap glyph READ glyph WRITE setGlyph)

public:
    explicit TSpeedButton(QWidget* parent = nullptr);

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    // The picture as given; it is drawn without its transparent colour.
    const QPixmap& glyph() const { return glyph_; }
    void setGlyph(const QPixmap& glyph);
    void setGlyph(const QImage& glyph);

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Edge { None, Raised, Sunken };
    Edge edge() const;
    void setPointerOver(bool over);

    QString caption_;
    QPixmap glyph_;
    QPixmap drawnGlyph_;
    bool pointerOver_ = false;
    bool leftHeld_ = false;  // the left button went down on the button and is not yet released
};

}  // namespace maaref
