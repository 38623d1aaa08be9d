// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the main window's background picture, the speed-button glyphs and the program icon.
//
// Usage: draw_artwork <output folder>
//
// Writes background.png, which regenerate.sh turns into the JPEG (Qt's writer always subsamples the
// colour planes), and the glyphs (SpeedButton<n>.bmp), MAINICON.ico and MAINICON.png in their final
// form. Every area is drawn at the window coordinates of the controls that lie over it, so a change
// of layout means a change of the coordinates below.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

// The picture's size in pixels; the ground and the frame cover exactly this area, and every
// coordinate below is in this space.
constexpr int kWidth = 865;
constexpr int kHeight = 682;
constexpr double kPi = std::numbers::pi;

// The colour of the search box, which the field drawn beneath it matches exactly.
const QColor kFieldCream(252, 245, 235);

// Our own palette for the artwork.
const QColor kParchment(242, 232, 206);
const QColor kColumnCream(249, 243, 228);
const QColor kPage(247, 240, 222);
const QColor kBoxBeige(248, 233, 202);  // a shade off the memos' 248, 231, 201
const QColor kListArea(242, 239, 220);
const QColor kSearchArea(238, 232, 200);
const QColor kGold(184, 144, 62);
const QColor kGoldDark(128, 92, 34);
const QColor kGoldLight(240, 212, 136);
const QColor kOliveGold(146, 128, 46);
const QColor kLabelGreen(34, 108, 46);

// ---------------------------------------------------------------------------------------------
// Noise and blur

// A hash rather than a random engine, so that a rebuild gives the same picture on every platform.
quint32 hash2(int x, int y, quint32 seed) {
    // Mixes the seed with both coordinates, each multiplied by a constant, then runs xor-shifts
    // and multiplications so neighbouring cells give unrelated bits; unsigned arithmetic wraps, so
    // overflow is defined.
    quint32 h = seed ^ (quint32(x) * 0x27d4eb2dU) ^ (quint32(y) * 0x165667b1U);
    h ^= h >> 15;
    h *= 0x85ebca6bU;
    h ^= h >> 13;
    h *= 0xc2b2ae35U;
    h ^= h >> 16;
    return h;
}

double unitHash(int x, int y, quint32 seed) {
    // Keeps the low 24 bits and divides by 2^24, giving a value in [0, 1) in steps of 2^-24, all
    // exact in a double.
    return (hash2(x, y, seed) & 0xffffffU) / double(0x1000000);
}

// Blends the hashed values at the four lattice corners around (x, y), easing the fractions by 3t²
// − 2t³ so the surface has no creases along lattice lines; floor keeps negative inputs in the
// right cell.
double valueNoise(double x, double y, quint32 seed) {
    const int xi = int(std::floor(x));
    const int yi = int(std::floor(y));
    const double fx = x - xi;
    const double fy = y - yi;
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = std::lerp(unitHash(xi, yi, seed), unitHash(xi + 1, yi, seed), sx);
    const double bottom = std::lerp(unitHash(xi, yi + 1, seed), unitHash(xi + 1, yi + 1, seed), sx);
    return std::lerp(top, bottom, sy);
}

// Fractal noise in [0, 1].
double fractalNoise(double x, double y, quint32 seed, int octaves) {
    // Each octave raises the frequency by 2.03 rather than 2, so successive lattices do not line
    // up, halves the weight and takes its own seed; dividing by the summed weights keeps the
    // result in [0, 1). With four octaves norm is 1 + 0.5 + 0.25 + 0.125 = 1.875. At least one
    // octave is needed, or norm stays 0.
    double sum = 0;
    double norm = 0;
    double amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x, y, seed + quint32(i) * 101U);
        norm += amplitude;
        amplitude *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / norm;
}

// Three passes of a box blur approximate a Gaussian; the image is premultiplied ARGB.
void blur(QImage& image, int radius) {
    // A radius below one leaves the image untouched.
    if (radius < 1) {
        return;
    }
    const int w = image.width();
    const int h = image.height();
    // One scratch line long enough for a row or a column, holding the four channels as ints so the
    // window sums have room.
    std::vector<std::array<int, 4>> line(std::max(w, h));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            // Maps position i along the current row or column to its pixel, so one loop body
            // serves both directions.
            auto px = [&](int i) -> QRgb& {
                const int x = horizontal ? i : o;
                const int y = horizontal ? o : i;
                return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
            };
            // The line is copied out first because the pixels are overwritten while the window
            // still needs their old values.
            for (int i = 0; i < inner; ++i) {
                const QRgb c = px(i);
                line[i] = {qAlpha(c), qRed(c), qGreen(c), qBlue(c)};
            }
            std::array<int, 4> sum{};
            const int span = 2 * radius + 1;
            // Primes the window for pixel 0: positions before the start clamp to the first pixel,
            // so the edge value repeats instead of fading to transparent. With radius 2 the span
            // is 5 and the sum holds three copies of pixel 0 plus pixels 1 and 2.
            for (int i = -radius; i <= radius; ++i) {
                const auto& c = line[std::clamp(i, 0, inner - 1)];
                for (int k = 0; k < 4; ++k) {
                    sum[k] += c[k];
                }
            }
            for (int i = 0; i < inner; ++i) {
                // Writes the window average, rounded down, then slides the window one step: the
                // pixel at i − radius leaves and the one at i + radius + 1 enters, both clamped at
                // the ends, so each pixel costs the same whatever the radius. Alpha sits in slot 0
                // of each entry.
                px(i) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
                const auto& out = line[std::clamp(i - radius, 0, inner - 1)];
                const auto& in = line[std::clamp(i + radius + 1, 0, inner - 1)];
                for (int k = 0; k < 4; ++k) {
                    sum[k] += in[k] - out[k];
                }
            }
        }
    };
    // Three horizontal and three vertical passes; because the image is premultiplied, averaging
    // the channels directly keeps colour from bleeding in from transparent pixels.
    for (int i = 0; i < 3; ++i) {
        pass(true);
        pass(false);
    }
}

// Paints `path`, given in window coordinates, as a soft shadow; the painter must be untransformed.
void softShadow(QPainter& p, const QPainterPath& path, QPointF offset, int radius, const QColor& colour) {
    // Three blur passes spread the shape by up to 3 × radius pixels, so the layer gets that margin
    // plus two and the blurred edge stays clear of the clamped ends. With radius 3 the margin is
    // 11.
    const int margin = 3 * radius + 2;
    const QRect area =
        path.boundingRect().translated(offset).toAlignedRect().adjusted(-margin, -margin, margin, margin);
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        // Shifts the path so that its offset position lands inside the layer; drawing the layer
        // back at the area's top left then puts the shadow at path + offset in window coordinates.
        lp.translate(offset - QPointF(area.topLeft()));
        lp.fillPath(path, colour);
    }
    blur(layer, radius);
    p.drawImage(area.topLeft(), layer);
}

// ---------------------------------------------------------------------------------------------
// Shapes and lettering

