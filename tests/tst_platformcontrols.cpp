// SPDX-License-Identifier: GPL-3.0-or-later
// The non-windowed controls, driven by real mouse events and checked on their rendered pixels.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>

#include "LayoutDirection.h"
#include "TImage.h"
#include "TLabel.h"
#include "TShape.h"
#include "TSpeedButton.h"

using namespace maaref;

namespace {

// When main is given exactly this one argument it prints "rtl" or "ltr" from
// windowLayoutDirection() and exits without running any test; windowLayoutDirectionFollowsLocale
// starts this same program with it.
const QString kProbeArgument = QStringLiteral("--print-window-layout-direction");

// A picture with a different colour in nearly every pixel, so a fill, a shift or a stretch shows.
QImage patternPicture(QSize size) {
    // Each channel is kept to 20..219 by "% 200 + 20", so no pixel can equal black, pure white or
    // any of the palette colours below, which all have a 0x00 or 0xff channel. The three channels
    // repeat with different periods, so neighbouring pixels differ: for example, pixel (3, 2) is
    // (41, 42, 45) and pixel (4, 2) is (48, 42, 50).
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 200 + 20, (y * 11) % 200 + 20, ((x + y) * 5) % 200 + 20));
    return image;
}

// The tests expect glyph pixels of exactly this colour, the one at the glyph's bottom-left corner,
// to let the background through.
constexpr QRgb kGlyphWhite = 0xffffffff;
constexpr QRgb kGlyphRed = 0xffff0000;
// Differs from kGlyphWhite only in the red channel (0xfe), so the tests expect it to be drawn like
// any other glyph colour.
constexpr QRgb kGlyphNearWhite = 0xfffeffff;
// Set as the button's WindowText, Light and Dark colours; speedButtonLooks expects a raised edge
// to be Light on top and left and Dark on bottom and right, and a sunken edge the other way round.
constexpr QRgb kCaptionBlue = 0xff0000ff;
constexpr QRgb kLight = 0xffffff00;
constexpr QRgb kDark = 0xff800080;

// 16 x 16, white around a red square; a white pixel inside the square and a near-white one above it.
QImage glyphPicture() {
    // The red square covers columns and rows 3..12. That leaves a three-pixel white margin, so the
    // leftmost drawn glyph pixel sits 3 pixels in from the glyph rectangle, which is what
    // speedButtonGlyphSide checks.
    QImage glyph(16, 16, QImage::Format_RGB32);
    glyph.fill(kGlyphWhite);
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x) glyph.setPixel(x, y, kGlyphRed);
    // (8, 8) is inside the red square and (5, 1) is in the white margin above it.
    glyph.setPixel(8, 8, kGlyphWhite);
    glyph.setPixel(5, 1, kGlyphNearWhite);
    return glyph;
}

QImage grabRect(QWidget& window, const QRect& rect) {
    // Converted to RGB32 so pixel() values compare directly with the QRgb constants and with the
    // RGB32 picture.
    return window.grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
}

// A borderless window of controls over a patterned background picture, as the main window is.
struct Scene {
    // The window is declared first, so it exists before the TImage is parented to it, and it
    // deletes that child when the Scene is destroyed.
    QWidget window;
    TImage* background = new TImage(&window);
    QImage picture = patternPicture({260, 90});

    // The TImage covers the whole window at the picture's own size. Wherever no control draws,
    // each window pixel then equals the picture pixel at the same coordinates, and changedPixels
    // relies on this.
    Scene() {
        window.resize(picture.size());
        background->setGeometry(window.rect());
        background->setPicture(picture);
    }
    void show() {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Window pixels in rect that differ from the background picture, in window coordinates.
    QList<QPoint> changedPixels(const QRect& rect) {
        // The grab is relative to rect, so shot pixel (x, y) is compared with picture pixel
        // (rect.x() + x, rect.y() + y). An empty result means nothing was drawn over the
        // background there.
        const QImage shot = grabRect(window, rect);
        QList<QPoint> changed;
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x)
                if (shot.pixel(x, y) != picture.pixel(rect.x() + x, rect.y() + y))
                    changed.append(rect.topLeft() + QPoint(x, y));
        return changed;
    }
};

