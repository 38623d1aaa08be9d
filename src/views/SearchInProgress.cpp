// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchInProgress.h"

#include "TADOTable.h"

#include <QApplication>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

namespace maaref {
namespace {

// The window's own colours: light cream, beige, dark green and maroon.
const QColor kCream(0xFC, 0xF5, 0xEB);
const QColor kBeige(0xF8, 0xE7, 0xC9);
const QColor kDarkGreen(0x00, 0x40, 0x00);
const QColor kMaroon(0x80, 0x00, 0x00);

// The panel's fixed size in pixels; the text and bar rectangles in paintEvent are inset from it,
// so the bar is 230 - 24 = 206 pixels long.
constexpr QSize kPanel(230, 62);
// How often the light on the bar moves: often enough to look alive (no two frames more than 50 ms
// apart), rarely enough to cost nothing.
constexpr int kPulseMs = 40;
// How far the light and the block travel per millisecond, in pixels.
constexpr qreal kLightSpeed = 8.0 / 60;
// The block moves faster than the light: one 40 ms tick moves the block about 6.7 pixels and the
// light about 5.3.
constexpr qreal kBlockSpeed = 10.0 / 60;

}  // namespace

SearchInProgress::SearchInProgress(QWidget* window, TADOTable* table, QWidget* anchor)
    : QWidget(window), table_(table), anchor_(anchor) {
    // Presses pass through the panel to whatever lies beneath it, and it never takes the focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(kPanel);
    hide();
    pulse_.setInterval(kPulseMs);
    // Each tick advances phase_; paintEvent reads phase_ * kPulseMs as the milliseconds since the
    // start.
    connect(&pulse_, &QTimer::timeout, this, [this] {
        ++phase_;
        update();
    });
    connect(table_, &TADOTable::searchStarted, this, &SearchInProgress::started);
    // Only a repaint is needed here: paintEvent asks the table for the percentage itself.
    connect(table_, &TADOTable::searchProgress, this, [this](int) { update(); });
    connect(table_, &TADOTable::searchEnded, this, &SearchInProgress::ended);
}

SearchInProgress::~SearchInProgress() {
    // Ending here restores the override cursor if the panel is destroyed mid-search; when idle,
    // ended returns at once.
    ended();
}

void SearchInProgress::started() {
    // A second start while busy would push a second busy cursor that only one restore follows.
    if (busy_)
        return;
    busy_ = true;
    phase_ = 0;
    if (anchor_) {
        // The anchor's rectangle is taken into the parent's coordinates so the panel can be
        // centred over it; once the anchor is gone the panel keeps its last place.
        const QRect over(anchor_->mapTo(parentWidget(), QPoint(0, 0)), anchor_->size());
        move(over.center() - QPoint(width() / 2, height() / 2));
    }
    raise();
    show();
    pulse_.start();
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void SearchInProgress::ended() {
    if (!busy_)
        return;
    busy_ = false;
    QApplication::restoreOverrideCursor();
    pulse_.stop();
    hide();
}

void SearchInProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on whole pixels instead of across two.
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(kDarkGreen, 1));
    p.setBrush(kCream);
    p.drawRoundedRect(panel, 8, 8);

    const int percent = table_->searchPercent();
    const QRect text = rect().adjusted(12, 6, -12, -30);
    p.setPen(kMaroon);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("در حال جستجو…"));
    // A negative percentage means it is not known yet, so only the words are drawn.
    if (percent >= 0) {
        p.setPen(kDarkGreen);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QLocale(QLocale::Persian, QLocale::Iran).toString(percent) + QChar(0x066A));
    }

    // The bar fills from the right, as the window reads.
    const QRectF track(12, height() - 24, width() - 24, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(kBeige);
    p.drawRoundedRect(track, 6, 6);
    const qreal light = track.width() / 4;
    QRectF filled = track;
    qreal lightAt = 0;
    if (percent >= 0) {
        filled.setLeft(track.right() - track.width() * percent / 100);
        // The light runs from the fill's right edge leftwards and wraps after filled.width() +
        // light, so it slides fully off before it starts again.
        lightAt = filled.right() - std::fmod(phase_ * kPulseMs * kLightSpeed, filled.width() + light);
    } else {
        // Not known yet: a block going back and forth.
        const qreal travel = track.width() - light;
        // t runs from 0 to 2 * travel: the first half moves the block left, the second half back
        // right. With the 206-pixel track, travel is 154.5.
        const qreal t = std::fmod(phase_ * kPulseMs * kBlockSpeed, 2 * travel);
        filled = QRectF(track.right() - light - (t < travel ? t : 2 * travel - t), track.top(), light,
                        track.height());
        lightAt = filled.right();
    }
    QPainterPath clip;
    clip.addRoundedRect(track, 6, 6);
    p.setClipPath(clip);
    p.setBrush(kDarkGreen);
    p.drawRect(filled);
    QLinearGradient shine(lightAt - light, 0, lightAt, 0);
    shine.setColorAt(0, QColor(255, 255, 255, 0));
    shine.setColorAt(0.5, QColor(255, 255, 255, 90));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    // Intersecting with the fill keeps the light off the empty part of the track.
    p.setClipRect(filled, Qt::IntersectClip);
    p.fillRect(QRectF(lightAt - light, track.top(), light, track.height()), shine);
}

}  // namespace maaref