QPainterPath textPath(const QString& text, const QString& family, int pixelSize, bool bold = false) {
    // Lays the text out from the origin on its baseline, so most of the outline lies above y 0; no
    // hinting keeps the outline true to the design when it is scaled later.
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

// Scales `path` uniformly to fit `box` and centres it there.
QPainterPath fitted(const QPainterPath& path, const QRectF& box) {
    // The smaller ratio makes the path fill one dimension of the box and fit inside the other: a
    // 140 × 40 path in a 70 × 34 box gets min(0.5, 0.85) = 0.5. The path must have a non-zero
    // width and height.
    const QRectF b = path.boundingRect();
    const double scale = std::min(box.width() / b.width(), box.height() / b.height());
    QTransform t;
    // Read from the last step back: move the path's centre to the origin, scale it, then move it
    // to the box's centre.
    t.translate(box.center().x(), box.center().y());
    t.scale(scale, scale);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(path);
}

QPainterPath roundedRect(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// A pointed leaf from `base` towards `tip`, its width a fraction of its length.
QPainterPath leaf(QPointF base, QPointF tip, double width) {
    // n is d turned a quarter turn and scaled by width, so the control points sit width × length
    // off the axis on either side; a width of 0.3 on a 10-pixel leaf puts the first control point
    // 3 pixels out.
    const QPointF d = tip - base;
    const QPointF n(-d.y() * width, d.x() * width);
    QPainterPath path(base);
    // One curve runs up one side to the tip and the mirrored curve comes back to the base, giving
    // a closed, symmetric outline.
    path.cubicTo(base + d * 0.3 + n, tip - d * 0.25 + n * 0.6, tip);
    path.cubicTo(tip - d * 0.25 - n * 0.6, base + d * 0.3 - n, base);
    return path;
}

// A faint scrolling vine: a stem ending in a spiral, with leaves. Drawn in a 100 x 60 frame.
void drawVine(QPainter& p, const QTransform& place, const QColor& colour) {
    // Combines place with the painter's current transform, so the vine can sit inside an already
    // transformed painter; save and restore give the caller back its pen, brush and transform.
    p.save();
    p.setTransform(place, true);
    // The stem curls into itself: each curve ends nearer the spiral's centre, finishing at (64,
    // 43).
    QPainterPath stem(QPointF(0, 40));
    stem.cubicTo(18, 10, 52, 4, 70, 20);
    stem.cubicTo(84, 33, 76, 52, 62, 50);
    stem.cubicTo(52, 48, 52, 36, 61, 35);
    stem.cubicTo(66, 35, 68, 41, 64, 43);
    QPainterPath branch(QPointF(34, 12));
    branch.cubicTo(36, 2, 48, -4, 56, 2);
    branch.cubicTo(60, 6, 56, 11, 52, 8);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(stem);
    p.setPen(QPen(colour, 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(branch);
    // The leaves and the bud are filled without an outline, in the same colour as the strokes.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(leaf(QPointF(18, 22), QPointF(10, 6), 0.28));
    p.drawPath(leaf(QPointF(46, 10), QPointF(40, -4), 0.25));
    p.drawPath(leaf(QPointF(78, 34), QPointF(94, 40), 0.3));
    p.drawPath(leaf(QPointF(8, 30), QPointF(2, 50), 0.25));
    p.drawEllipse(QPointF(52, 8), 1.6, 1.6);
    p.restore();
}

QTransform placement(double x, double y, double scale, double angleDegrees, bool mirrored) {
    // Applied to a point in reverse order: mirror and scale in the vine's own frame, then rotate,
    // then move to (x, y); an angle of 180 turns the vine upside down and points it back to the
    // left.
    QTransform t;
    t.translate(x, y);
    t.rotate(angleDegrees);
    t.scale(mirrored ? -scale : scale, scale);
    return t;
}

// ---------------------------------------------------------------------------------------------
// The ground

void drawGround(QImage& image) {
    // Written pixel by pixel before any QPainter is opened on the image, so every pixel of the
    // image has a value before drawing starts.
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            // Pixels right of x 610 belong to the right-hand column, whose lighter base and calmer
            // texture meet the divider drawn at x 610.
            const bool column = x > 610;
            const QColor& base = column ? kColumnCream : kParchment;
            // Three scales of texture, broad clouds, finer mottling and per-pixel grain, each
            // centred on zero by subtracting 0.5.
            const double cloud = fractalNoise(x / 150.0, y / 150.0, 7, 4) - 0.5;
            const double mottle = fractalNoise(x / 22.0, y / 22.0, 19, 2) - 0.5;
            const double grain = unitHash(x, y, 3) - 0.5;
            // Darker towards the edges, like an old sheet.
            const double ex = std::min(x, kWidth - 1 - x) / 60.0;
            const double ey = std::min(y, kHeight - 1 - y) / 60.0;
            // edge rises from 0 at 60 pixels in to 1 at the border, and its square darkens by up
            // to 9 levels; at x 30, far from the other edges, edge is 0.5 and the shade drops by
            // 2.25.
            const double edge = std::max(0.0, 1.0 - std::min(ex, ey));
            double shade =
                (column ? 7 : 16) * cloud + (column ? 2 : 4) * mottle + 2.2 * grain - 9 * edge * edge;
            // Where the shade darkens, blue falls 1.35 × 1.25 times as fast as red, so shadows
            // turn warmer: a shade of −4 lowers red by 4, green by 4.2 and blue by 6.75.
            const double warm = shade < 0 ? 1.35 : 1.0;
            // Rounded and clamped to 0–255 per channel, since the offsets can push a channel out
            // of range.
            row[x] = qRgb(std::clamp(int(std::lround(base.red() + shade)), 0, 255),
                          std::clamp(int(std::lround(base.green() + shade * 1.05)), 0, 255),
                          std::clamp(int(std::lround(base.blue() + shade * 1.25 * warm)), 0, 255));
        }
    }
}

// Short faint fibres, as in handmade paper.
void drawFibres(QPainter& p) {
    p.save();
    p.setBrush(Qt::NoBrush);
    // 420 fibres, each property hashed from the fibre's index with its own second argument, so the
    // same fibres come back on every run.
    for (int i = 0; i < 420; ++i) {
        const double x = unitHash(i, 1, 41) * kWidth;
        const double y = unitHash(i, 2, 41) * kHeight;
        const double angle = unitHash(i, 3, 41) * 2 * kPi;
        const double length = 6 + unitHash(i, 4, 41) * 16;
        const double bend = (unitHash(i, 5, 41) - 0.5) * 8;
        const QPointF a(x, y);
        const QPointF d(std::cos(angle) * length, std::sin(angle) * length);
        // n is the fibre's unit normal times bend, so the quadratic's control point lies up to 4
        // pixels to one side or the other of the straight line.
        const QPointF n(-d.y() / length * bend, d.x() / length * bend);
        QPainterPath fibre(a);
        fibre.quadTo(a + d * 0.5 + n, a + d);
        // Every third fibre is a light streak; the rest are faint dark ones.
        const bool light = i % 3 == 0;
        p.setPen(QPen(light ? QColor(255, 252, 240, 70) : QColor(150, 120, 70, 22), 0.8));
        p.drawPath(fibre);
    }
    p.restore();
}

void drawFlourishes(QPainter& p) {
    const QColor faint(160, 124, 60, 46);
    const QColor fainter(160, 124, 60, 32);
    // Between the logo and the title.
    drawVine(p, placement(138, 36, 0.95, 0, false), faint);
    // Turned 180 degrees, the second vine of each pair faces back towards the first.
    drawVine(p, placement(236, 96, 0.8, 180, false), fainter);
    // The top of the right-hand column, left of the window buttons.
    drawVine(p, placement(618, 12, 0.7, 0, false), faint);
    drawVine(p, placement(772, 44, 0.7, 180, false), faint);
    // The strip under the notebook page, right of the address.
    drawVine(p, placement(360, 660, 0.45, 0, false), fainter);
    drawVine(p, placement(600, 680, 0.45, 180, false), fainter);
    drawVine(p, placement(470, 680, 0.45, 180, false), fainter);
}

// A large faint line of calligraphy behind the title.
void drawTitleWatermark(QPainter& p) {
    // Both lines are fitted into their boxes, which keeps each line's proportions while setting
    // its size and place; a fill alpha of 26 keeps them faint.
    const QPainterPath top = textPath(QStringLiteral("بسم الله"), QStringLiteral("Noto Nastaliq Urdu"), 80);
    const QPainterPath bottom =
        textPath(QStringLiteral("الرحمن الرحیم"), QStringLiteral("Noto Nastaliq Urdu"), 80);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(168, 132, 66, 26));
    p.drawPath(fitted(top, QRectF(452, 2, 116, 46)));
    p.drawPath(fitted(bottom, QRectF(422, 40, 176, 60)));
    p.restore();
}

// A sprig of lilac washed in pale colour at the bottom edge.
void drawLilacWash(QPainter& p) {
    // The sprig is painted into a 56 × 38 layer at (184, 644) and translated by −origin, so its
    // shapes can be given in window coordinates and still land inside the layer.
    const QPointF origin(184, 644);
    QImage layer(56, 38, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.translate(-origin);
        QRadialGradient wash(QPointF(211, 664), 18);
        wash.setColorAt(0, QColor(214, 196, 232, 70));
        wash.setColorAt(1, QColor(214, 196, 232, 0));
        lp.setPen(Qt::NoPen);
        lp.setBrush(wash);
        lp.drawEllipse(QPointF(211, 664), 20, 12);
        // Leaves and stalk first, then the panicle from its base at the lower left to its tip.
        lp.setBrush(QColor(150, 176, 120, 70));
        lp.drawPath(leaf(QPointF(202, 671), QPointF(194, 664), 0.32));
        lp.drawPath(leaf(QPointF(203, 672), QPointF(198, 680), 0.3));
        lp.setPen(QPen(QColor(140, 150, 110, 90), 0.9));
        lp.setBrush(Qt::NoBrush);
        lp.drawLine(QPointF(196, 678), QPointF(224, 656));
        lp.setPen(Qt::NoPen);
        const QPointF base(200, 672);
        const QPointF tip(225, 655);
        for (int i = 0; i < 26; ++i) {
            const double t = unitHash(i, 1, 77);
            // t, hashed per floret, places it along the stalk; spread falls from 9 at the base (t
            // 0) to 1.5 at the tip (t 1), so the cluster narrows to a point.
            const double spread = 7.5 * (1 - t) + 1.5;
            const QPointF along = base + (tip - base) * t;
            const QPointF c = along + QPointF((unitHash(i, 2, 77) - 0.5) * spread * 1.2,
                                              (unitHash(i, 3, 77) - 0.5) * spread * 1.4);
            // Two of every three florets take the darker lilac.
            const QColor petal = i % 3 ? QColor(196, 168, 226, 120) : QColor(222, 204, 240, 140);
            lp.setBrush(petal);
            // Four petals a quarter turn apart round each floret centre, each floret turned 0.7
            // radians further than the last.
            for (int k = 0; k < 4; ++k) {
                const double a = k * kPi / 2 + i * 0.7;
                lp.drawEllipse(c + QPointF(std::cos(a) * 1.3, std::sin(a) * 1.3), 1.2, 1.2);
            }
            lp.setBrush(QColor(250, 240, 200, 120));
            lp.drawEllipse(c, 0.5, 0.5);
        }
    }
    // The finished layer is composited onto the picture once, at its origin.
    p.drawImage(origin, layer);
}

void drawBottomStrip(QPainter& p) {
    // Fades in over the first quarter, from y 653 to about 660, then stays light to the bottom,
    // across the left part up to x 610 only.
    QLinearGradient light(0, 653, 0, 682);
    light.setColorAt(0, QColor(252, 247, 233, 0));
    light.setColorAt(0.25, QColor(252, 247, 233, 190));
    light.setColorAt(1, QColor(252, 247, 233, 150));
    p.fillRect(QRectF(0, 653, 610, 29), light);
}

void drawDivider(QPainter& p) {
    // A 10-pixel shadow deepens towards x 610, then a dark gold line at 610 and a light one at 611
    // form the edge of the column.
    QLinearGradient shade(600, 0, 610, 0);
    shade.setColorAt(0, QColor(120, 90, 40, 0));
    shade.setColorAt(1, QColor(120, 90, 40, 28));
    p.fillRect(QRectF(600, 0, 10, kHeight), shade);
    p.fillRect(QRectF(610, 0, 1, kHeight), QColor(176, 140, 70));
    p.fillRect(QRectF(611, 0, 1, kHeight), QColor(255, 250, 236));
}

// The window has no frame of its own, so the picture draws a thin one along its edges.
void drawWindowFrame(QPainter& p) {
    // Rectangles at half-pixel positions put each 1-pixel stroke on exactly one row or column of
    // pixels: the dark line on the outermost pixels, the light one just inside it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(140, 104, 44), 1.0));
    p.drawRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1));
    p.setPen(QPen(QColor(255, 250, 232, 170), 1.0));
    p.drawRect(QRectF(1.5, 1.5, kWidth - 3, kHeight - 3));
}

// ---------------------------------------------------------------------------------------------
// The logo and the drawn address

QPainterPath star(QPointF centre, double outer, double inner, int points, double startDegrees) {
    // Walks 2 × points vertices round the centre, alternating outer and inner radius, 180 / points
    // degrees apart; for 8 points the step is 22.5 degrees. A start of −90 puts the first point
    // straight up, as y grows downwards.
    QPainterPath path;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = (startDegrees + i * 180.0 / points) * kPi / 180;
        const double r = i % 2 ? inner : outer;
        const QPointF v = centre + QPointF(std::cos(a) * r, std::sin(a) * r);
        if (i == 0) {
            path.moveTo(v);
        } else {
            path.lineTo(v);
        }
    }
    path.closeSubpath();
    return path;
}

