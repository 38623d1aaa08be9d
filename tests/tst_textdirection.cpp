// SPDX-License-Identifier: GPL-3.0-or-later
// Persian text reads right to left wherever it is shown, under any locale: run under an English
// locale, the text boxes, the title label, the title list and the search box lay out each
// paragraph by its own direction while the window keeps its left-to-right layout; run under the
// Persian locale, every paragraph reads right to left and the program speaks Persian (its own
// texts and Qt's buttons). Also: the windows' icon is the menu's, at every size.
#include "BoxAnswers.h"
#include "SqliteFixture.h"
#include "TApplication.h"
#include "TDBGrid.h"
#include "TitleListModel.h"
#include "Unit1.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

using namespace maaref;

namespace {

// The Arabic question mark is a strong right-to-left letter, the full stop and the guillemets are
// not: the texts end with a full stop, whose place tells the reading order.
const QString kTitle = QStringLiteral("پرسش دربارهٔ «نماز».");
const QString kQuestion = QStringLiteral("این پرسش فارسی است.");
// An English paragraph, then a Persian one.
const QString kAnswer = QStringLiteral("Chapter 2, verse 3.\nپاسخ فارسی با ۲ عدد است.");
const QString kSearch = QStringLiteral("«نماز».");

bool rightToLeftLocale() {
    return QLocale::system().textDirection() == Qt::RightToLeft;
}

// Where the drawn text lies across `area` of `image`: the leftmost and rightmost columns holding
// a pixel that differs from the area's background (its top-left pixel) by more than a shade.
QPair<int, int> inkColumns(const QImage& image, QRect area) {
    area &= image.rect();
    const QColor ground = image.pixelColor(area.topLeft() + QPoint(1, 1));
    int left = -1, right = -1;
    for (int x = area.left() + 2; x < area.right() - 1; ++x)
        for (int y = area.top() + 2; y < area.bottom() - 1; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green()) +
                    qAbs(c.blue() - ground.blue()) >
                150) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
        }
    return {left, right};
}

// The pixels of `area` that differ from `ground` by more than a shade, cut to their bounding box.
QImage inkMask(const QImage& image, QRect area, const QColor& ground) {
    area &= image.rect();
    QImage mask(area.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    QRect box;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QColor c = image.pixelColor(area.left() + x, area.top() + y);
            if (qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green()) +
                    qAbs(c.blue() - ground.blue()) >
                200) {
                mask.setPixel(x, y, 255);
                box |= QRect(x, y, 1, 1);
            }
        }
    return mask.copy(box);
}

// The reading order the text drawn in `area` of `shown` was laid out in: `text` drawn again in
// `font`, right to left and left to right, and compared ink for ink with what is shown (the
// placement of the "؟", «» and "." tells the two apart).
Qt::LayoutDirection drawnDirection(const QImage& shown, const QRect& area, const QString& text,
                                   const QFont& font) {
    const QImage drawn = inkMask(shown, area, shown.pixelColor(area.topLeft() + QPoint(1, 1)));
    QMap<int, Qt::LayoutDirection> byDifference;
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        QImage page(area.width() + 200, area.height() + 20, QImage::Format_RGB32);
        page.fill(Qt::white);
        QTextLayout layout(text, font);
        QTextOption option;
        option.setTextDirection(direction);
        option.setAlignment(Qt::AlignAbsolute | Qt::AlignLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine().setLineWidth(page.width() - 20);
        layout.endLayout();
        QPainter painter(&page);
        painter.setPen(Qt::black);
        layout.draw(&painter, QPointF(10, 5));
        painter.end();
        const QImage again = inkMask(page, page.rect(), Qt::white);
        // The least difference over small shifts: the two may be placed a pixel apart.
        int least = std::numeric_limits<int>::max();
        for (int shift = -2; shift <= 2; ++shift) {
            int difference = qAbs(again.width() - drawn.width()) * again.height();
            for (int y = 0; y < qMin(again.height(), drawn.height()); ++y)
                for (int x = 0; x < drawn.width(); ++x) {
                    const int ax = x + shift;
                    const bool inkAgain = ax >= 0 && ax < again.width() && qGray(again.pixel(ax, y)) > 0;
                    difference += inkAgain != (qGray(drawn.pixel(x, y)) > 0);
                }
            least = qMin(least, difference);
        }
        byDifference.insert(least, direction);
    }
    return byDifference.first();
}