struct ButtonScene : Scene {
    // The button spans x 20..116 and y 30..57 in the window, so every edge and glyph check below
    // reads pixels of the background picture around it.
    TSpeedButton* button = new TSpeedButton(&window);

    ButtonScene() {
        button->setGeometry(20, 30, 97, 28);
        button->setCaption(QStringLiteral("Next"));
        button->setGlyph(glyphPicture());
        QPalette palette = button->palette();
        palette.setColor(QPalette::WindowText, kCaptionBlue);
        palette.setColor(QPalette::Light, kLight);
        palette.setColor(QPalette::Dark, kDark);
        button->setPalette(palette);
    }
    // Where glyph and caption stand at rest, in window coordinates: centred together as one
    // group inside the button less one pixel each side, 4 pixels apart.
    QRect glyphRect() const {
        // The group is 16 + 4 + captionWidth wide inside 95 pixels (97 less one per side). For
        // example, with captionWidth 30 the group is 50 wide and groupLeft is 1 + 45 / 2 = 23.
        // Left to right, the glyph is then at x 23 and the caption at 43; right to left, the
        // caption is at 23 and the glyph at 23 + 30 + 4 = 57. The glyph's y is 1 + 5 = 6 inside
        // the 26 inner rows.
        const QFontMetrics metrics(button->font());
        const int captionWidth = metrics.horizontalAdvance(button->caption());
        const int groupLeft = 1 + (95 - (16 + 4 + captionWidth)) / 2;
        const int x = button->layoutDirection() == Qt::RightToLeft ? groupLeft + captionWidth + 4 : groupLeft;
        return QRect(button->pos() + QPoint(x, 1 + (26 - 16) / 2), QSize(16, 16));
    }
    QRect captionRect() const {
        // Uses the same group arithmetic as glyphRect, with the caption centred vertically on the
        // font's height instead of the glyph's 16 pixels.
        const QFontMetrics metrics(button->font());
        const int captionWidth = metrics.horizontalAdvance(button->caption());
        const int groupLeft = 1 + (95 - (16 + 4 + captionWidth)) / 2;
        const int x = button->layoutDirection() == Qt::RightToLeft ? groupLeft : groupLeft + 20;
        return QRect(button->pos() + QPoint(x, 1 + (26 - metrics.height()) / 2),
                     QSize(captionWidth, metrics.height()));
    }
    // This point is in button coordinates; callers add button->pos() to get window coordinates.
    QPoint centre() const { return button->rect().center(); }
};

}  // namespace

class PlatformControlsTest : public QObject {
    Q_OBJECT

private slots:
    void imageDrawnOnceAtItsOwnSize();

    void speedButtonClickRules_data();
    void speedButtonClickRules();
    void speedButtonDoubleClickClicksTwice();
    void speedButtonLooks_data();
    void speedButtonLooks();
    void speedButtonAtRestDrawsOnlyGlyphAndCaption();
    void speedButtonGlyphSide_data();
    void speedButtonGlyphSide();

    void shapePresses_data();
    void shapePresses();
    void shapeDoubleClickRaisesTwoEvents();
    void shapeActsAtPressNotAtRelease();
    void shapePaintsNothing();

    void labelAutoSize_data();
    void labelAutoSize();
    void labelClick_data();
    void labelClick();

    void windowLayoutDirectionFollowsLocale_data();
    void windowLayoutDirectionFollowsLocale();
};