void drawLogo(QPainter& p) {
    // The centre of the rosette; every part of the logo is placed relative to it.
    const QPointF c(87, 58);
    // The rosette.
    QRadialGradient glow(c, 42);
    glow.setColorAt(0, QColor(255, 251, 238, 230));
    glow.setColorAt(0.75, QColor(250, 240, 214, 170));
    glow.setColorAt(1, QColor(236, 220, 180, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, 41, 41);
    // Sixteen petals, 22.5 degrees apart, each drawn upright 31 pixels above the centre in a
    // rotated frame.
    for (int i = 0; i < 16; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 22.5);
        QPainterPath petal;
        petal.addEllipse(QPointF(0, -31), 5.2, 9);
        p.setBrush(QColor(214, 176, 96, 44));
        p.setPen(QPen(QColor(184, 146, 70, 95), 0.7));
        p.drawPath(petal);
        p.restore();
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(180, 140, 64, 150), 1.0));
    p.drawEllipse(c, 40.5, 40.5);
    p.setPen(QPen(QColor(180, 140, 64, 90), 0.7));
    p.drawEllipse(c, 37.5, 37.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(180, 140, 64, 120));
    // 32 dots on a ring of radius 43.3, offset by half a step so none sits straight above the
    // centre.
    for (int i = 0; i < 32; ++i) {
        const double a = (i + 0.5) * 2 * kPi / 32;
        p.drawEllipse(c + QPointF(std::cos(a) * 43.3, std::sin(a) * 43.3), 0.9, 0.9);
    }

    // The emblem: an eight-pointed star with an interlaced border around a flower medallion.
    const QPainterPath outerStar = star(c, 28, 28 * std::cos(kPi / 4) / std::cos(kPi / 8) * 1.02, 8, -90);
    // The shadow goes down before the star so that the star covers it.
    softShadow(p, outerStar, QPointF(1.5, 2), 2, QColor(90, 60, 10, 110));
    QLinearGradient goldFill(c + QPointF(-24, -26), c + QPointF(22, 26));
    goldFill.setColorAt(0, QColor(255, 236, 160));
    goldFill.setColorAt(0.45, QColor(222, 176, 78));
    goldFill.setColorAt(1, QColor(150, 104, 30));
    p.setBrush(goldFill);
    p.setPen(QPen(QColor(112, 76, 20), 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(outerStar);
    // Two finer star outlines inside the gold one, a light one and a dark one, make the interlaced
    // border.
    const QPainterPath innerStar = star(c, 22, 22 * std::cos(kPi / 4) / std::cos(kPi / 8) * 1.02, 8, -90);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 240, 180, 220), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(innerStar);
    p.setPen(QPen(QColor(120, 82, 22, 200), 0.7, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(star(c, 20.5, 20.5 * std::cos(kPi / 4) / std::cos(kPi / 8) * 1.02, 8, -90));
    // Beads between the points.
    p.setPen(QPen(QColor(112, 76, 20), 0.6));
    p.setBrush(QColor(238, 200, 110));
    for (int i = 0; i < 8; ++i) {
        // The points lie at −90 + k × 45 degrees, so adding 22.5 puts each bead in the notch
        // between two points.
        const double a = (-90 + 22.5 + i * 45) * kPi / 180;
        p.drawEllipse(c + QPointF(std::cos(a) * 27.5, std::sin(a) * 27.5), 1.7, 1.7);
    }
    // The medallion.
    QRadialGradient medallion(c + QPointF(-3, -4), 14);
    medallion.setColorAt(0, QColor(58, 132, 84));
    medallion.setColorAt(1, QColor(14, 70, 40));
    p.setBrush(medallion);
    p.setPen(QPen(QColor(112, 76, 20), 1.0));
    p.drawEllipse(c, 11.5, 11.5);
    p.setPen(QPen(QColor(120, 80, 20), 0.6));
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 45);
        QLinearGradient petalGold(0, -10, 0, -1);
        petalGold.setColorAt(0, QColor(255, 228, 140));
        petalGold.setColorAt(1, QColor(196, 146, 52));
        p.setBrush(petalGold);
        // Eight gold petals, one per 45 degrees, run from 1.5 to 10 pixels out, inside the
        // 11.5-pixel medallion.
        p.drawPath(leaf(QPointF(0, -1.5), QPointF(0, -10), 0.3));
        p.restore();
    }
    QRadialGradient heart(c + QPointF(-0.8, -0.8), 3.2);
    heart.setColorAt(0, QColor(255, 246, 200));
    heart.setColorAt(1, QColor(200, 150, 50));
    p.setBrush(heart);
    p.drawEllipse(c, 2.6, 2.6);
    // A pendant under the rosette.
    QPainterPath drop(QPointF(87, 99));
    drop.cubicTo(90, 100, 90.5, 103.5, 87, 104.5);
    drop.cubicTo(83.5, 103.5, 84, 100, 87, 99);
    p.setPen(QPen(QColor(112, 76, 20), 0.7));
    p.setBrush(QColor(226, 180, 84));
    p.drawPath(drop);
}

void drawAddress(QPainter& p) {
    const QString address = QStringLiteral("maaref.example.org");
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(12);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    // The natural width at full stretch decides the stretch that narrows the text to about 72
    // pixels: a natural width of 96 gives floor(7200 / 96) = 75 percent. The clamp keeps it
    // between 50 and 100, so short text is never widened.
    const double natural = QFontMetricsF(font).horizontalAdvance(address);
    font.setStretch(std::clamp(int(std::floor(100 * 72 / natural)), 50, 100));
    // Measured again with the chosen stretch, and this width is what the centring below uses.
    const double width = QFontMetricsF(font).horizontalAdvance(address);
    p.setFont(font);
    p.setPen(QColor(255, 252, 240, 200));
    // A light copy 0.6 pixels right and down, then the green text over it, both centred on x 87.5
    // under the logo, give an engraved look.
    p.drawText(QPointF(87.5 - width / 2 + 0.6, 133.6), address);
    p.setPen(QColor(18, 84, 34));
    p.drawText(QPointF(87.5 - width / 2, 133), address);
}

// ---------------------------------------------------------------------------------------------
// The title artwork

