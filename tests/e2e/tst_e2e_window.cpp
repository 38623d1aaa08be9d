// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's window in a real X display: where it opens, what lies over its picture, where the
// keyboard starts, and the start without a database.
#include "Places.h"
#include "SqliteFixture.h"
#include "XSession.h"

#include <QtTest>

using namespace e2e;

namespace {

// The controls that draw a glyph, with their places in the window.
struct ButtonPlace {
    const char* name;
    QRect rect;
};
const ButtonPlace kButtons[] = {
    {"SpeedButton8", {744, 640, 97, 30}}, {"SpeedButton2", {448, 611, 97, 28}},
    {"SpeedButton1", {346, 611, 97, 28}}, {"SpeedButton3", {244, 611, 97, 28}},
    {"SpeedButton4", {142, 611, 97, 28}}, {"SpeedButton7", {40, 611, 97, 28}},
    {"SpeedButton5", {656, 638, 79, 33}},
};

// Where the glyph's opaque pixels are drawn inside `area` of `screen`; (-1,-1) when nowhere.
QPoint findGlyph(const QImage& screen, const QImage& glyph) {
    const QRgb transparent = glyph.pixel(0, glyph.height() - 1);
    for (int y = 0; y + glyph.height() <= screen.height(); ++y)
        for (int x = 0; x + glyph.width() <= screen.width(); ++x) {
            bool all = true;
            for (int gy = 0; gy < glyph.height() && all; ++gy)
                for (int gx = 0; gx < glyph.width() && all; ++gx) {
                    const QRgb g = glyph.pixel(gx, gy);
                    all = g == transparent || (screen.pixel(x + gx, y + gy) & 0xffffff) == (g & 0xffffff);
                }
            if (all)
                return {x, y};
        }
    return {-1, -1};
}

}  // namespace

class TestE2eWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<XDisplay> display_;
    std::unique_ptr<QTemporaryDir> folder_;

private slots:
    void initTestCase() {
        display_ = std::make_unique<XDisplay>(true);
        QVERIFY2(display_->ok(), qPrintable(display_->error()));
        folder_ = std::make_unique<QTemporaryDir>();
        fixture::writeDatabase(folder_->filePath(QStringLiteral("oloom.mdb")), fixture::rows(3));
    }

    void opensCentredAndControlsLieOnTheirPictures_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("Persian locale") << QStringLiteral("fa_IR.UTF-8");
        QTest::newRow("English locale") << QStringLiteral("en_US.UTF-8");
    }
    void opensCentredAndControlsLieOnTheirPictures() {
        QFETCH(QString, lang);
        Reader reader(*display_, folder_->path(), lang);
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));

        const QSize screen = XDisplay::screenSize();
        QCOMPARE(reader.geometry(), QRect((screen.width() - 865) / 2, (screen.height() - 682) / 2, 865, 682));

        // The hot-spots draw nothing: the picture shows through.
        const QImage background = backgroundPicture();
        for (const QRect& spot : {QRect(8, 0, 161, 137), QRect(826, 15, 17, 17), QRect(800, 16, 17, 17)})
            QCOMPARE(differingPixels(reader.grab(spot), background.copy(spot)), 0);

        // Each glyph is drawn whole, and where it is transparent, and just around it, the picture shows.
        for (const ButtonPlace& b : kButtons) {
            const QImage glyph = glyphPicture(QLatin1String(b.name));
            QVERIFY(!glyph.isNull());
            const QImage shown = reader.grab(b.rect);
            const QPoint at = findGlyph(shown, glyph);
            QVERIFY2(at.x() >= 0, b.name);
            const QRgb transparent = glyph.pixel(0, glyph.height() - 1);
            const QRect ring =
                QRect(at, glyph.size()).adjusted(-2, -2, 2, 2).intersected(QRect(QPoint(), b.rect.size()));
            int wrong = 0;
            for (int y = ring.top(); y <= ring.bottom(); ++y)
                for (int x = ring.left(); x <= ring.right(); ++x) {
                    const QPoint g = QPoint(x, y) - at;
                    const bool inGlyph = QRect(QPoint(), glyph.size()).contains(g);
                    if (inGlyph && glyph.pixel(g) != transparent)
                        continue;
                    wrong += (shown.pixel(x, y) & 0xffffff) !=
                             (background.pixel(b.rect.topLeft() + QPoint(x, y)) & 0xffffff);
                }
            QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1: %2 pixels differ from the picture")
                                                .arg(QLatin1String(b.name))
                                                .arg(wrong)));
        }
    }

    void keyboardStartsInTheSearchBoxWithItsTextSelected() {
        Reader reader(*display_, folder_->path());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        // A typed letter replaces the whole starting text.
        reader.type(QStringLiteral("م"));
        display_->setClipboard(QStringLiteral("-"));
        reader.key(QStringLiteral("ctrl+a ctrl+c"));
        QTRY_COMPARE_WITH_TIMEOUT(display_->clipboard(), QStringLiteral("م"), 5000);
    }

    // The Persian layout is the program's own: chosen while its window is active, the user's
    // layout given back when it loses activation and when it ends.
    void keyboardIsPersianOnlyWhileActive() {
        display_->setKeyboardGroup(0);
        Reader reader(*display_, folder_->path());
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        QTRY_COMPARE_WITH_TIMEOUT(display_->keyboardGroup(), 1, 5000);
        reader.click(place::minimiseSpot);
        QTRY_COMPARE_WITH_TIMEOUT(reader.windowState(), QStringLiteral("Iconic"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(display_->keyboardGroup(), 0, 5000);
        display_->tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), reader.windowId()});
        QTRY_COMPARE_WITH_TIMEOUT(display_->keyboardGroup(), 1, 5000);
        reader.click(place::closeSpot);
        QCOMPARE(reader.waitForExit(), 0);
        QCOMPARE(display_->keyboardGroup(), 0);
    }

    void withoutDatabaseTwoReportsComeBeforeTheWindow() {
        QTemporaryDir empty;
        Reader reader(*display_, empty.path());
        // Each report's caption is the application title (its text is checked by the unit tests).
        for (int report = 1; report <= 2; ++report) {
            const QString fault = reader.answerReportBeforeWindow();
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("report %1: %2").arg(report).arg(fault)));
        }
        QVERIFY2(reader.waitForMainWindow(), qPrintable(reader.output()));
        QCOMPARE(reader.windows().size(), 1);
        QVERIFY2(!QFile::exists(QDir(empty.path()).filePath(QStringLiteral("oloom.mdb"))),
                 "a database was created");
        reader.click(place::closeSpot);
        QCOMPARE(reader.waitForExit(), 0);
    }
};

QTEST_GUILESS_MAIN(TestE2eWindow)
#include "tst_e2e_window.moc"