// A 30 x 20 picture in a 60 x 40 TImage over a black window. The picture must be drawn once at its
// top-left, neither stretched nor tiled, with black everywhere else. The pattern can never be
// black, so any stretch or repeat is caught.
void PlatformControlsTest::imageDrawnOnceAtItsOwnSize() {
    QWidget window;
    window.resize(80, 60);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::black);
    window.setPalette(palette);
    auto* image = new TImage(&window);
    image->setGeometry(10, 5, 60, 40);
    const QImage picture = patternPicture({30, 20});
    image->setPicture(picture);

    // The grab covers only the TImage's geometry, so shot coordinates are relative to the image's
    // top-left.
    const QImage shot = grabRect(window, image->geometry());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const QRgb expected = x < 30 && y < 20 ? picture.pixel(x, y) : qRgb(0, 0, 0);
            QCOMPARE(shot.pixel(x, y), expected);
        }
}

void PlatformControlsTest::speedButtonClickRules_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");

    // Each press is at the button's centre. The button is 97 x 28, so (96, 27) is its last pixel
    // and (97, 14) is the first pixel to its right.
    QTest::newRow("left, released over") << Qt::LeftButton << QPoint(48, 14) << 1;
    QTest::newRow("left, released on the last pixel") << Qt::LeftButton << QPoint(96, 27) << 1;
    QTest::newRow("left, released one pixel off") << Qt::LeftButton << QPoint(97, 14) << 0;
    QTest::newRow("left, released far off") << Qt::LeftButton << QPoint(200, -20) << 0;
    QTest::newRow("right button") << Qt::RightButton << QPoint(48, 14) << 0;
    QTest::newRow("middle button") << Qt::MiddleButton << QPoint(48, 14) << 0;
}

void PlatformControlsTest::speedButtonClickRules() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);

    ButtonScene scene;
    scene.show();
    QSignalSpy clicked(scene.button, &TSpeedButton::clicked);
    QWindow* window = scene.window.windowHandle();
    const QPoint origin = scene.button->pos();

    // The pointer is moved onto the button before the press, and moved again before the release,
    // so the button sees enter and leave like a real mouse. Points are the button-local point plus
    // the button's position in the window.
    QTest::mouseMove(window, origin + scene.centre());
    QTest::mousePress(window, button, {}, origin + scene.centre());
    QTest::mouseMove(window, origin + releaseAt);
    QTest::mouseRelease(window, button, {}, origin + releaseAt);
    QCOMPARE(clicked.count(), clicks);
}