void drawTitle(QPainter& p) {
    // The brand word is fitted to a 70 × 34 box above the main name.
    const QPainterPath brand =
        fitted(textPath(QStringLiteral("ولیندو"), QStringLiteral("Titr"), 60), QRectF(286, 9, 70, 34));
    // The bowl of the last letter is the lowest stroke; it dips across the page's top edge.
    QPainterPath name = textPath(QStringLiteral("معارف قرآن"), QStringLiteral("Noto Nastaliq Urdu"), 90);
    {
        // The name is scaled to exactly 161 pixels wide and its bottom-left corner placed at (232,
        // 111); the page's top edge is at y 106.5, so the lowest stroke crosses it.
        const QRectF b = name.boundingRect();
        const double scale = 161 / b.width();
        QTransform t;
        t.translate(232, 111);
        t.scale(scale, scale);
        t.translate(-b.left(), -b.bottom());
        name = t.map(name);
    }
    // Both words become one path so that one shadow, one fill and one relief edge cover them; the
    // winding rule keeps overlapping glyph outlines filled instead of cancelling out.
    QPainterPath title = brand;
    title.addPath(name);
    title.setFillRule(Qt::WindingFill);
    // The shadow is laid down first, so the diamonds and letters drawn next cover it.
    softShadow(p, title, QPointF(2, 3), 3, QColor(30, 50, 20, 120));
    // Small gold diamonds either side of the brand.
    for (double x : {274.0, 368.0}) {
        QPainterPath diamond;
        diamond.moveTo(x, 22);
        diamond.lineTo(x + 4, 26);
        diamond.lineTo(x, 30);
        diamond.lineTo(x - 4, 26);
        diamond.closeSubpath();
        p.setPen(QPen(kGoldDark, 0.7));
        p.setBrush(kGoldLight);
        p.drawPath(diamond);
    }
    QLinearGradient green(0, 8, 0, 110);
    green.setColorAt(0, QColor(200, 240, 168));
    green.setColorAt(0.5, QColor(150, 214, 124));
    green.setColorAt(1, QColor(110, 184, 96));
    p.setBrush(green);
    p.setPen(QPen(QColor(28, 92, 40), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(title);
    // A light inner edge gives the letters some relief.
    p.save();
    // Clipping to the letters and stroking a copy moved 0.9 right and 1.1 down lets only the part
    // of the stroke inside the letters show, as a highlight along their upper-left edges.
    p.setClipPath(title);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(240, 255, 226, 150), 1.2));
    p.drawPath(title.translated(0.9, 1.1));
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// The window buttons tab

void drawWindowButtons(QPainter& p) {
    // The tab: a point at x 779.5 widening to a rectangle with rounded right corners from x 792 to
    // 853.5, between y 11.5 and 35.5.
    QPainterPath tag(QPointF(779.5, 23.5));
    tag.lineTo(792, 11.5);
    tag.lineTo(848.5, 11.5);
    tag.quadTo(853.5, 11.5, 853.5, 16.5);
    tag.lineTo(853.5, 30.5);
    tag.quadTo(853.5, 35.5, 848.5, 35.5);
    tag.lineTo(792, 35.5);
    tag.closeSubpath();
    softShadow(p, tag, QPointF(1, 2), 2, QColor(80, 60, 20, 90));
    QLinearGradient fill(0, 11, 0, 36);
    fill.setColorAt(0, QColor(253, 246, 224));
    fill.setColorAt(1, QColor(232, 214, 164));
    p.setBrush(fill);
    p.setPen(QPen(kOliveGold, 1.3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(tag);
    // The layered chevron at the tip.
    p.setBrush(Qt::NoBrush);
    // Two nested chevrons near the point, a broad pale one and a narrow olive one 4.5 pixels
    // further right.
    p.setPen(QPen(QColor(196, 168, 80), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(QPolygonF({{794, 15}, {785.5, 23.5}, {794, 32}}));
    p.setPen(QPen(kOliveGold, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(QPolygonF({{798.5, 15.5}, {790.5, 23.5}, {798.5, 31.5}}));
    p.setPen(Qt::NoPen);
    p.setBrush(kOliveGold);
    p.drawEllipse(QPointF(783.2, 23.5), 1.2, 1.2);
    // A hairline between the two buttons.
    p.setPen(QPen(QColor(146, 128, 46, 120), 0.8));
    p.drawLine(QPointF(821.5, 15), QPointF(821.5, 32));

    // Draws a round button: a radial gradient lit from the upper left, a darker rim and a small
    // white highlight across the top.
    auto button = [&p](QPointF centre, double rx, double ry, const QColor& light, const QColor& mid,
                       const QColor& dark) {
        QRadialGradient body(centre + QPointF(-2, -2.5), 8.5);
        body.setColorAt(0, light);
        body.setColorAt(0.55, mid);
        body.setColorAt(1, dark);
        p.setBrush(body);
        p.setPen(QPen(dark.darker(140), 0.8));
        p.drawEllipse(centre, rx, ry);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawEllipse(centre + QPointF(-0.5, -3.3), rx * 0.55, ry * 0.28);
    };
    // Minimise, x 802-815.
    button(QPointF(808.5, 23.5), 6.6, 6.6, QColor(200, 240, 160), QColor(86, 170, 72), QColor(30, 100, 36));
    // The minus sign of the minimise button.
    p.fillRect(QRectF(805, 22.8, 7, 1.8), QColor(16, 44, 16));
    // Close, x 828-842.
    button(QPointF(835, 23.5), 7.1, 6.6, QColor(255, 226, 150), QColor(206, 148, 58), QColor(128, 80, 24));
    // The cross of the close button: two round-capped strokes through the button's centre, (835,
    // 23.5).
    p.setPen(QPen(QColor(56, 28, 8), 1.7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(832.2, 20.7), QPointF(837.8, 26.3));
    p.drawLine(QPointF(837.8, 20.7), QPointF(832.2, 26.3));
}

// ---------------------------------------------------------------------------------------------
// The notebook page and its boxes

void drawNotebook(QPainter& p) {
    // The page spans x 13.5 to 600.5 and y 106.5 to 652.5; the spiral, the subject strip and the
    // boxes drawn later sit on it.
    const QRectF page(13.5, 106.5, 587, 546);
    const QPainterPath outline = roundedRect(page, 5);
    softShadow(p, outline, QPointF(3, 3), 3, QColor(90, 66, 30, 100));
    p.setPen(Qt::NoPen);
    // Alpha 215 lets the paper texture of the ground show faintly through the page.
    p.setBrush(withAlpha(kPage, 215));
    p.drawPath(outline);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 1.6));
    p.drawPath(outline);
    p.setPen(QPen(withAlpha(kGold, 110), 0.8));
    p.drawPath(roundedRect(page.adjusted(3.5, 3.5, -3.5, -3.5), 3));
    // Corner ornaments on the right-hand corners.
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kGold, 170));
    for (const QPointF& corner : {QPointF(596, 111), QPointF(596, 648)}) {
        QPainterPath diamond;
        diamond.moveTo(corner + QPointF(0, -2.5));
        diamond.lineTo(corner + QPointF(2.5, 0));
        diamond.lineTo(corner + QPointF(0, 2.5));
        diamond.lineTo(corner + QPointF(-2.5, 0));
        diamond.closeSubpath();
        p.drawPath(diamond);
    }
}

void drawSpiral(QPainter& p) {
    // One loop of wire every 17.3 pixels from y 121, none starting below y 640; each loop is drawn
    // back to front: the hole, the wire behind the page, then the front wire.
    for (double y = 121; y <= 640; y += 17.3) {
        // Punched hole.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 246, 232));
        p.drawEllipse(QPointF(18.6, y + 1.4), 2.9, 2.4);
        // A light oval under a slightly smaller dark one, offset up and left, gives the hole a lit
        // lower edge.
        p.setBrush(QColor(84, 66, 44));
        p.drawEllipse(QPointF(18.4, y + 1.0), 2.6, 2.1);
        // The part of the wire behind the page.
        QPainterPath back(QPointF(4.6, y + 0.5));
        back.cubicTo(4.2, y + 4.5, 8, y + 6.5, 13.5, y + 6);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(96, 92, 92), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(back);
        // The front of the wire, from the hole round the edge.
        QPainterPath front(QPointF(18.4, y + 1.6));
        front.cubicTo(16.5, y - 5.5, 6.5, y - 6, 4.6, y + 0.5);
        // The front wire is stroked twice, a dark 3-pixel stroke and then a 1.6-pixel metal
        // gradient over it, which leaves a dark edge on both sides; a thin white glint comes last.
        p.setPen(QPen(QColor(60, 58, 62), 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(front);
        QLinearGradient metal(0, y - 5, 0, y + 2);
        metal.setColorAt(0, QColor(250, 250, 252));
        metal.setColorAt(1, QColor(150, 150, 158));
        p.setPen(QPen(QBrush(metal), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(front);
        p.setPen(QPen(QColor(255, 255, 255, 200), 0.6, Qt::SolidLine, Qt::RoundCap));
        QPainterPath glint(QPointF(14, y - 3.2));
        glint.quadTo(10.5, y - 4.6, 7.5, y - 3.4);
        p.drawPath(glint);
    }
}

void drawSubjectStrip(QPainter& p) {
    // The field spans x 240.5 to 593.5 and y 114.5 to 140.5; it is drawn after the notebook so it
    // lies on the page.
    const QPainterPath field = roundedRect(QRectF(240.5, 114.5, 353, 26), 7);
    softShadow(p, field, QPointF(1, 1.5), 2, QColor(90, 66, 30, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(251, 245, 231));
    p.drawPath(field);
    // The small part on the right carries the word for subject.
    QPainterPath right(QPointF(538.5, 114));
    right.lineTo(594, 114);
    right.lineTo(594, 141);
    right.lineTo(515.5, 141);
    right.closeSubpath();
    QLinearGradient tint(0, 114, 0, 141);
    tint.setColorAt(0, QColor(234, 238, 206));
    tint.setColorAt(1, QColor(218, 228, 188));
    p.setBrush(tint);
    // right is a quadrilateral whose left side slants from x 538.5 at the top to 515.5 at the
    // bottom; intersecting it with the field keeps the field's rounded right corners on the tinted
    // part.
    p.drawPath(field.intersected(right));
    p.setPen(QPen(kGoldDark, 1.6, Qt::SolidLine, Qt::FlatCap));
    // Two lines along the slanted edge, a dark one and a faint gold one 4 pixels to its left.
    p.drawLine(QPointF(537.5, 115), QPointF(516.5, 140));
    p.setPen(QPen(withAlpha(kGold, 150), 0.8, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(533.5, 115), QPointF(512.5, 140));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 1.3));
    // The border is stroked last so it lies over both fills.
    p.drawPath(field);
}

// The word is turned so that it reads from top to bottom.
QPainterPath verticalWord(const QString& word, const QRectF& strip, double maxLength) {
    // The word is laid out at 40 pixels and turned −90 degrees before it is measured, so the
    // bounding box's width runs across the strip and its height along it.
    QPainterPath path = textPath(word, QStringLiteral("Titr"), 40);
    path = QTransform().rotate(-90).map(path);
    const QRectF b = path.boundingRect();
    // The scale is the smallest of three limits: 21 pixels across, maxLength along, and 0.7 of the
    // laid-out size. A turned word 30 wide and 120 long with maxLength 66 gets min(0.7, 0.55, 0.7)
    // = 0.55.
    const double scale = std::min({21.0 / b.width(), maxLength / b.height(), 0.7});
    // Centres the scaled word in the strip, in the same way as fitted.
    QTransform t;
    t.translate(strip.center().x(), strip.center().y());
    t.scale(scale, scale);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(path);
}

void drawBox(QPainter& p, const QRectF& box, const QString& word) {
    // Half a pixel in on every side, so a box from x 30 to 594 is drawn from 30.5 to 593.5.
    const QRectF r = box.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = roundedRect(r, 7);
    softShadow(p, outline, QPointF(1.2, 1.6), 2, QColor(90, 66, 30, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(kBoxBeige);
    p.drawPath(outline);
    // The label strip along the right side.
    const QRectF stripRect(564.5, r.top(), r.right() - 564.5, r.height());
    QPainterPath stripArea;
    stripArea.addRect(stripRect);
    QLinearGradient sage(564, 0, 594, 0);
    sage.setColorAt(0, QColor(226, 232, 196));
    sage.setColorAt(0.6, QColor(234, 238, 208));
    sage.setColorAt(1, QColor(220, 228, 188));
    p.setBrush(sage);
    p.drawPath(outline.intersected(stripArea));
    // Three one-pixel lines at x 562 to 564, dark, light, dark, separate the strip from the box;
    // they stop half a pixel short at both ends.
    p.fillRect(QRectF(562, r.top() + 0.5, 1, r.height() - 1), kGoldDark);
    p.fillRect(QRectF(563, r.top() + 0.5, 1, r.height() - 1), QColor(255, 250, 232));
    p.fillRect(QRectF(564, r.top() + 0.5, 1, r.height() - 1), kGoldDark);

    // The word may run at most 66 pixels, and 12 less than the height in short boxes: a box 45
    // high is 44 after the inset and allows 32.
    const double length = std::min(r.height() - 12, 66.0);
    const QPainterPath text = verticalWord(word, stripRect.adjusted(0.5, 0, 0, 0), length);
    p.setBrush(QColor(255, 252, 236, 200));
    // A light copy 0.7 right and 0.8 down under the green word gives it an embossed edge; the pen
    // is still off from the fills above, so both are filled only.
    p.drawPath(text.translated(0.7, 0.8));
    p.setBrush(kLabelGreen);
    p.drawPath(text);
    // Only boxes more than 80 pixels high after the inset get a diamond 8 pixels above and below
    // the word; of the four boxes in background, the one 45 high gets none.
    if (r.height() > 80) {
        const double cx = stripRect.center().x() + 0.25;
        const QRectF tb = text.boundingRect();
        for (double cy : {tb.top() - 8, tb.bottom() + 8}) {
            QPainterPath diamond;
            diamond.moveTo(cx, cy - 3.5);
            diamond.lineTo(cx + 2.8, cy);
            diamond.lineTo(cx, cy + 3.5);
            diamond.lineTo(cx - 2.8, cy);
            diamond.closeSubpath();
            p.setPen(QPen(kGoldDark, 0.6));
            p.setBrush(kGoldLight);
            p.drawPath(diamond);
            p.setPen(Qt::NoPen);
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 1.3));
    // The border is stroked last, over the strip and the word.
    p.drawPath(outline);
}

// ---------------------------------------------------------------------------------------------
// The right-hand column

void drawPanel(QPainter& p, const QRectF& panel, double headerBottom, const QColor& area,
               const QString& watermark, const QRectF& watermarkBox) {
    // Half a pixel in on every side, like the boxes, with a corner radius of 10.
    const QRectF r = panel.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath outline = roundedRect(r, 10);
    softShadow(p, outline, QPointF(2, 3), 3, QColor(90, 66, 30, 95));
    p.setPen(Qt::NoPen);
    p.setBrush(area);
    p.drawPath(outline);
    QPainterPath headerRect;
    // The header band covers the panel from its top down to headerBottom, clipped to the rounded
    // outline so its top corners stay round.
    headerRect.addRect(QRectF(r.left(), r.top(), r.width(), headerBottom - r.top()));
    QLinearGradient band(0, r.top(), 0, headerBottom);
    band.setColorAt(0, QColor(250, 244, 220));
    band.setColorAt(1, QColor(232, 220, 176));
    p.setBrush(band);
    p.drawPath(outline.intersected(headerRect));
    p.setBrush(QColor(160, 124, 58, 34));
    // A large faint word fitted to watermarkBox sits in the header band, under the double line
    // drawn next.
    p.drawPath(fitted(textPath(watermark, QStringLiteral("Noto Nastaliq Urdu"), 60), watermarkBox));
    // The double line that closes the header band.
    p.fillRect(QRectF(r.left() + 1, headerBottom - 3, r.width() - 2, 1), kGoldDark);
    // The three lines fill the band's bottom three pixel rows, dark gold, light, then gold, one
    // pixel in from each side.
    p.fillRect(QRectF(r.left() + 1, headerBottom - 2, r.width() - 2, 1), QColor(255, 250, 230));
    p.fillRect(QRectF(r.left() + 1, headerBottom - 1, r.width() - 2, 1), kGold);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 1.6));
    p.drawPath(outline);
    p.setPen(QPen(withAlpha(kGold, 100), 0.8));
    // A faint second outline 3 pixels outside the panel, with the larger radius of 12.
    p.drawPath(roundedRect(r.adjusted(-3, -3, 3, 3), 12));
}

// An open book lying on a folding stand, over the top-left corner of the list panel.
void drawBookOnStand(QPainter& p) {
    const QColor wood(138, 84, 40);
    const QColor woodDark(84, 48, 20);
    // Each slat is a stroked line turned into a filled shape, so it can take a gradient along its
    // length and an outline of its own.
    auto slat = [&](QPointF a, QPointF b) {
        QPainterPath s(a);
        s.lineTo(b);
        QPainterPathStroker stroker;
        stroker.setWidth(5.5);
        stroker.setCapStyle(Qt::RoundCap);
        const QPainterPath body = stroker.createStroke(s);
        QLinearGradient grain(a, b);
        grain.setColorAt(0, wood.lighter(125));
        grain.setColorAt(0.5, wood);
        grain.setColorAt(1, wood.darker(115));
        p.setBrush(grain);
        p.setPen(QPen(woodDark, 0.9));
        p.drawPath(body);
    };
    QPainterPath standShadow;
    // A flat blurred ellipse at y 97, just below where the slats end.
    standShadow.addEllipse(QPointF(662, 97), 30, 2.5);
    softShadow(p, standShadow, QPointF(0, 0), 2, QColor(60, 40, 10, 90));
    // The two slats cross symmetrically about x 661.5; the brass dot at (661.5, 83.2) marks the
    // crossing.
    slat(QPointF(627, 66), QPointF(687, 96.5));
    slat(QPointF(696, 66), QPointF(636, 96.5));
    p.setPen(QPen(woodDark, 0.8));
    p.setBrush(QColor(214, 170, 90));
    p.drawEllipse(QPointF(661.5, 83.2), 2.2, 2.2);

    auto page = [&](bool left) {
        // X mirrors a coordinate about the spine at x 661.5 when left is false, so one outline
        // serves both pages; the y values are shared.
        const double s = left ? 1 : -1;
        auto X = [&](double x) { return 661.5 + s * (x - 661.5); };
        QPainterPath leafPath(QPointF(X(661.5), 59));
        leafPath.cubicTo(X(650), 50, X(636), 48.5, X(624.5), 53);
        leafPath.lineTo(X(626.5), 75.5);
        leafPath.cubicTo(X(638), 72, X(651), 74, X(661.5), 80);
        leafPath.closeSubpath();
        return leafPath;
    };
    // The cover, a little larger than the pages.
    QPainterPath cover;
    // The cover follows the pages' outline but reaches 2 pixels further out at the sides and about
    // 3.5 lower at the spine.
    cover.moveTo(661.5, 62);
    cover.cubicTo(650, 55, 634, 54, 622.5, 57);
    cover.lineTo(624.5, 79.5);
    cover.cubicTo(637, 76, 651, 78, 661.5, 83.5);
    cover.cubicTo(672, 78, 686, 76, 698.5, 79.5);
    cover.lineTo(700.5, 57);
    cover.cubicTo(689, 54, 673, 55, 661.5, 62);
    cover.closeSubpath();
    softShadow(p, cover, QPointF(1.5, 2), 2, QColor(60, 40, 10, 100));
    QLinearGradient leather(0, 55, 0, 84);
    leather.setColorAt(0, QColor(40, 112, 62));
    leather.setColorAt(1, QColor(16, 66, 34));
    p.setBrush(leather);
    p.setPen(QPen(QColor(12, 44, 22), 0.9));
    p.drawPath(cover);
    // Page edges under the top leaves.
    for (int i = 3; i >= 1; --i) {
        for (bool left : {true, false}) {
            p.setBrush(i % 2 ? QColor(236, 226, 198) : QColor(250, 244, 226));
            p.setPen(QPen(QColor(170, 150, 110), 0.5));
            p.drawPath(page(left).translated(0, i * 0.9));
        }
    }
    for (bool left : {true, false}) {
        const QPainterPath leafPath = page(left);
        // The paper gradient runs from each page's outer edge to the spine and darkens over the
        // last fifth before the spine.
        QLinearGradient paper(left ? 624 : 699, 0, 661.5, 0);
        paper.setColorAt(0, QColor(255, 252, 240));
        paper.setColorAt(0.8, QColor(246, 238, 214));
        paper.setColorAt(1, QColor(214, 200, 166));
        p.setBrush(paper);
        p.setPen(QPen(QColor(160, 140, 100), 0.7));
        p.drawPath(leafPath);
        // Lines of text, following the curve of the leaf.
        p.save();
        p.setClipPath(leafPath);
        p.setPen(QPen(QColor(80, 70, 60, 120), 0.8));
        const double s = left ? 1 : -1;
        for (int k = 0; k < 6; ++k) {
            const double y = 56.5 + k * 3.3;
            QPainterPath line(QPointF(661.5 + s * -33, y));
            line.cubicTo(661.5 + s * -22, y - 1.5 + k * 0.2, 661.5 + s * -12, y - 0.5 + k * 0.3,
                         661.5 + s * -4, y + 2.2 + k * 0.15);
            p.drawPath(line);
        }
        p.restore();
    }
    p.setPen(QPen(QColor(120, 100, 70), 0.8));
    // The fold line along the spine, drawn over both pages.
    p.drawLine(QPointF(661.5, 59), QPointF(661.5, 80));
    // A ribbon marker hanging from the spine.
    QPainterPath ribbon(QPointF(661, 80));
    ribbon.cubicTo(662, 85, 659.5, 88, 660.5, 93);
    p.setPen(QPen(QColor(170, 30, 40), 1.6, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ribbon);
}

void drawMagnifier(QPainter& p) {
    const QPointF lens(640, 479);
    // The handle runs from the lens rim down to the right; it is a stroke turned into a shape so
    // it can take a gradient and an outline.
    QPainterPath handle(lens + QPointF(10.5, 10.5));
    handle.lineTo(661, 510.5);
    QPainterPathStroker stroker;
    stroker.setWidth(5.5);
    stroker.setCapStyle(Qt::RoundCap);
    const QPainterPath handleBody = stroker.createStroke(handle);
    // The shadow covers the handle and the 15.5-pixel lens disc together; the winding rule fills
    // their overlap instead of leaving a hole in it.
    QPainterPath whole = handleBody;
    whole.addEllipse(lens, 15.5, 15.5);
    whole.setFillRule(Qt::WindingFill);
    softShadow(p, whole, QPointF(2, 2.5), 2, QColor(60, 40, 10, 100));
    QLinearGradient wood(650, 490, 664, 500);
    wood.setColorAt(0, QColor(120, 62, 30));
    wood.setColorAt(0.5, QColor(170, 98, 50));
    wood.setColorAt(1, QColor(88, 44, 20));
    p.setBrush(wood);
    p.setPen(QPen(QColor(60, 28, 10), 0.8));
    p.drawPath(handleBody);
    // Ferrule.
    QPainterPath ferrule(lens + QPointF(10.8, 10.8));
    ferrule.lineTo(lens + QPointF(13.6, 13.6));
    QPainterPathStroker thick;
    thick.setWidth(6.5);
    thick.setCapStyle(Qt::FlatCap);
    p.setBrush(kGoldLight);
    p.setPen(QPen(kGoldDark, 0.8));
    p.drawPath(thick.createStroke(ferrule));
    // Glass.
    QRadialGradient glass(lens + QPointF(-4, -5), 16);
    glass.setColorAt(0, QColor(255, 255, 255, 230));
    glass.setColorAt(0.6, QColor(214, 232, 236, 170));
    glass.setColorAt(1, QColor(170, 200, 206, 190));
    p.setBrush(glass);
    p.setPen(Qt::NoPen);
    p.drawEllipse(lens, 12.5, 12.5);
    // A conical gradient round the lens alternates light and dark round the rim, starting at 45
    // degrees.
    QConicalGradient rim(lens, 45);
    rim.setColorAt(0, QColor(252, 226, 150));
    rim.setColorAt(0.25, QColor(196, 148, 56));
    rim.setColorAt(0.5, QColor(120, 82, 22));
    rim.setColorAt(0.75, QColor(210, 164, 70));
    rim.setColorAt(1, QColor(252, 226, 150));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), 3.6));
    p.drawEllipse(lens, 14, 14);
    // Thin dark lines at radii 15.8 and 12.2 edge the 3.6-pixel rim, which spans exactly 12.2 to
    // 15.8.
    p.setPen(QPen(QColor(100, 66, 16), 0.7));
    p.drawEllipse(lens, 15.8, 15.8);
    p.drawEllipse(lens, 12.2, 12.2);
    p.setPen(QPen(QColor(255, 255, 255, 210), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: the highlight starts at 100 degrees and sweeps 70
    // degrees anticlockwise, across the upper left of the glass.
    p.drawArc(QRectF(lens.x() - 8.5, lens.y() - 8.5, 17, 17), 100 * 16, 70 * 16);
}

// An illuminated end piece of the search field, pointing away from it.
void drawEndPiece(QPainter& p, const QRectF& box, bool pointsLeft) {
    p.save();
    // The frame's origin is the side of the piece that meets the search field, at half its height;
    // the mirrored x axis turns the left piece so its tip points left, away from the field.
    p.translate(pointsLeft ? box.right() : box.left(), box.center().y());
    const double w = box.width();
    const double h = box.height() / 2;
    p.scale(pointsLeft ? -1 : 1, 1);
    // Local frame: the base at x 0, the tip at x w, y from -h to h.
    QPainterPath outer(QPointF(0, -h));
    // The outline ends 1 pixel short of w, where the finial is drawn; the lapis inner shape is
    // inset 4 pixels at the base and 8 at the tip.
    outer.cubicTo(w * 0.4, -h, w * 0.7, -h * 0.55, w - 1, 0);
    outer.cubicTo(w * 0.7, h * 0.55, w * 0.4, h, 0, h);
    outer.closeSubpath();
    QPainterPath inner(QPointF(0, -h + 4));
    inner.cubicTo(w * 0.35, -h + 4, w * 0.58, -h * 0.4, w - 8, 0);
    inner.cubicTo(w * 0.58, h * 0.4, w * 0.35, h - 4, 0, h - 4);
    inner.closeSubpath();
    QLinearGradient gold(0, -h, 0, h);
    gold.setColorAt(0, QColor(250, 222, 140));
    gold.setColorAt(0.5, QColor(214, 168, 72));
    gold.setColorAt(1, QColor(160, 112, 36));
    p.setBrush(gold);
    p.setPen(QPen(kGoldDark, 0.9));
    p.drawPath(outer);
    QLinearGradient lapis(0, -h, w, h);
    lapis.setColorAt(0, QColor(52, 92, 170));
    lapis.setColorAt(1, QColor(24, 50, 118));
    p.setBrush(lapis);
    p.setPen(QPen(QColor(120, 84, 24), 0.7));
    p.drawPath(inner);
    // A gold flower with turquoise leaves inside.
    const QPointF f(w * 0.36, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 190, 180));
    p.drawPath(leaf(f + QPointF(3, 0), f + QPointF(w * 0.36, 0), 0.22));
    p.drawPath(leaf(f + QPointF(-1, -2), f + QPointF(-3, -h + 6), 0.25));
    p.drawPath(leaf(f + QPointF(-1, 2), f + QPointF(-3, h - 6), 0.25));
    p.setPen(QPen(QColor(120, 84, 24), 0.5));
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3;
        p.setBrush(QColor(248, 214, 120));
        p.drawEllipse(f + QPointF(std::cos(a) * 3, std::sin(a) * 3), 2.2, 2.2);
    }
    p.setBrush(QColor(200, 50, 40));
    p.drawEllipse(f, 1.6, 1.6);
    // Dots along the gold band and a finial at the tip.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 250, 230));
    // The dots are placed at fractions of the outer path's length, three on its first half and
    // three on its second.
    for (double t : {0.2, 0.45, 0.7}) {
        p.drawEllipse(outer.pointAtPercent(t * 0.5), 0.7, 0.7);
        p.drawEllipse(outer.pointAtPercent(0.5 + t * 0.5 - 0.0), 0.7, 0.7);
    }
    p.setPen(QPen(kGoldDark, 0.6));
    p.setBrush(kGoldLight);
    p.drawEllipse(QPointF(w - 0.5, 0), 1.6, 1.6);
    p.restore();
}

void drawSearchField(QPainter& p) {
    // The field is 153 × 28 at (662, 512), between the two end pieces, which meet it at x 662 and
    // x 815.
    const QPainterPath field = roundedRect(QRectF(662, 512, 153, 28), 3);
    softShadow(p, field, QPointF(0.5, 1), 1, QColor(90, 66, 30, 110));
    // The end pieces are drawn before the field's fill, so the field covers the base of each
    // piece; the fill uses kFieldCream, the colour of the search box placed over it.
    drawEndPiece(p, QRectF(628, 512, 34, 28), true);
    drawEndPiece(p, QRectF(815, 512, 38, 28), false);
    p.setPen(Qt::NoPen);
    p.setBrush(kFieldCream);
    p.drawPath(field);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGoldDark, 1.0));
    // The border is half a pixel in from the fill's edges, with a faint gold line under the top
    // edge.
    p.drawPath(roundedRect(QRectF(662.5, 512.5, 152, 27), 3));
    p.setPen(QPen(withAlpha(kGold, 120), 0.8));
    p.drawLine(QPointF(665, 514.5), QPointF(812, 514.5));
}

// Two small birds on a flowering branch.
void drawBirds(QPainter& p) {
    const QColor bark(104, 70, 42);
    // The branch, three twigs, leaves and blossoms are all in window coordinates at the bottom
    // left of the column.
    QPainterPath branch(QPointF(598, 671));
    branch.cubicTo(612, 664, 628, 668, 640, 672);
    branch.cubicTo(648, 675, 654, 679, 659, 681);
    QPainterPath twig(QPointF(612, 666));
    twig.cubicTo(606, 652, 604, 630, 600, 610);
    QPainterPath twig2(QPointF(603, 636));
    twig2.cubicTo(609, 628, 614, 620, 622, 613);
    QPainterPath twig3(QPointF(632, 670));
    twig3.cubicTo(636, 676, 641, 679, 646, 680);
    QPainterPathStroker stroker;
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setWidth(2.6);
    // The strokes become shapes so the bark can be filled and branch and twigs united into one
    // path for a single shadow.
    QPainterPath bark1 = stroker.createStroke(branch);
    stroker.setWidth(1.5);
    QPainterPath bark2 = stroker.createStroke(twig);
    bark2.addPath(stroker.createStroke(twig2));
    bark2.addPath(stroker.createStroke(twig3));
    // United, the overlapping strokes are filled as one shape, so the shadow has no darker spots
    // where they cross.
    softShadow(p, bark1.united(bark2), QPointF(1, 1.5), 1, QColor(60, 40, 10, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(bark);
    p.drawPath(bark1);
    p.drawPath(bark2);

    // Leaves.
    p.setBrush(QColor(104, 150, 70));
    p.setPen(QPen(QColor(60, 100, 40), 0.5));
    const std::array<std::pair<QPointF, QPointF>, 7> leaves{{
        {{606, 668}, {598, 661}},
        {{624, 667}, {630, 660}},
        {{604, 646}, {597, 641}},
        {{601, 622}, {607, 616}},
        {{614, 621}, {615, 612}},
        {{650, 677}, {656, 671}},
        {{638, 677}, {635, 681}},
    }};
    for (const auto& [base, tip] : leaves) {
        p.drawPath(leaf(base, tip, 0.3));
    }
    // Blossoms.
    auto blossom = [&](QPointF c, double r, const QColor& petal) {
        p.setPen(QPen(petal.darker(125), 0.4));
        p.setBrush(petal);
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * kPi / 5 - kPi / 2;
            p.drawEllipse(c + QPointF(std::cos(a) * r * 0.75, std::sin(a) * r * 0.75), r * 0.55, r * 0.55);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(246, 200, 80));
        p.drawEllipse(c, r * 0.3, r * 0.3);
    };
    blossom(QPointF(600, 609), 3.4, QColor(248, 206, 216));
    blossom(QPointF(622, 612.5), 3.0, QColor(252, 226, 232));
    blossom(QPointF(605, 628), 2.6, QColor(244, 190, 204));
    blossom(QPointF(646, 679.5), 2.4, QColor(248, 206, 216));
    blossom(QPointF(598.5, 670.5), 2.6, QColor(252, 226, 232));
    blossom(QPointF(617, 664.5), 2.2, QColor(244, 190, 204));

    // A bird: body centred at `at`, facing right unless mirrored.
    auto bird = [&](QPointF at, bool facingLeft, const QColor& back, const QColor& breast, double tilt) {
        QPainterPath tail(QPointF(-6, 1));
        tail.lineTo(-14, 7.5);
        tail.lineTo(-12, 9.5);
        tail.lineTo(-4, 4);
        tail.closeSubpath();
        QPainterPath body(QPointF(-7, 2));
        body.cubicTo(-6, -5, 2, -7, 5, -5);
        body.cubicTo(10, -7, 13, -3, 11, 0);
        body.cubicTo(10, 6, 2, 9, -3, 7);
        body.cubicTo(-6, 6, -8, 4, -7, 2);
        body.closeSubpath();
        QPainterPath whole = body;
        whole.addPath(tail);
        p.save();
        QTransform t;
        t.translate(at.x(), at.y());
        t.rotate(tilt);
        t.scale(facingLeft ? -1 : 1, 1);
        // The shadow is cast while the painter is still untransformed, as softShadow needs, with
        // the bird mapped to window coordinates by hand; only then does the painter take the
        // bird's transform.
        softShadow(p, t.map(whole), QPointF(1, 1.5), 1, QColor(60, 40, 10, 90));
        // setTransform replaces the painter's transform; the restore at the end brings the
        // previous one back.
        p.setTransform(t);
        p.setPen(QPen(back.darker(150), 0.6));
        p.setBrush(back.darker(115));
        p.drawPath(tail);
        QLinearGradient plumage(0, -7, 0, 8);
        plumage.setColorAt(0, back.lighter(115));
        plumage.setColorAt(0.45, back);
        // The back and breast colours meet between 45 and 55 percent of the body's height, a short
        // blend rather than a hard line.
        plumage.setColorAt(0.55, breast);
        plumage.setColorAt(1, breast.lighter(110));
        p.setBrush(plumage);
        p.drawPath(body);
        // Wing.
        QPainterPath wing(QPointF(-5, 0));
        wing.cubicTo(-2, -4, 4, -4, 6, -1);
        wing.cubicTo(3, 3, -2, 4, -8, 5);
        wing.closeSubpath();
        p.setBrush(back.darker(125));
        p.drawPath(wing);
        p.setPen(QPen(back.darker(170), 0.5));
        p.drawLine(QPointF(-3, 1.5), QPointF(3, -0.5));
        // Beak and eye.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(232, 160, 40));
        QPainterPath beak(QPointF(10.5, -3.5));
        beak.lineTo(14.5, -2);
        beak.lineTo(10.5, -0.8);
        beak.closeSubpath();
        p.drawPath(beak);
        p.setBrush(QColor(20, 16, 12));
        p.drawEllipse(QPointF(8, -3), 1.1, 1.1);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8.3, -3.4), 0.35, 0.35);
        // Legs down to the branch.
        p.setPen(QPen(QColor(90, 60, 40), 0.7));
        // Two short legs below the body, down to y 10.5 in the bird's frame.
        p.drawLine(QPointF(1, 7), QPointF(0, 10.5));
        p.drawLine(QPointF(3, 7), QPointF(3.5, 10.5));
        p.restore();
    };
    // Two birds facing each other, tilted slightly in opposite directions.
    bird(QPointF(612, 655), false, QColor(84, 110, 150), QColor(236, 150, 80), -8);
    bird(QPointF(639, 660.5), true, QColor(120, 132, 70), QColor(240, 214, 110), 6);
}

QImage background() {
    // RGB32 has no alpha, so the picture is opaque everywhere.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    // The ground is written straight into the pixels before the painter is opened; every call
    // after paints over it in the order below, so a later call covers an earlier one where they
    // overlap.
    drawGround(image);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawFibres(p);
    drawFlourishes(p);
    drawTitleWatermark(p);
    drawBottomStrip(p);
    drawLilacWash(p);
    drawDivider(p);
    drawWindowFrame(p);
    drawLogo(p);
    drawWindowButtons(p);
    // The notebook goes down before its spiral, strip and boxes, which lie on it.
    drawNotebook(p);
    drawSpiral(p);
    drawAddress(p);
    drawTitle(p);
    drawSubjectStrip(p);
    // The four boxes stack down the page, each two or three pixels below the one above; their
    // heights decide the label's length and whether it gets diamonds.
    drawBox(p, QRectF(30, 146, 564, 113), QStringLiteral("پرسش"));
    drawBox(p, QRectF(30, 261, 564, 223), QStringLiteral("پاسخ"));
    drawBox(p, QRectF(30, 486, 564, 113), QStringLiteral("منابع"));
    drawBox(p, QRectF(30, 602, 564, 45), QStringLiteral("ابزار"));
    // The list panel and the search panel fill the right-hand column; their header bands end at y
    // 98 and y 507.
    drawPanel(p, QRectF(626, 55, 230, 400), 98, kListArea, QStringLiteral("قرآن"), QRectF(794, 58, 54, 36));
    drawPanel(p, QRectF(626, 462, 230, 211), 507, kSearchArea, QStringLiteral("معارف"),
              QRectF(778, 465, 70, 38));
    // The book, magnifier, search field and birds come after the panels, so they lie over the
    // panels' edges.
    drawBookOnStand(p);
    drawMagnifier(p);
    drawSearchField(p);
    drawBirds(p);
    return image;
}

// ---------------------------------------------------------------------------------------------
// Glyphs

// The value a channel keeps in a 5-bit-per-channel bitmap.
int to555(int v) {
    // Rounds to the nearest of 32 levels and scales back with rounding: 128 becomes level 16 and
    // then 132, while 255 stays 255.
    const int q = int(31.0 * v / 255.0 + 0.5);
    return (q * 255 + 15) / 31;
}

// Turns an antialiased drawing on a transparent ground into a 16-bit glyph: the ground becomes
// white, the transparent colour, and no drawn pixel may come out as white once cut to 5 bits.
QImage flattenGlyph(const QImage& drawing) {
    const QRgb white = qRgb(255, 255, 255);
    QImage glyph(drawing.size(), QImage::Format_RGB32);
    for (int y = 0; y < drawing.height(); ++y) {
        for (int x = 0; x < drawing.width(); ++x) {
            const QRgb c = drawing.pixel(x, y);  // straight, not premultiplied, alpha
            // Pixels less than about 43 percent opaque become the white ground; the rest keep
            // their own colour with no blending, so antialiased edges are cut rather than mixed.
            if (qAlpha(c) < 110) {
                glyph.setPixel(x, y, white);
                continue;
            }
            const int r = to555(qRed(c));
            const int g = to555(qGreen(c));
            int b = to555(qBlue(c));
            // Any channel from 251 up rounds to 255, so a near-white drawn pixel would become the
            // transparent colour; its blue is moved to the level below, 247, which keeps it
            // visible.
            if (qRgb(r, g, b) == white) {
                b = to555(b - 9);
            }
            glyph.setPixel(x, y, qRgb(r, g, b));
        }
    }
    return glyph;
}

QImage blankDrawing(int size) {
    // Starts fully transparent, so whatever is not drawn becomes white in flattenGlyph.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A green round button with a white sign; `sign` is drawn in a 16 x 16 frame.
QImage roundButtonGlyph(const std::function<void(QPainter&)>& sign) {
    QImage image = blankDrawing(16);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient body(QPointF(6, 5), 9);
        body.setColorAt(0, QColor(150, 226, 120));
        body.setColorAt(0.5, QColor(52, 160, 60));
        body.setColorAt(1, QColor(18, 96, 30));
        p.setBrush(body);
        p.setPen(QPen(QColor(14, 76, 24), 1.0));
        p.drawEllipse(QPointF(8, 8), 7.2, 7.2);
        p.setPen(Qt::NoPen);
        // The sign is a light grey, 246, which flattens to 247 and so stays clear of the
        // transparent white.
        p.setBrush(QColor(246, 246, 246));
        sign(p);
    }
    return flattenGlyph(image);
}

QPolygonF triangle(double baseX, double tipX) {
    // A triangle 7.4 pixels high centred on y 8, pointing from baseX to tipX; a tip left of the
    // base points left.
    return QPolygonF({{baseX, 4.3}, {tipX, 8}, {baseX, 11.7}});
}

QImage cogGlyph() {
    QImage image = blankDrawing(16);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath wheel;
        const int teeth = 8;
        // Four vertices per tooth, two at the outer radius 7.6 and two at the root 5.6; the
        // half-step offset and −π/2 centre the first tooth on the top.
        for (int i = 0; i < teeth * 4; ++i) {
            const double a = (i - 0.5) * 2 * kPi / (teeth * 4) - kPi / 2;
            const double r = (i % 4 == 0 || i % 4 == 1) ? 7.6 : 5.6;
            const QPointF v(8 + std::cos(a) * r, 8 + std::sin(a) * r);
            if (i == 0) {
                wheel.moveTo(v);
            } else {
                wheel.lineTo(v);
            }
        }
        wheel.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(QPointF(8, 8), 2.6, 2.6);
        QRadialGradient steel(QPointF(6, 5), 10);
        steel.setColorAt(0, QColor(120, 170, 250));
        steel.setColorAt(0.6, QColor(40, 96, 210));
        steel.setColorAt(1, QColor(18, 52, 140));
        p.setBrush(steel);
        p.setPen(QPen(QColor(14, 40, 110), 0.9));
        p.drawPath(wheel);
        // The hole is painted as a light disc over the wheel rather than cut out, so no
        // transparent pixels fall inside the cog.
        p.setBrush(QColor(214, 232, 250));
        p.setPen(QPen(QColor(14, 40, 110), 0.9));
        p.drawPath(hole);
    }
    return flattenGlyph(image);
}

QImage searchGlyph() {
    QImage image = blankDrawing(24);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The open book: dark blue covers under light blue pages.
        QPainterPath leftPage(QPointF(12, 6));
        leftPage.cubicTo(9, 3.8, 4.5, 3.8, 1.2, 5);
        leftPage.lineTo(1.2, 17.5);
        leftPage.cubicTo(4.5, 16.3, 9, 16.3, 12, 18.5);
        leftPage.closeSubpath();
        // Mirrors the left page about x 12, x becoming 24 − x, so the book is symmetric across its
        // spine.
        const QPainterPath rightPage = QTransform(-1, 0, 0, 1, 24, 0).map(leftPage);
        p.setPen(QPen(QColor(16, 40, 120), 1.0));
        p.setBrush(QColor(36, 84, 204));
        // The covers are the page shapes moved 1.5 pixels down and drawn first, so only their
        // lower edges show below the pages.
        p.drawPath(leftPage.translated(0, 1.5));
        p.drawPath(rightPage.translated(0, 1.5));
        p.setBrush(QColor(156, 194, 248));
        p.drawPath(leftPage);
        p.drawPath(rightPage);
        p.setPen(QPen(QColor(48, 96, 206), 1.0));
        for (int k = 0; k < 3; ++k) {
            p.drawLine(QPointF(14.5, 10.5 + k * 2.6), QPointF(20.5, 10.2 + k * 2.6));
        }
        // The red line across the right page.
        p.setPen(QPen(QColor(214, 20, 20), 1.4));
        p.drawLine(QPointF(14, 7.2), QPointF(21.5, 6.6));
        // The magnifying glass over the book, handle to the bottom right.
        p.setPen(QPen(QColor(74, 14, 84), 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12.6, 14.6), QPointF(20.6, 21.6));
        p.setPen(QPen(QColor(64, 30, 96), 1.5));
        p.setBrush(QColor(246, 246, 246));
        p.drawEllipse(QPointF(9, 11), 4.4, 4.4);
        p.setPen(QPen(QColor(178, 200, 236), 1.0));
        // A short highlight arc across the upper left of the lens, in sixteenths of a degree as in
        // drawMagnifier.
        p.drawArc(QRectF(6.2, 8.2, 5.6, 5.6), 100 * 16, 70 * 16);
    }
    return flattenGlyph(image);
}

// The cancel glyph: a page with a folded top-right corner and two green arrows chasing each other
// round. K is the page's black outline, which is the transparent colour and so never shows; the
// white inside and the white corner beyond the fold do show.
QImage cancelGlyph() {
    constexpr std::array<const char*, 13> art{
        "KKKKKKKKKWWWW", "KWWWWWWWKKWWW", "KWWWWWWWKWKWW", "KWWWWWWWKWWKW", "KWWWWWWWKKKKK",
        "KWWWWGGGWWWWK", "KWWWGWWWGWWWK", "KWWGWWWWGGGWK", "KWWGWWWWWGWWK", "KWGGGWWWWGWWK",
        "KWWWGWWWGWWWK", "KWWWWGGGWWWWK", "KKKKKKKKKKKKK",
    };
    // Set pixel by pixel from the table with no antialiasing, so its colours are exactly the three
    // the loop chooses.
    QImage glyph(13, 13, QImage::Format_RGB32);
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 13; ++x) {
            const char c = art[y][x];
            glyph.setPixel(x, y,
                           c == 'K'   ? qRgb(0, 0, 0)
                           : c == 'G' ? qRgb(0, 150, 20)
                                      : qRgb(255, 255, 255));
        }
    }
    return glyph;
}

