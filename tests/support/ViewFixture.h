// SPDX-License-Identifier: GPL-3.0-or-later
// A window with the record views bound to a real store on a SQLite file, placed and wired as the
// main window places and wires them, and the user's actions on it: keys to the focused control,
// presses, typing.
#pragma once

#include "BoxAnswers.h"
#include "SqliteFixture.h"
#include "StoreWiring.h"
#include "TDBGrid.h"
#include "TDBMemo.h"
#include "TDBText.h"
#include "TSpeedButton.h"
#include "TitleListModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

namespace fixture {

// The window comes first, so that the views outlive the store they show.
struct ViewWindow {
    QWidget window;
};

struct Views : ViewWindow, StoreWiring {
    // The search box: somewhere for the focus outside the views.
    QLineEdit* search;
    maaref::TDBText* title;
    maaref::TDBGrid* grid;
    maaref::TDBMemo* question;
    maaref::TDBMemo* answer;
    maaref::TDBMemo* sources;
    // The next-question button: a move that leaves the focus where it is.
    maaref::TSpeedButton* next;

    explicit Views(Qt::LayoutDirection direction = Qt::RightToLeft) {
        using namespace maaref;
        window.setLayoutDirection(direction);
        window.setGeometry(0, 0, 865, 682);
        window.setFont(QFont(QStringLiteral("Tahoma"), 9));
        title = new TDBText(&window);
        title->setGeometry(248, 120, 257, 17);
        title->setDataField(QStringLiteral("kholase"));
        next = new TSpeedButton(&window);
        next->setGeometry(520, 620, 75, 33);
        search = new QLineEdit(&window);
        search->setGeometry(704, 516, 106, 19);
        grid = new TDBGrid(&window);
        grid->setGeometry(640, 104, 208, 345);
        grid->setFont(QFont(QStringLiteral("Tahoma"), 10));
        question = memo(QRect(40, 152, 513, 97), QStringLiteral("porsesh"), Qt::ScrollBarAlwaysOn);
        answer = memo(QRect(40, 264, 513, 209), QStringLiteral("pasokh"), Qt::ScrollBarAlwaysOn);
        sources = memo(QRect(40, 489, 515, 104), QStringLiteral("pavaraghi"), Qt::ScrollBarAlwaysOff);
        QWidget::setTabOrder(search, grid);
        QWidget::setTabOrder(grid, question);
        QWidget::setTabOrder(question, answer);
        QWidget::setTabOrder(answer, sources);

        title->setDataSource(&source);
        grid->setDataSource(&source);
        question->setDataSource(&source);
        answer->setDataSource(&source);
        sources->setDataSource(&source);
        openNotingErrors();
        QObject::connect(next, &TSpeedButton::clicked, &window, [this] { table.Next(); });
    }

    maaref::TDBMemo* memo(const QRect& place, const QString& field, Qt::ScrollBarPolicy bar) {
        auto* box = new maaref::TDBMemo(&window);
        box->setGeometry(place);
        box->setDataField(field);
        box->setFrameShape(QFrame::NoFrame);
        box->setVerticalScrollBarPolicy(bar);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return box;
    }

    // Shows the window active, with the focus in `focus`.
    bool show(QWidget* focus) {
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        focus->setFocus(Qt::OtherFocusReason);
        return QApplication::focusWidget() == focus || focus->isAncestorOf(QApplication::focusWidget());
    }

    // Makes the grid exactly `rows` whole data rows high, with half a row to spare.
    void setVisibleRows(int rows) {
        const int rowHeight = grid->verticalHeader()->defaultSectionSize();
        const int chrome = grid->height() - grid->viewport()->height();
        grid->resize(grid->width(), chrome + rows * rowHeight + rowHeight / 2);
        QCoreApplication::processEvents();
    }

    // ---- the user's actions