void PlatformControlsTest::speedButtonDoubleClickClicksTwice() {
    ButtonScene scene;
    scene.show();
    QSignalSpy clicked(scene.button, &TSpeedButton::clicked);
    const QPoint at = scene.button->pos() + scene.centre();
    QTest::mouseMove(scene.window.windowHandle(), at);
    // mouseDClick sends press, release, double-click and release; the expected count of 2 means
    // the double-click press counts as a second click.
    QTest::mouseDClick(scene.window.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(clicked.count(), 2);
}

enum class ButtonAction { None, PointerOver, HeldOver, HeldOff, ReleasedOver, ReleasedOff, RightHeldOver };
enum class Edge { None, Raised, Sunken };
// The enums must be registered as metatypes before QTest can store them in data columns.
Q_DECLARE_METATYPE(ButtonAction)
Q_DECLARE_METATYPE(Edge)

void PlatformControlsTest::speedButtonLooks_data() {
    QTest::addColumn<ButtonAction>("action");
    QTest::addColumn<Edge>("edge");

    QTest::newRow("at rest") << ButtonAction::None << Edge::None;
    QTest::newRow("pointer over") << ButtonAction::PointerOver << Edge::Raised;
    QTest::newRow("held, pointer over") << ButtonAction::HeldOver << Edge::Sunken;
    QTest::newRow("held, pointer off") << ButtonAction::HeldOff << Edge::Raised;
    QTest::newRow("released over: does not stay down") << ButtonAction::ReleasedOver << Edge::Raised;
    QTest::newRow("released off") << ButtonAction::ReleasedOff << Edge::None;
    QTest::newRow("right button held, pointer over") << ButtonAction::RightHeldOver << Edge::Raised;
}

void PlatformControlsTest::speedButtonLooks() {
    QFETCH(ButtonAction, action);
    QFETCH(Edge, edge);

    ButtonScene scene;
    scene.show();
    QWindow* window = scene.window.windowHandle();
    const QPoint over = scene.button->pos() + scene.centre();
    const QPoint off(230, 80);
    // The None case leaves the pointer at (230, 80), outside the button, so the button is fully at
    // rest.
    QTest::mouseMove(window, action == ButtonAction::None ? off : over);
    // The left button is pressed only for the Held and Released actions. PointerOver only hovers,
    // and RightHeldOver presses the right button further down, after the pointer is already over.
    if (action != ButtonAction::None && action != ButtonAction::PointerOver &&
        action != ButtonAction::RightHeldOver)
        QTest::mousePress(window, Qt::LeftButton, {}, over);
    if (action == ButtonAction::HeldOff || action == ButtonAction::ReleasedOff)
        QTest::mouseMove(window, off);
    if (action == ButtonAction::ReleasedOver)
        QTest::mouseRelease(window, Qt::LeftButton, {}, over);
    if (action == ButtonAction::ReleasedOff)
        QTest::mouseRelease(window, Qt::LeftButton, {}, off);
    if (action == ButtonAction::RightHeldOver)
        QTest::mousePress(window, Qt::RightButton, {}, over);

    // QRect right() and bottom() are inclusive: here they are 116 and 57. The top and left loops
    // stop one short, so the top-right and bottom-left corners are checked only by the right and
    // bottom loops. A raised button therefore has those two corners dark.
    const QRect r = scene.button->geometry();
    const QImage shot = grabRect(scene.window, scene.window.rect());
    auto background = [&](int x, int y) { return scene.picture.pixel(x, y); };
    for (int x = r.left(); x < r.right(); ++x) {
        const QRgb top = edge == Edge::None ? background(x, r.top()) : edge == Edge::Raised ? kLight : kDark;
        QCOMPARE(shot.pixel(x, r.top()), top);
    }
    for (int y = r.top(); y < r.bottom(); ++y) {
        const QRgb left = edge == Edge::None     ? background(r.left(), y)
                          : edge == Edge::Raised ? kLight
                                                 : kDark;
        QCOMPARE(shot.pixel(r.left(), y), left);
    }
    for (int x = r.left(); x <= r.right(); ++x) {
        const QRgb bottom = edge == Edge::None     ? background(x, r.bottom())
                            : edge == Edge::Raised ? kDark
                                                   : kLight;
        QCOMPARE(shot.pixel(x, r.bottom()), bottom);
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb right = edge == Edge::None     ? background(r.right(), y)
                           : edge == Edge::Raised ? kDark
                                                  : kLight;
        QCOMPARE(shot.pixel(r.right(), y), right);
    }

    // Nothing is filled inside the edge; the glyph moves one pixel right and down while sunken.
    const QRect glyph = scene.glyphRect().translated(edge == Edge::Sunken ? QPoint(1, 1) : QPoint());
    // Two pixels in from each corner the background must still show, so the inner area is not
    // filled.
    QCOMPARE(shot.pixel(r.left() + 2, r.top() + 2), background(r.left() + 2, r.top() + 2));
    QCOMPARE(shot.pixel(r.right() - 2, r.bottom() - 2), background(r.right() - 2, r.bottom() - 2));
    const QImage source = glyphPicture();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QPoint at = glyph.topLeft() + QPoint(x, y);
            // White glyph pixels must show the background beneath them; every other glyph pixel
            // must appear unchanged.
            const QRgb expected =
                source.pixel(x, y) == kGlyphWhite ? background(at.x(), at.y()) : source.pixel(x, y);
            QCOMPARE(shot.pixel(at), expected);
        }
    // The held buttons are released off the button after the pixels are read, so the test does not
    // end with a button still down.
    if (action == ButtonAction::HeldOver || action == ButtonAction::HeldOff)
        QTest::mouseRelease(window, Qt::LeftButton, {}, off);
    if (action == ButtonAction::RightHeldOver)
        QTest::mouseRelease(window, Qt::RightButton, {}, off);
}