// ---------------------------------------------------------------------------------------------
// Program icon

// The sixteen colours of the classic palette.
constexpr std::array<QRgb, 16> kIconPalette{
    0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00, 0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff,
};

// A weighted squared distance, green counting most and blue least; ties keep the lower index,
// since only a strictly smaller distance replaces the best.
int nearestIconColour(QRgb c) {
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const int dr = qRed(c) - qRed(kIconPalette[i]);
        const int dg = qGreen(c) - qGreen(kIconPalette[i]);
        const int db = qBlue(c) - qBlue(kIconPalette[i]);
        const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// A plain stock emblem: a faceted blue gem set in a gold ring.
QImage iconDrawing() {
    QImage image = blankDrawing(32);
    QPainter p(&image);
    // Drawn without antialiasing, so shapes have hard edges and no in-between colours reach the
    // palette mapping.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    const QColor olive(128, 128, 0);
    const QColor yellow(255, 255, 0);
    p.setBrush(olive);
    p.drawEllipse(QRect(1, 1, 30, 30));
    p.setBrush(yellow);
    p.drawEllipse(QRect(2, 2, 28, 28));
    // The ring's lower right lies in shadow.
    QPainterPath ring;
    ring.addEllipse(QRectF(3, 3, 26, 26));
    QPainterPath shadowSide;
    // The triangle covers the lower right beyond the line from (32, 6) to (6, 32); where it
    // overlaps the ring's inner disc the ring is repainted olive.
    shadowSide.addPolygon(QPolygonF({{32, 6}, {32, 32}, {6, 32}}));
    p.setBrush(olive);
    p.drawPath(ring.intersected(shadowSide));
    p.setBrush(olive);
    // An olive circle and a white disc inside it form the setting the gem sits in.
    p.drawEllipse(QRect(6, 6, 20, 20));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRect(7, 7, 18, 18));
    // The gem: four facets in shades of blue.
    const QPointF top(16, 8), left(8.5, 16), right(23.5, 16), bottom(16, 24), centre(16, 16);
    p.setBrush(QColor(0, 255, 255));
    p.drawPolygon(QPolygonF({top, left, centre}));
    p.setBrush(QColor(0, 0, 255));
    p.drawPolygon(QPolygonF({top, centre, right}));
    p.setBrush(QColor(0, 128, 128));
    p.drawPolygon(QPolygonF({left, bottom, centre}));
    p.setBrush(QColor(0, 0, 128));
    p.drawPolygon(QPolygonF({centre, bottom, right}));
    // Glints on the ring and the gem.
    p.setPen(QColor(255, 255, 255));
    // Single-pixel glints: three on the ring's upper left and one on the gem.
    p.drawPoint(8, 5);
    p.drawPoint(7, 6);
    p.drawPoint(6, 7);
    p.drawPoint(13, 12);
    p.end();
    return image;
}