// What `control` paints itself, on white.
QImage painted(QWidget* control) {
    QImage image(control->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    control->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The horizontal span of the first line of `block` in its memo, in the document's coordinates.
QPair<qreal, qreal> lineSpan(const QTextBlock& block) {
    const QTextLine line = block.layout()->lineAt(0);
    return {line.x() + line.naturalTextRect().left(), line.x() + line.naturalTextRect().right()};
}

}  // namespace

class TestTextDirection : public QObject {
    Q_OBJECT
    fixture::Folder folder_;
    std::unique_ptr<fixture::BoxAnswers> boxes_;
    std::unique_ptr<TForm1> form_;

private slots:
    void initTestCase() {
        fixture::writeDatabase(folder_.path(),
                               {{kTitle, kQuestion, kAnswer, QStringLiteral("«منابع»")},
                                {QStringLiteral("Latin title (1)."), QString(), QString(), QString()}});
        boxes_ = std::make_unique<fixture::BoxAnswers>();
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QVERIFY(boxes_->boxes.isEmpty());
    }

    // The window's layout follows the locale as before: positions stay, the scroll bars stand
    // at the right under English, at the left under Persian.
    void windowLayoutFollowsTheLocale() {
        const Qt::LayoutDirection window = rightToLeftLocale() ? Qt::RightToLeft : Qt::LeftToRight;
        QCOMPARE(form_->layoutDirection(), window);
        for (QWidget* control : {static_cast<QWidget*>(form_->DBMemo1), static_cast<QWidget*>(form_->DBGrid1),
                                 static_cast<QWidget*>(form_->Edit1), static_cast<QWidget*>(form_->DBText1)})
            QCOMPARE(control->layoutDirection(), window);
        QCOMPARE(form_->DBMemo1->geometry(), QRect(40, 152, 513, 97));
        const QScrollBar* bar = form_->DBMemo2->verticalScrollBar();
        const bool barAtRight = bar->mapTo(form_->DBMemo2, QPoint(0, 0)).x() > form_->DBMemo2->width() / 2;
        QCOMPARE(barAtRight, !rightToLeftLocale());
    }

    // Each paragraph of a text box reads by its own direction under English (the Persian one right
    // to left, from the right edge), and every paragraph right to left under Persian.
    void textBoxParagraphsReadByTheirOwnDirection() {
        const QTextBlock question = form_->DBMemo1->document()->firstBlock();
        QCOMPARE(question.text(), kQuestion);
        QCOMPARE(question.textDirection(), Qt::RightToLeft);
        const qreal width = form_->DBMemo1->document()->textWidth();
        // Starts at the right edge: the line ends near the box's right side.
        QVERIFY2(lineSpan(question).second > width - 12,
                 qPrintable(QString::number(lineSpan(question).second)));

        const QTextBlock english = form_->DBMemo2->document()->firstBlock();
        const QTextBlock persian = english.next();
        QCOMPARE(persian.text(), QStringLiteral("پاسخ فارسی با ۲ عدد است."));
        QCOMPARE(persian.textDirection(), Qt::RightToLeft);
        QCOMPARE(english.textDirection(), rightToLeftLocale() ? Qt::RightToLeft : Qt::LeftToRight);
        if (!rightToLeftLocale())
            QVERIFY(lineSpan(english).first < 12);
    }

    // The title label, the title list and the search box show Persian text right to left under
    // either locale, the label and the box from their right edge; a Latin title reads left to
    // right under English.
    void titleListAndSearchBoxReadPersianRightToLeft() {
        form_->Edit1->setText(kSearch);
        // The focus away from the search box (no caret) and the list (no highlight).
        form_->DBMemo1->setFocus();

        const QImage label = painted(form_->DBText1);
        QCOMPARE(drawnDirection(label, label.rect(), kTitle, form_->DBText1->font()), Qt::RightToLeft);
        const auto labelInk = inkColumns(label, label.rect());
        QVERIFY2(labelInk.second > label.width() - 8, qPrintable(QString::number(labelInk.second)));

        const QImage edit = painted(form_->Edit1);
        QCOMPARE(drawnDirection(edit, edit.rect(), kSearch, form_->Edit1->font()), Qt::RightToLeft);
        const auto editInk = inkColumns(edit, edit.rect());
        QVERIFY2(editInk.first > edit.width() / 2, qPrintable(QString::number(editInk.first)));

        // The list: each title drawn within sight from the column's leading edge (the left one
        // under English, as for a Latin title), the Persian one right to left.
        TDBGrid* grid = form_->DBGrid1;
        const QAbstractItemModel* model = grid->model();
        const QImage list = grid->viewport()->grab().toImage();
        const QString latin = QStringLiteral("Latin title (1).");
        for (int row : {0, 1}) {
            const QRect cell = (grid->visualRect(model->index(row, 0)) & list.rect()).adjusted(1, 1, -1, -1);
            const auto ink = inkColumns(list, cell);
            QVERIFY2(ink.first >= 0, qPrintable(QString::number(row)));
            if (rightToLeftLocale())
                QVERIFY2(ink.second > cell.right() - 12, qPrintable(QString::number(ink.second)));
            else
                QVERIFY2(ink.first < cell.left() + 12, qPrintable(QString::number(ink.first)));
            const Qt::LayoutDirection expected =
                row == 0 || rightToLeftLocale() ? Qt::RightToLeft : Qt::LeftToRight;
            QCOMPARE(drawnDirection(list, cell, row == 0 ? kTitle : latin, grid->font()), expected);
        }
    }

    // Under a Persian locale Qt's own buttons and the program's texts are Persian; under English,
    // English.
    void messagesSpeakTheLocalesLanguage() {
        QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
        const QString ok = box.button(QMessageBox::Ok)->text();
        const QString keepEditing = QCoreApplication::translate("TForm1", "&Keep editing");
        const bool persian = QLocale::system().language() == QLocale::Persian;
        QCOMPARE(ok.contains(QStringLiteral("OK")), !persian);
        QCOMPARE(keepEditing == QStringLiteral("&Keep editing"), !persian);
        if (persian)
            QVERIFY2(ok.front().script() == QChar::Script_Arabic, qPrintable(ok));
    }

    // The windows' icon is the menu's artwork at each of its sizes.
    void windowIconIsTheMenuIcon() {
        const QIcon icon = qApp->windowIcon();
        for (int size : {16, 24, 48, 256}) {
            const QImage menu(
                QStringLiteral(MAAREF_SOURCE_DIR "/src/form/pictures/hicolor/%1x%1/apps/maaref.png")
                    .arg(size));
            QVERIFY(!menu.isNull());
            QCOMPARE(icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
                     menu.convertToFormat(QImage::Format_ARGB32));
        }
    }

    void cleanupTestCase() {
        form_.reset();
        boxes_.reset();
    }
};

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    TestTextDirection test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textdirection.moc"