    static QWidget* focused() { return QApplication::focusWidget(); }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focused(), Qt::Key(key), modifiers);
    }
    void type(const QString& text) {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    void press(QWidget* widget, QPoint at = QPoint(5, 5)) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    }
    // A press on the part of the row's cell that can be seen.
    void pressRow(int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0)) & grid->viewport()->rect();
        press(grid->viewport(), cell.center());
    }
    void pressNext() { press(next, QPoint(10, 10)); }

    // Runs the user's actions written as words: key names (Up Down Tab Backtab PageUp PageDown Home
    // End Left Right Insert Esc Enter F2 Backspace CtrlDelete), "type:<text>", "row:<n>" (a press on
    // that row of the list), "cell" (a press on the current cell), "title" (a press on the title
    // row), "memo" (a press in the answer box), "search" (a press in the search box), "next" (the
    // next-question button), "scrollPageDown" (a press in the scroll bar below its slider).
    void run(const QString& script) {
        static const QHash<QString, int> keys = {{QStringLiteral("Up"), Qt::Key_Up},
                                                 {QStringLiteral("Down"), Qt::Key_Down},
                                                 {QStringLiteral("Tab"), Qt::Key_Tab},
                                                 {QStringLiteral("Backtab"), Qt::Key_Backtab},
                                                 {QStringLiteral("PageUp"), Qt::Key_PageUp},
                                                 {QStringLiteral("PageDown"), Qt::Key_PageDown},
                                                 {QStringLiteral("Home"), Qt::Key_Home},
                                                 {QStringLiteral("End"), Qt::Key_End},
                                                 {QStringLiteral("Left"), Qt::Key_Left},
                                                 {QStringLiteral("Right"), Qt::Key_Right},
                                                 {QStringLiteral("Insert"), Qt::Key_Insert},
                                                 {QStringLiteral("Esc"), Qt::Key_Escape},
                                                 {QStringLiteral("Enter"), Qt::Key_Return},
                                                 {QStringLiteral("F2"), Qt::Key_F2},
                                                 {QStringLiteral("Backspace"), Qt::Key_Backspace}};
        for (const QString& word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (keys.contains(word))
                key(keys.value(word));
            else if (word == QLatin1String("CtrlDelete"))
                key(Qt::Key_Delete, Qt::ControlModifier);
            else if (word.startsWith(QLatin1String("type:")))
                type(word.mid(5));
            else if (word.startsWith(QLatin1String("row:")))
                pressRow(word.mid(4).toInt());
            else if (word == QLatin1String("cell"))
                pressRow(currentRow());
            else if (word == QLatin1String("title"))
                press(grid->horizontalHeader()->viewport(), QPoint(20, 5));
            else if (word == QLatin1String("memo"))
                press(answer->viewport());
            else if (word == QLatin1String("search"))
                press(search);
            else if (word == QLatin1String("next"))
                pressNext();
            else if (word == QLatin1String("scrollPageDown"))
                grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            else
                QTest::qFail(qPrintable(QStringLiteral("unknown action ") + word), __FILE__, __LINE__);
        }
    }

    // ---- what the views show

    QLineEdit* cellEditor() const {
        auto* editor = grid->findChild<QLineEdit*>();
        return editor && editor->isVisible() ? editor : nullptr;
    }
    QStringList rows() const {
        QStringList out;
        const QAbstractItemModel* model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row) out << model->index(row, 0).data().toString();
        return out;
    }
    int currentRow() const { return grid->currentIndex().row(); }
    maaref::TitleListModel::Indicator indicator(int row) const {
        return maaref::TitleListModel::Indicator(
            grid->model()->headerData(row, Qt::Vertical, maaref::TitleListModel::IndicatorRole).toInt());
    }
    QString fieldText(const char* name) {
        return table.fieldText(table.fieldIndex(QString::fromLatin1(name)));
    }
};

inline QStringList titles(int count) {
    QStringList out;
    for (int i = 1; i <= count; ++i) out << QStringLiteral("t%1").arg(i);
    return out;
}

}  // namespace fixture