void PlatformControlsTest::speedButtonAtRestDrawsOnlyGlyphAndCaption() {
    ButtonScene scene;
    scene.show();
    const QRect glyph = scene.glyphRect();
    const QRect caption = scene.captionRect();
    // Every changed pixel must fall inside the expected glyph or caption rectangle. captionDrawn
    // makes sure the caption itself was drawn and not just the glyph.
    const QList<QPoint> changed = scene.changedPixels(scene.button->geometry());
    QVERIFY(!changed.isEmpty());
    bool captionDrawn = false;
    for (const QPoint& p : changed) {
        QVERIFY2(glyph.contains(p) || caption.contains(p),
                 qPrintable(QStringLiteral("pixel (%1, %2) changed").arg(p.x()).arg(p.y())));
        captionDrawn = captionDrawn || caption.contains(p);
    }
    QVERIFY(captionDrawn);

    // Exactly the bottom-left colour is left out: a white pixel inside the square shows the
    // background, a near-white one is drawn.
    const QImage shot = grabRect(scene.window, scene.window.rect());
    // (8, 8) is the white pixel inside the red square, so it must show the background picture; (5,
    // 1) is the near-white pixel, which must be drawn as is.
    const QPoint inside = glyph.topLeft() + QPoint(8, 8);
    QCOMPARE(shot.pixel(inside), scene.picture.pixel(inside));
    QCOMPARE(shot.pixel(glyph.topLeft() + QPoint(5, 1)), kGlyphNearWhite);
}

void PlatformControlsTest::speedButtonGlyphSide_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right: glyph left of caption") << Qt::LeftToRight;
    QTest::newRow("right to left: glyph right of caption") << Qt::RightToLeft;
}

void PlatformControlsTest::speedButtonGlyphSide() {
    QFETCH(Qt::LayoutDirection, direction);

    ButtonScene scene;
    scene.window.setLayoutDirection(direction);
    scene.show();
    QCOMPARE(scene.button->layoutDirection(), direction);
    // Red and near-white pixels belong to the glyph, every other changed pixel to the caption.
    const QImage shot = grabRect(scene.window, scene.window.rect());
    // Blue caption pixels, and any blended caption pixels, fall into the else branch; only pure
    // red and near-white are taken as glyph. If no glyph pixel were found, glyphLeft would stay
    // INT_MAX and the comparison below would fail.
    int glyphLeft = INT_MAX, glyphRight = INT_MIN, captionLeft = INT_MAX, captionRight = INT_MIN;
    for (const QPoint& p : scene.changedPixels(scene.button->geometry())) {
        if (shot.pixel(p) == kGlyphRed || shot.pixel(p) == kGlyphNearWhite) {
            glyphLeft = std::min(glyphLeft, p.x());
            glyphRight = std::max(glyphRight, p.x());
        } else {
            captionLeft = std::min(captionLeft, p.x());
            captionRight = std::max(captionRight, p.x());
        }
    }
    // The glyph's first three columns are white and show the background, so its leftmost drawn
    // pixel is 3 to the right of glyphRect().left().
    QCOMPARE(glyphLeft, scene.glyphRect().left() + 3);
    if (direction == Qt::LeftToRight)
        QVERIFY(glyphRight < captionLeft);
    else
        QVERIFY(captionRight < glyphLeft);
}

