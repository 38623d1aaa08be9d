// SPDX-License-Identifier: GPL-3.0-or-later
// The title list: a window of the current set's titles, to move through, edit, add and delete records.
#pragma once

#include "DataLink.h"

#include <QFont>
#include <QStyledItemDelegate>
#include <QTableView>

class QLineEdit;

namespace maaref {

class TADOTable;
class TDataSource;
class TitleListModel;

// Draws a title cell in the title's own reading direction where the list runs left to right.
class TitleDelegate : public QStyledItemDelegate {
public:
    explicit TitleDelegate(QObject* parent);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Shows the field `kholase` of as many consecutive records as whole rows fit, under the title
// "عنوان", with an indicator column that marks the current record. The window of records moves
// only when the current record would leave it. Every move made here (keys, presses, the scroll
// bar, which moves the current record rather than the view) goes through the store, which first
// settles a pending edit. The cell editor writes its text into the record (hands it over) on
// Enter, on a press on the rows or the title row, when the focus leaves the list and when the store
// asks; the record reaches the file only when the store posts it.
class TDBGrid : public QTableView, private TDataLink {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDataSource* dataSource() const { return TDataLink::dataSource(); }
    void setDataSource(TDataSource* source) { TDataLink::setDataSource(source); }

    // Whole data rows that fit below the title row: the size of the window of records.
    int visibleRowCount() const { return rows_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The store's notices.
    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled(qint64 distance) override;
    void recordChanged(int field) override;
    void editingChanged() override;
    void updateData() override;

    // The bound table while it is open, else null.
    TADOTable* table() const;
    int titleField() const;
    bool editorHasFocus() const;

    // Window of records and what shows it.
    void followCurrent(bool keepRow);
    void syncCurrentCell();
    void syncScrollBar();
    void updateHighlight();
    void applyFonts();
    void applyDirection();
    void sizeColumn();

    // User commands.
    bool gridKey(QKeyEvent* event);
    bool editorKey(QKeyEvent* event);
    void typeIntoEditor(QEvent* event);
    void nextRecord();
    void priorRecord();
    void insertRecord();
    void deleteRecord();
    void escape();
    void pressRow(int row, bool onCell, Qt::MouseButton button);
    void scrollBarAction(int action);
    void focusLeaving(QFocusEvent* event);

    // The cell editor.
    void openEditor();
    void closeEditor();
    void placeEditor();
    void updateEditorAccess();
    bool requestEdit();
    void handOver();

    TitleListModel* model_;
    QLineEdit* editor_;
    QFont titleFont_;
    int rows_ = 1;
    // The current record's row, kept through a full refresh.
    int activeRow_ = 0;
    bool editorOpen_ = false;
    // Set when the user began to change the editor's text; cleared when it is handed over or re-read.
    bool cellChanged_ = false;
    // While the editor asks the store to edit, the notices that follow must leave it open.
    bool requestingEdit_ = false;
    // Once the user dragged the column's border, the width stays for the rest of the run.
    bool columnSizedByUser_ = false;
    // Set when a scroll-bar move was refused; the bar's repeating stops until it is used anew.
    bool scrollRefused_ = false;
    bool sizingColumn_ = false;
};

}  // namespace maaref