// The same emblem for the desktop's icon themes, drawn at `size` pixels in full colour with smooth
// edges: the shapes are laid out on the 32-pixel grid and the painter scales them, so every size is
// drawn afresh, never resampled. Below 24 pixels the glints would only blur the gem and are left out.
QImage desktopIconDrawing(int size) {
    // Premultiplied while painting, converted to plain ARGB32 before it is returned.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Scales the 32-pixel layout to size: at 16 every coordinate is halved, at 256 multiplied by
    // 8.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(Qt::NoPen);
    const QColor olive(128, 128, 0);
    const QColor darkGold(150, 120, 10);
    // The gold ring, lit from the upper left.
    QRadialGradient gold(QPointF(11, 10), 22);
    gold.setColorAt(0.0, QColor(255, 250, 170));
    gold.setColorAt(0.55, QColor(240, 200, 40));
    gold.setColorAt(1.0, darkGold);
    p.setBrush(olive);
    p.drawEllipse(QRectF(0.75, 0.75, 30.5, 30.5));
    p.setBrush(gold);
    p.drawEllipse(QRectF(1.75, 1.75, 28.5, 28.5));
    p.setBrush(olive);
    p.drawEllipse(QRectF(6, 6, 20, 20));
    QRadialGradient setting(QPointF(14, 13), 12);
    setting.setColorAt(0.0, QColor(255, 255, 255));
    setting.setColorAt(1.0, QColor(222, 228, 236));
    p.setBrush(setting);
    p.drawEllipse(QRectF(7, 7, 18, 18));
    // The gem: four facets in shades of blue.
    const QPointF top(16, 8), left(8.5, 16), right(23.5, 16), bottom(16, 24), centre(16, 16);
    p.setBrush(QColor(40, 220, 255));
    p.drawPolygon(QPolygonF({top, left, centre}));
    p.setBrush(QColor(20, 80, 235));
    p.drawPolygon(QPolygonF({top, centre, right}));
    p.setBrush(QColor(0, 128, 150));
    p.drawPolygon(QPolygonF({left, bottom, centre}));
    p.setBrush(QColor(0, 30, 130));
    p.drawPolygon(QPolygonF({centre, bottom, right}));
    if (size >= 24) {
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawEllipse(QPointF(7.2, 6.2), 1.1, 1.1);
        p.drawEllipse(QPointF(13.2, 12.2), 0.9, 0.9);
    }
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The sizes of the desktop's icon themes that the program's icon is drawn at.
constexpr std::array<int, 8> kDesktopIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

void putLe16(QByteArray& out, int v) {
    // Writes the low 16 bits, least significant byte first, the byte order of the icon and bitmap
    // headers.
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void putLe32(QByteArray& out, qint64 v) {
    for (int i = 0; i < 4; ++i) {
        // Four bytes, least significant first; any higher bits of v are dropped.
        out.append(char((v >> (8 * i)) & 0xff));
    }
}

// A one-image icon file: 4 bits per pixel from the classic palette, with a transparency mask.
QByteArray iconFile(const QImage& drawing) {
    constexpr int n = 32;
    constexpr int colourRow = n / 2;  // bytes per 4-bit row, already a multiple of 4
    constexpr int maskRow = 4;        // 32 bits padded to 4 bytes
    // A 40-byte bitmap header, 16 four-byte palette entries, 32 rows of 16 colour bytes and 32
    // rows of 4 mask bytes: 40 + 64 + 512 + 128 = 744 bytes.
    const int imageBytes = 40 + 16 * 4 + n * colourRow + n * maskRow;
    QByteArray out;
    // Icon directory: a reserved zero, type 1 for an icon, and one image.
    putLe16(out, 0);
    putLe16(out, 1);  // icon
    putLe16(out, 1);  // one image
    // The directory entry: 32 × 32, 16 colours, a reserved zero, one plane, 4 bits per pixel, the
    // image's size, and its offset 6 + 16 = 22, right after the directory and this entry.
    out.append(char(n));
    out.append(char(n));
    out.append(char(16));
    out.append(char(0));
    putLe16(out, 1);
    putLe16(out, 4);
    putLe32(out, imageBytes);
    putLe32(out, 6 + 16);
    // Bitmap header; the height counts the colour rows and the mask rows.
    putLe32(out, 40);
    putLe32(out, n);
    putLe32(out, 2 * n);
    putLe16(out, 1);
    putLe16(out, 4);
    // No compression, the size of the colour and mask data, no resolution, 16 colours used, and
    // zero important colours.
    putLe32(out, 0);
    putLe32(out, n * colourRow + n * maskRow);
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 16);
    putLe32(out, 0);
    // Palette entries are stored blue, green, red, then a zero byte.
    for (QRgb c : kIconPalette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    // Rows go bottom to top, and each byte holds two pixels, the left one in the high nibble;
    // pixels under half opaque take index 0, and the mask below marks them transparent.
    for (int y = n - 1; y >= 0; --y) {
        for (int x = 0; x < n; x += 2) {
            auto index = [&](int px) {
                const QRgb c = drawing.pixel(px, y);
                return qAlpha(c) < 128 ? 0 : nearestIconColour(c);
            };
            out.append(char((index(x) << 4) | index(x + 1)));
        }
    }
    // The mask, also bottom to top: a set bit marks a transparent pixel, the leftmost pixel in the
    // top bit, and each 32-bit row is written most significant byte first so byte order follows
    // pixel order.
    for (int y = n - 1; y >= 0; --y) {
        quint32 bits = 0;
        for (int x = 0; x < n; ++x) {
            if (qAlpha(drawing.pixel(x, y)) < 128) {
                bits |= 1U << (31 - x);
            }
        }
        for (int i = 3; i >= 0; --i) {
            out.append(char((bits >> (8 * i)) & 0xff));
        }
    }
    return out;
}

// The icon as it shows: palette colours where the mask is clear.
QImage iconPreview(const QImage& drawing) {
    // Applies the same half-opacity cut and palette mapping as iconFile, so the PNG shows what the
    // icon file holds.
    QImage image(drawing.size(), QImage::Format_ARGB32);
    for (int y = 0; y < drawing.height(); ++y) {
        for (int x = 0; x < drawing.width(); ++x) {
            const QRgb c = drawing.pixel(x, y);
            image.setPixel(x, y, qAlpha(c) < 128 ? qRgba(0, 0, 0, 0) : kIconPalette[nearestIconColour(c)]);
        }
    }
    return image;
}

// A 16-bit bitmap in the classic form: a 40-byte header, no bit masks, 5 bits a channel.
QByteArray bitmap555(const QImage& glyph) {
    const int w = glyph.width();
    const int h = glyph.height();
    // Rows are padded to a multiple of 4 bytes: 16 pixels take 32 bytes with no padding, 13 would
    // take 26 plus 2.
    const int rowBytes = (w * 2 + 3) & ~3;
    const int pixelBytes = rowBytes * h;
    QByteArray out;
    out.append("BM");
    // File header: the signature, the total size, two reserved zeros in one 32-bit field, and the
    // pixels' offset right after the 14 + 40 header bytes.
    putLe32(out, 14 + 40 + pixelBytes);
    putLe32(out, 0);
    putLe32(out, 14 + 40);
    putLe32(out, 40);
    putLe32(out, w);
    putLe32(out, h);
    putLe16(out, 1);
    putLe16(out, 16);
    putLe32(out, 0);  // BI_RGB: 16 bits mean 5-5-5
    putLe32(out, pixelBytes);
    putLe32(out, 3780);  // 96 pixels per inch
    putLe32(out, 3780);
    putLe32(out, 0);
    putLe32(out, 0);
    // Rounds each channel to 5 bits; a glyph from flattenGlyph already holds values that land
    // exactly on a level.
    auto five = [](int v) { return int(31.0 * v / 255.0 + 0.5); };
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb c = glyph.pixel(x, y);
            // Red in bits 10–14, green in 5–9, blue in 0–4, the top bit zero; rows run bottom to
            // top, as the header's positive height requires.
            putLe16(out, (five(qRed(c)) << 10) | (five(qGreen(c)) << 5) | five(qBlue(c)));
        }
        out.append(QByteArray(rowBytes - w * 2, '\0'));
    }
    return out;
}