void PlatformControlsTest::shapePresses_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("at");  // inside the shape's 17 x 17 rectangle at (40, 20)
    QTest::addColumn<bool>("raised");

    // The shape is 17 x 17, so (0, 0) and (16, 16) are its corner pixels, and (17, 8) and (8, -1)
    // lie one pixel outside it. The back and forward buttons are expected to raise nothing.
    QTest::newRow("left") << Qt::LeftButton << QPoint(8, 8) << true;
    QTest::newRow("right") << Qt::RightButton << QPoint(8, 8) << true;
    QTest::newRow("middle") << Qt::MiddleButton << QPoint(8, 8) << true;
    QTest::newRow("back") << Qt::BackButton << QPoint(8, 8) << false;
    QTest::newRow("forward") << Qt::ForwardButton << QPoint(8, 8) << false;
    QTest::newRow("left, top-left pixel") << Qt::LeftButton << QPoint(0, 0) << true;
    QTest::newRow("left, bottom-right pixel") << Qt::LeftButton << QPoint(16, 16) << true;
    QTest::newRow("left, one pixel right of it") << Qt::LeftButton << QPoint(17, 8) << false;
    QTest::newRow("right, one pixel above it") << Qt::RightButton << QPoint(8, -1) << false;
}

void PlatformControlsTest::shapePresses() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, at);
    QFETCH(bool, raised);

    Scene scene;
    auto* shape = new TShape(&scene.window);
    shape->setGeometry(40, 20, 17, 17);
    scene.show();
    QSignalSpy mouseDown(shape, &TShape::mouseDown);

    // Shift is held on both the press and the release. The signal must carry the button, the
    // modifiers and the press point in the shape's own coordinates, not the window's.
    QTest::mousePress(scene.window.windowHandle(), button, Qt::ShiftModifier, shape->pos() + at);
    QTest::mouseRelease(scene.window.windowHandle(), button, Qt::ShiftModifier, shape->pos() + at);
    QCOMPARE(mouseDown.count(), raised ? 1 : 0);
    if (raised) {
        const QList<QVariant> arguments = mouseDown.takeFirst();
        QCOMPARE(arguments.at(0).value<Qt::MouseButton>(), button);
        QCOMPARE(arguments.at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
        QCOMPARE(arguments.at(2).toPoint(), at);
    }
}

void PlatformControlsTest::shapeDoubleClickRaisesTwoEvents() {
    Scene scene;
    auto* shape = new TShape(&scene.window);
    shape->setGeometry(40, 20, 17, 17);
    scene.show();
    QSignalSpy mouseDown(shape, &TShape::mouseDown);
    // Both the first press and the double-click press must raise mouseDown.
    QTest::mouseDClick(scene.window.windowHandle(), Qt::LeftButton, {}, shape->pos() + QPoint(8, 8));
    QCOMPARE(mouseDown.count(), 2);
}

void PlatformControlsTest::shapeActsAtPressNotAtRelease() {
    Scene scene;
    auto* shape = new TShape(&scene.window);
    shape->setGeometry(40, 20, 17, 17);
    scene.show();
    QSignalSpy mouseDown(shape, &TShape::mouseDown);
    QWindow* window = scene.window.windowHandle();

    // The signal has already fired on the press itself; releasing far outside the shape must not
    // add a second one.
    QTest::mousePress(window, Qt::LeftButton, {}, shape->pos() + QPoint(8, 8));
    QCOMPARE(mouseDown.count(), 1);
    QTest::mouseMove(window, QPoint(200, 70));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(200, 70));
    QCOMPARE(mouseDown.count(), 1);
}

void PlatformControlsTest::shapePaintsNothing() {
    Scene scene;
    auto* shape = new TShape(&scene.window);
    shape->setGeometry(40, 20, 17, 17);
    scene.show();
    // Neither hovering nor pressing may change any pixel of the shape's rectangle: the background
    // picture shows through unchanged.
    QTest::mouseMove(scene.window.windowHandle(), shape->geometry().center());
    QVERIFY(scene.changedPixels(shape->geometry()).isEmpty());
    QTest::mousePress(scene.window.windowHandle(), Qt::LeftButton, {}, shape->geometry().center());
    QVERIFY(scene.changedPixels(shape->geometry()).isEmpty());
}

