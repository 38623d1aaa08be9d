// SPDX-License-Identifier: GPL-3.0-or-later
// A transparent one-line text label that can size itself to its text.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

namespace maaref {

// Only the text is drawn, in the font and the palette's window-text colour, never wrapped; an
// ampersand shows as itself. The text is aligned and read by the layout direction: right to left
// it stands at the right edge, otherwise at the left.
//
// With autoSize (the default) the label takes exactly the size of its text when it is first shown
// and whenever its text, font or layout direction changes. Right to left it keeps the right edge of
// the rectangle it was placed at and grows or shrinks to the left; otherwise it keeps the left edge.
class TLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)

public:
    explicit TLabel(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool autoSize);

    QSize sizeHint() const override;

signals:
    // A left-button press released over the label.
    void clicked();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSize textSize() const;
    void adjustBounds();

    QString text_;
    bool autoSize_ = true;
    bool leftPressed_ = false;
    // The rectangle the label was placed at, from which it grows; and the one it last gave itself,
    // to tell its own resizing from a move or resize by its owner.
    QRect placed_;
    QRect adjusted_;
};

}  // namespace maaref