// QImage picks the file format from the suffix; a failure is reported on stderr with the path.
bool save(const QImage& image, const QString& path) {
    if (!image.save(path)) {
        std::fprintf(stderr, "draw_artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool saveBytes(const QByteArray& bytes, const QString& path) {
    QFile file(path);
    // A short write counts as a failure, just like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "draw_artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // With no platform set, the offscreen one lets the tool run without a display; an explicit
    // setting is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A QGuiApplication is needed for the fonts the text paths use; it is created before argc is
    // checked because it takes out the arguments meant for Qt.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_artwork <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // A missing output folder is created together with its parents.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "draw_artwork: cannot create %s\n", argv[1]);
        return 1;
    }
    // The glyphs of the tools box, named after their buttons: next, previous, first, last, settings.
    const std::array<std::pair<const char*, QImage>, 6> glyphs555{{
        {"SpeedButton2", roundButtonGlyph([](QPainter& p) { p.drawPolygon(triangle(5.6, 11.6)); })},
        {"SpeedButton1", roundButtonGlyph([](QPainter& p) { p.drawPolygon(triangle(10.4, 4.4)); })},
        {"SpeedButton3", roundButtonGlyph([](QPainter& p) {
             p.drawPolygon(triangle(4.2, 9.4));
             p.drawRect(QRectF(9.8, 4.3, 1.9, 7.4));
         })},
        {"SpeedButton4", roundButtonGlyph([](QPainter& p) {
             p.drawRect(QRectF(4.3, 4.3, 1.9, 7.4));
             p.drawPolygon(triangle(11.8, 6.6));
         })},
        {"SpeedButton7", cogGlyph()},
        {"SpeedButton8", searchGlyph()},
    }};
    // ok is chained with &&, so once a write fails no later file is written and the tool exits
    // with 1.
    bool ok = save(background(), out.filePath(QStringLiteral("background.png")));
    for (const auto& [name, glyph] : glyphs555) {
        ok = ok && saveBytes(bitmap555(glyph), out.filePath(QLatin1String(name) + QStringLiteral(".bmp")));
    }
    const QImage icon = iconDrawing();
    // The cancel glyph is saved with QImage's own BMP writer, not with bitmap555.
    ok = ok && save(cancelGlyph(), out.filePath(QStringLiteral("SpeedButton5.bmp"))) &&
         saveBytes(iconFile(icon), out.filePath(QStringLiteral("MAINICON.ico"))) &&
         save(iconPreview(icon), out.filePath(QStringLiteral("MAINICON.png")));
    // The icon the desktop's menu shows, in the layout of the hicolor theme.
    for (const int size : kDesktopIconSizes) {
        // One folder per size, such as hicolor/48x48/apps, created under the output folder before
        // the icon is saved into it.
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        ok = ok && out.mkpath(folder) &&
             save(desktopIconDrawing(size), out.filePath(folder + QStringLiteral("/maaref.png")));
    }
    return ok ? 0 : 1;
}