enum class LabelStep { SetText, SetBiggerFont, MakeRightToLeft, PlaceAt200 };
Q_DECLARE_METATYPE(LabelStep)

void PlatformControlsTest::labelAutoSize_data() {
    // The window's direction is set before the label is placed. keptEdge is the exclusive right
    // edge for right to left and the left edge for left to right: 100 + 40 = 140, or 240 after
    // PlaceAt200.
    QTest::addColumn<Qt::LayoutDirection>("direction");  // of the window when the label is placed
    QTest::addColumn<QList<LabelStep>>("steps");
    QTest::addColumn<int>("keptEdge");  // right edge (exclusive) right to left, else left edge

    // The label is placed at x 100..139 with the text "Mm".
    const QList<LabelStep> text{LabelStep::SetText};
    QTest::newRow("right to left, longer text") << Qt::RightToLeft << text << 140;
    QTest::newRow("left to right, longer text") << Qt::LeftToRight << text << 100;
    QTest::newRow("right to left, bigger font")
        << Qt::RightToLeft << QList<LabelStep>{LabelStep::SetBiggerFont} << 140;
    QTest::newRow("left to right, bigger font")
        << Qt::LeftToRight << QList<LabelStep>{LabelStep::SetBiggerFont} << 100;
    // Loading may set the text before the window turns right to left: the placed right edge counts.
    QTest::newRow("text, then right to left")
        << Qt::LeftToRight << QList<LabelStep>{LabelStep::SetText, LabelStep::MakeRightToLeft} << 140;
    QTest::newRow("placed anew, then text")
        << Qt::RightToLeft << QList<LabelStep>{LabelStep::PlaceAt200, LabelStep::SetText} << 240;
}

void PlatformControlsTest::labelAutoSize() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QList<LabelStep>, steps);
    QFETCH(int, keptEdge);

    QWidget window;
    window.resize(300, 60);
    window.setLayoutDirection(direction);
    auto* label = new TLabel(&window);
    // The label is placed and given its first text before the window is shown, so its auto-sizing
    // must keep the edge that was placed.
    label->setGeometry(100, 10, 40, 19);
    label->setText(QStringLiteral("Mm"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    for (const LabelStep step : steps) {
        switch (step) {
            case LabelStep::SetText:
                label->setText(QStringLiteral("Mm, a longer text & more"));
                break;
            case LabelStep::SetBiggerFont: {
                QFont font = label->font();
                // QFontInfo reports the pixel size actually in use even when the font was set in
                // points, so doubling it always gives a larger font.
                font.setPixelSize(QFontInfo(font).pixelSize() * 2);
                label->setFont(font);
                break;
            }
            case LabelStep::MakeRightToLeft:
                window.setLayoutDirection(Qt::RightToLeft);
                break;
            case LabelStep::PlaceAt200:
                label->setGeometry(200, 10, 40, 19);
                break;
        }
    }

    // These metrics are taken from the label's current font, so the bigger-font cases compare
    // against the doubled size. The width check proves the label actually grew past its placed 40
    // pixels.
    const QFontMetrics metrics(label->font());
    const QSize textSize(metrics.horizontalAdvance(label->text()), metrics.height());
    QCOMPARE(label->size(), textSize);
    QVERIFY(textSize.width() > 40);
    if (label->layoutDirection() == Qt::RightToLeft)
        QCOMPARE(label->x() + label->width(), keptEdge);
    else
        QCOMPARE(label->x(), keptEdge);
    QCOMPARE(label->y(), 10);

    // And it shrinks back towards the same edge.
    label->setText(QStringLiteral("M"));
    if (label->layoutDirection() == Qt::RightToLeft)
        QCOMPARE(label->x() + label->width(), keptEdge);
    else
        QCOMPARE(label->x(), keptEdge);
    QCOMPARE(label->width(), metrics.horizontalAdvance(QStringLiteral("M")));
}

void PlatformControlsTest::labelClick_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt");
    QTest::addColumn<int>("clicks");

    // Each press is at (2, 2) inside the 40 x 19 label; (-5, 2) releases five pixels to the left
    // of it.
    QTest::newRow("left, released over") << Qt::LeftButton << QPoint(2, 2) << 1;
    QTest::newRow("left, released off") << Qt::LeftButton << QPoint(-5, 2) << 0;
    QTest::newRow("right") << Qt::RightButton << QPoint(2, 2) << 0;
}

void PlatformControlsTest::labelClick() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);

    QWidget window;
    window.resize(200, 60);
    auto* label = new TLabel(&window);
    label->setGeometry(50, 10, 40, 19);
    label->setText(QStringLiteral("www.example.org"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(label, &TLabel::clicked);

    QTest::mousePress(window.windowHandle(), button, {}, label->pos() + QPoint(2, 2));
    QTest::mouseMove(window.windowHandle(), label->pos() + releaseAt);
    QTest::mouseRelease(window.windowHandle(), button, {}, label->pos() + releaseAt);
    QCOMPARE(clicked.count(), clicks);
}

void PlatformControlsTest::windowLayoutDirectionFollowsLocale_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("direction");

    // The probe's stdout is compared exactly with "rtl" or "ltr". The last three rows expect
    // LC_ALL and LC_MESSAGES to outweigh LANG, and LC_NUMERIC alone to have no effect.
    QTest::newRow("Persian") << QStringList{"LANG=fa_IR.UTF-8"} << "rtl";
    QTest::newRow("Arabic") << QStringList{"LANG=ar_EG.UTF-8"} << "rtl";
    QTest::newRow("Hebrew") << QStringList{"LANG=he_IL.UTF-8"} << "rtl";
    QTest::newRow("C") << QStringList{"LANG=C.UTF-8"} << "ltr";
    QTest::newRow("English") << QStringList{"LANG=en_US.UTF-8"} << "ltr";
    QTest::newRow("nothing set") << QStringList{} << "ltr";
    QTest::newRow("LC_ALL beats LANG") << QStringList{"LANG=fa_IR.UTF-8", "LC_ALL=en_US.UTF-8"} << "ltr";
    QTest::newRow("LC_MESSAGES beats LANG")
        << QStringList{"LANG=C.UTF-8", "LC_MESSAGES=fa_IR.UTF-8"} << "rtl";
    QTest::newRow("number format alone does not count")
        << QStringList{"LANG=en_US.UTF-8", "LC_NUMERIC=fa_IR.UTF-8"} << "ltr";
}

// The system locale is read once per process, so each case asks a fresh copy of this program.
void PlatformControlsTest::windowLayoutDirectionFollowsLocale() {
    QFETCH(QStringList, environment);
    QFETCH(QString, direction);

    // A default-constructed QProcessEnvironment is empty, so the probe sees only the variables set
    // here. No locale setting from the test's own environment can leak in, which is what gives the
    // "nothing set" row its meaning.
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // section splits at the first '=': the name is what comes before it, and the value is
    // everything after it.
    for (const QString& entry : environment) env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationFilePath(), {kProbeArgument});
    // waitForFinished returns false if the probe fails to start or has not finished within its
    // default timeout.
    QVERIFY(probe.waitForFinished());
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromLatin1(probe.readAllStandardOutput()), direction);
}

int main(int argc, char** argv) {
    // The probe check runs before any QApplication exists. The text is written with no newline, so
    // its output is exactly "rtl" or "ltr".
    if (argc == 2 && QString::fromLocal8Bit(argv[1]) == kProbeArgument) {
        std::fputs(windowLayoutDirection() == Qt::RightToLeft ? "rtl" : "ltr", stdout);
        return 0;
    }
    QApplication app(argc, argv);
    PlatformControlsTest test;
    // The test object is run only when the program was not started as a probe.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platformcontrols.moc"
