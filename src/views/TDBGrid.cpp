// SPDX-License-Identifier: GPL-3.0-or-later
#include "TDBGrid.h"

#include "IndicatorHeader.h"
#include "LayoutDirection.h"
#include "MessageBox.h"
#include "TADOTable.h"
#include "TApplication.h"
#include "TextEditKeys.h"
#include "TitleListModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>

namespace maaref {
namespace {

// The list's one column, as the window describes it.
const QString kTitleField = QStringLiteral("kholase");
const QString kTitle = QStringLiteral("عنوان");
constexpr int kIndicatorWidth = 11;
// The width a column takes when it has no field to measure.
constexpr int kDefaultColumnWidth = 64;

bool isEditing(const TADOTable* table) {
    return table && table->editing();
}

}  // namespace

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent), model_(new TitleListModel(this)), titleFont_(QStringLiteral("Tahoma")) {
    // The column title's font is 11 pixels high, whatever the screen's density.
    titleFont_.setPixelSize(11);
    model_->setTitle(kTitle, titleFont_);
    setVerticalHeader(new IndicatorHeader(this));
    setModel(model_);

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab move between records and do not leave the list.
    setTabKeyNavigation(true);
    setAutoScroll(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    verticalHeader()->setFixedWidth(kIndicatorWidth);
    verticalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The style's minimum would be wider than a narrow column's default width.
    horizontalHeader()->setMinimumSectionSize(2);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setFont(titleFont_);
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!sizingColumn_)
            columnSizedByUser_ = true;
    });

    setItemDelegate(new TitleDelegate(this));

    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->setContextMenuPolicy(Qt::NoContextMenu);
    editor_->setAcceptDrops(false);
    editor_->hide();
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textEdited, this, [this] { cellChanged_ = true; });

    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TDBGrid::scrollBarAction);
    verticalScrollBar()->installEventFilter(this);

    applyFonts();
    applyDirection();
    sizeColumn();
    followCurrent(false);
}

TDBGrid::~TDBGrid() = default;

TADOTable* TDBGrid::table() const {
    return TDataLink::active() ? dataSet() : nullptr;
}

int TDBGrid::titleField() const {
    const TADOTable* t = table();
    return t ? t->fieldIndex(kTitleField) : -1;
}

bool TDBGrid::editorHasFocus() const {
    return editorOpen_ && editor_->hasFocus();
}

// ---- notices

void TDBGrid::activeChanged() {
    closeEditor();
    activeRow_ = 0;
    model_->setSource(table(), titleField());
    sizeColumn();
    followCurrent(true);
}

void TDBGrid::dataSetChanged() {
    if (!requestingEdit_)
        closeEditor();
    followCurrent(true);
}

void TDBGrid::dataSetScrolled(qint64) {
    closeEditor();
    followCurrent(false);
}

void TDBGrid::recordChanged(int field) {
    const int title = titleField();
    if (field >= 0 && field != title)
        return;
    model_->currentRecordChanged();
    if (!editorOpen_)
        return;
    // The cell is re-read when the record's title no longer is what the editor shows.
    const QString text = table() ? table()->fieldText(title) : QString();
    if (editor_->text() != text) {
        editor_->setText(text);
        editor_->selectAll();
        cellChanged_ = false;
    }
}

void TDBGrid::editingChanged() {
    model_->stateChanged();
    updateEditorAccess();
}

void TDBGrid::updateData() {
    handOver();
}

// ---- the window of records

void TDBGrid::followCurrent(bool keepRow) {
    TADOTable* t = table();
    model_->setSource(t, titleField());
    const qint64 count = t ? t->recordCount() : 0;
    if (count == 0) {
        activeRow_ = 0;
        model_->setWindow(0, 0);
    } else {
        const qint64 current = qMax<qint64>(0, t->recNo());
        // The current record stays in the window (on its row, after a full refresh), and the
        // window stays full while the set has records enough.
        const qint64 wanted = keepRow ? current - activeRow_ : model_->top();
        const qint64 lowest = qMax<qint64>(0, current - rows_ + 1);
        const qint64 highest = qMin(current, qMax<qint64>(0, count - rows_));
        const qint64 top = qBound(lowest, wanted, highest);
        model_->setWindow(top, int(qMin<qint64>(rows_, count - top)));
        activeRow_ = int(current - top);
    }
    syncCurrentCell();
    syncScrollBar();
    placeEditor();
}

void TDBGrid::syncCurrentCell() {
    const int row = model_->currentRow();
    selectionModel()->setCurrentIndex(row >= 0 ? model_->index(row, 0) : QModelIndex(),
                                      QItemSelectionModel::NoUpdate);
    updateHighlight();
    verticalHeader()->viewport()->update();
}

void TDBGrid::syncScrollBar() {
    // The bar stands for the current record in the current set, not for the view.
    QScrollBar* bar = verticalScrollBar();
    const TADOTable* t = table();
    const qint64 count = t ? t->recordCount() : 0;
    bar->setRange(0, int(qMax<qint64>(0, count - 1)));
    bar->setPageStep(rows_);
    bar->setSingleStep(1);
    bar->setValue(t ? int(qMax<qint64>(0, t->recNo())) : 0);
}

void TDBGrid::updateHighlight() {
    // The current cell is highlighted only while the list has the focus; otherwise only the
    // indicator marks the current record.
    const QModelIndex current = currentIndex();
    if (current.isValid() && (hasFocus() || editorHasFocus()))
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
}

void TDBGrid::applyFonts() {
    // A row holds one line of the font with a small margin and the line between rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setFixedHeight(QFontMetrics(titleFont_).height() + 5);
}

void TDBGrid::sizeColumn() {
    if (columnSizedByUser_)
        return;
    // Without a stored width the column is as wide as the field's display width in digits of the
    // grid font, and at least as wide as its title in the title font.
    const TADOTable* t = table();
    const int field = titleField();
    int width = kDefaultColumnWidth;
    if (t && field >= 0)
        width = fontMetrics().horizontalAdvance(QLatin1Char('0')) * t->fields().at(field).displayWidth + 4;
    width = qMax(width, QFontMetrics(titleFont_).horizontalAdvance(kTitle) + 4);
    sizingColumn_ = true;
    horizontalHeader()->resizeSection(0, width);
    sizingColumn_ = false;
}

void TDBGrid::updateGeometries() {
    QTableView::updateGeometries();
    const int rows = qMax(1, viewport()->height() / qMax(1, verticalHeader()->defaultSectionSize()));
    if (rows != rows_) {
        rows_ = rows;
        followCurrent(false);
    } else {
        syncScrollBar();
        placeEditor();
    }
}

void TDBGrid::scrollContentsBy(int dx, int) {
    // The rows never scroll inside the view: the window of records moves instead.
    QTableView::scrollContentsBy(dx, 0);
}

// ---- keys

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    bool handled = true;
    guarded([&] { handled = gridKey(event); });
    event->setAccepted(handled);
}

bool TDBGrid::gridKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    TADOTable* t = table();
    switch (event->key()) {
        case Qt::Key_Up:
            priorRecord();
            return true;
        case Qt::Key_Down:
            nextRecord();
            return true;
        case Qt::Key_Tab:
            (modifiers & Qt::ShiftModifier) ? priorRecord() : nextRecord();
            return true;
        case Qt::Key_Backtab:
            priorRecord();
            return true;
        case Qt::Key_PageUp:
            if (t)
                t->MoveBy(-rows_);
            return true;
        case Qt::Key_PageDown:
            if (t)
                t->MoveBy(rows_);
            return true;
        case Qt::Key_Home:
            if (t)
                t->First();
            return true;
        case Qt::Key_End:
            if (t)
                t->Last();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Right to left they are exchanged; with the one column there is no other column to go to.
            return true;
        case Qt::Key_Insert:
            if (modifiers != Qt::NoModifier)
                return false;
            insertRecord();
            return true;
        case Qt::Key_Delete:
            if (modifiers != Qt::ControlModifier)
                return false;
            deleteRecord();
            return true;
        case Qt::Key_F2:
            openEditor();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (editorOpen_) {
                handOver();
                closeEditor();
            } else {
                openEditor();
            }
            return true;
        case Qt::Key_Escape:
            escape();
            return true;
        default:
            break;
    }
    if (!editorOpen_ && (event->key() == Qt::Key_Backspace || typesText(*event))) {
        typeIntoEditor(event);
        return true;
    }
    return false;
}

bool TDBGrid::editorKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return gridKey(event);
        case Qt::Key_Insert:
            if (modifiers == Qt::NoModifier)
                return gridKey(event);
            break;
        case Qt::Key_Delete:
            if (modifiers == Qt::ControlModifier)
                return gridKey(event);
            break;
        case Qt::Key_F2:
            editor_->deselect();
            editor_->end(false);
            return true;
        default:
            break;
    }
    // A change of the text first asks the store to edit; when it cannot, the key changes nothing.
    if (editor_->isReadOnly() && changesText(*event))
        return !requestEdit();
    return false;
}

void TDBGrid::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() || editorOpen_) {
        event->ignore();
        return;
    }
    guarded([&] { typeIntoEditor(event); });
    event->accept();
}

void TDBGrid::typeIntoEditor(QEvent* event) {
    // Typing opens the editor on the current cell, all of its text selected, and hands it the key.
    const TADOTable* t = table();
    if (!t)
        return;
    if (!t->canModify()) {
        t->tellWhyReadOnly();
        return;
    }
    openEditor();
    if (!editorOpen_)
        return;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                       key->count());
        QCoreApplication::sendEvent(editor_, &copy);
    } else {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        if (requestEdit()) {
            QInputMethodEvent copy(input->preeditString(), input->attributes());
            copy.setCommitString(input->commitString(), input->replacementStart(),
                                 input->replacementLength());
            QCoreApplication::sendEvent(editor_, &copy);
        }
    }
}

void TDBGrid::nextRecord() {
    TADOTable* t = table();
    if (!t)
        return;
    if (t->state() == DataSetState::Insert && !t->modified() && !cellChanged_) {
        // An untouched new record: at the end Down stays on it; inside the set it is dropped.
        if (t->recNo() < t->recordCount() - 1)
            t->Cancel();
        return;
    }
    t->Next();
    if (t->eof() && t->canModify())
        t->Append();
}

void TDBGrid::priorRecord() {
    TADOTable* t = table();
    if (!t)
        return;
    if (t->state() == DataSetState::Insert && !t->modified() && !cellChanged_ &&
        t->recNo() == t->recordCount() - 1) {
        // Up from an untouched record added at the end only drops it: the last record is current again.
        t->Cancel();
        return;
    }
    t->Prior();
}

void TDBGrid::insertRecord() {
    TADOTable* t = table();
    if (t && t->canModify())
        t->Insert();
    else if (t)
        t->tellWhyReadOnly();
}

void TDBGrid::deleteRecord() {
    TADOTable* t = table();
    if (!t || t->isEmpty())
        return;
    if (!t->canModify()) {
        t->tellWhyReadOnly();
        return;
    }
    MessageBoxRequest request;
    request.caption = QStringLiteral("Confirm");
    request.text = QStringLiteral("Delete record?");
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Ok;
    if (MessageBox::show(request, window()) != QMessageBox::Ok)
        return;
    // The answer took time: the store may have been closed meanwhile.
    if (TADOTable* still = table())
        still->Delete();
}

void TDBGrid::escape() {
    TADOTable* t = table();
    if (editorOpen_ && cellChanged_) {
        // Drops what was typed into the cell; the record stays being edited.
        editor_->setText(t ? t->fieldText(titleField()) : QString());
        cellChanged_ = false;
        closeEditor();
        return;
    }
    closeEditor();
    // Browsing, a cancel only reads again a record the file could not give at the last cancel.
    if (t && t->active())
        t->Cancel();
}

// ---- mouse

void TDBGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos.y());
    const bool onCell = columnAt(pos.x()) == 0;
    event->accept();
    guarded([&] { pressRow(row, onCell, event->button()); });
}

void TDBGrid::pressRow(int row, bool onCell, Qt::MouseButton button) {
    // The press has given the list the focus, unless a view that failed to hand over as the focus
    // left it took the focus back: then the press does nothing more.
    if (!hasFocus() && !editorHasFocus())
        return;
    TADOTable* t = table();
    if (!t)
        return;
    const int current = model_->currentRow();
    handOver();
    closeEditor();
    if (row < 0 || row >= model_->recordsShown())
        return;
    if (row == current) {
        if (onCell && button == Qt::LeftButton)
            openEditor();
        return;
    }
    // Settle first, then go to the record that was shown in the row pressed; dropping an
    // untouched new record above it moves it up by one.
    qint64 target = model_->top() + row;
    const bool inserting = t->state() == DataSetState::Insert;
    const qint64 insertedAt = t->recNo();
    const qint64 before = t->recordCount();
    t->CheckBrowseMode();
    if (inserting && t->recordCount() < before && target > insertedAt)
        --target;
    t->setRecNo(target);
}

void TDBGrid::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void TDBGrid::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

bool TDBGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_) {
        if (event->type() == QEvent::KeyPress) {
            bool handled = true;
            guarded([&] { handled = editorKey(static_cast<QKeyEvent*>(event)); });
            return handled;
        }
        if (event->type() == QEvent::InputMethod && editor_->isReadOnly() &&
            !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) {
            bool refused = true;
            guarded([&] { refused = !requestEdit(); });
            return refused;
        }
        if (event->type() == QEvent::FocusOut) {
            focusLeaving(static_cast<QFocusEvent*>(event));
            updateHighlight();
        }
        return false;
    }
    if (watched == verticalHeader()->viewport()) {
        // A press in the indicator column moves to that row; the header selects nothing.
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                const int row = verticalHeader()->logicalIndexAt(mouse->position().toPoint());
                guarded([&] { pressRow(row, false, mouse->button()); });
                return true;
            }
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                return true;
            default:
                return false;
        }
    }
    if (watched == verticalScrollBar() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel ||
         event->type() == QEvent::KeyPress)) {
        scrollRefused_ = false;
        return false;
    }
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A press on the title row hands the cell over; dragging the border still sizes the column.
        guarded([&] { handOver(); });
        return false;
    }
    return QTableView::eventFilter(watched, event);
}

// ---- scroll bar

void TDBGrid::scrollBarAction(int action) {
    QScrollBar* bar = verticalScrollBar();
    TADOTable* t = table();
    try {
        if (t && !scrollRefused_) {
            const int current = qMax(0, model_->currentRow());
            switch (action) {
                case QAbstractSlider::SliderSingleStepAdd:
                    // To the record just below the window, which scrolls into its last row.
                    t->MoveBy(model_->recordsShown() - current);
                    break;
                case QAbstractSlider::SliderSingleStepSub:
                    t->MoveBy(-current - 1);
                    break;
                case QAbstractSlider::SliderPageStepAdd:
                    t->MoveBy(rows_);
                    break;
                case QAbstractSlider::SliderPageStepSub:
                    t->MoveBy(-rows_);
                    break;
                case QAbstractSlider::SliderToMinimum:
                    t->First();
                    break;
                case QAbstractSlider::SliderToMaximum:
                    t->Last();
                    break;
                case QAbstractSlider::SliderMove:
                    if (bar->sliderPosition() != t->recNo())
                        t->setRecNo(bar->sliderPosition());
                    break;
                default:
                    break;
            }
        }
    } catch (...) {
        // After a refusal, holding the button down does not try again and again.
        scrollRefused_ = true;
        syncScrollBar();
        reportCurrentError();
    }
    syncScrollBar();
}

// ---- focus

void TDBGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    syncCurrentCell();
}

void TDBGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    updateHighlight();
    focusLeaving(event);
}

void TDBGrid::focusLeaving(QFocusEvent* event) {
    // Another window or a popup taking the focus is no leaving of the list.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    const QWidget* now = QApplication::focusWidget();
    if (now && (now == this || isAncestorOf(now)))
        return;
    try {
        TADOTable* t = table();
        if (t && t->state() == DataSetState::Insert && !t->modified() && !cellChanged_)
            t->Cancel();
        else
            handOver();
        closeEditor();
    } catch (...) {
        if (editorOpen_)
            editor_->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
        reportCurrentError();
    }
}

void TDBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyFonts();
        sizeColumn();
    }
    if (event->type() == QEvent::LayoutDirectionChange)
        applyDirection();
}

void TDBGrid::applyDirection() {
    // The title, the cells and the editor's text start at the column's leading edge whatever their
    // first letter. Left to right, a Persian title still reads right to left (TitleDelegate; the
    // editor reads its text by its first letter).
    const Qt::Alignment leading = Qt::AlignAbsolute | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
    horizontalHeader()->setDefaultAlignment(leading | Qt::AlignVCenter);
    editor_->setAlignment(leading | Qt::AlignVCenter);
}

TitleDelegate::TitleDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TitleDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // A Persian title in a list that runs left to right reads right to left, its "؟" and «» where a
    // Persian reader expects them; it starts at the column's left edge like every other cell (the
    // column can be far wider than the list, its right edge out of sight).
    const Qt::LayoutDirection direction = paragraphDirection(option->text, option->direction);
    if (direction != option->direction) {
        option->direction = direction;
        option->displayAlignment = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// ---- the cell editor

void TDBGrid::openEditor() {
    TADOTable* t = table();
    if (!t || editorOpen_ || model_->currentRow() < 0)
        return;
    // The editor would cut a longer title to its limit, and handing that over would lose the
    // rest: such a title is not edited in the list.
    const QString title = t->fieldText(titleField());
    if (title.size() > editor_->maxLength())
        return;
    editor_->setText(title);
    editor_->selectAll();
    cellChanged_ = false;
    editorOpen_ = true;
    updateEditorAccess();
    placeEditor();
    editor_->show();
    editor_->setFocus(Qt::OtherFocusReason);
    updateHighlight();
}

void TDBGrid::closeEditor() {
    if (!editorOpen_)
        return;
    editorOpen_ = false;
    cellChanged_ = false;
    // The list keeps the focus the editor had, so closing it is no leaving of the list. While a
    // message box holds the focus (Ctrl+Delete's question), the window's focus is handed to the
    // list too: a hidden editor would lose it to the next control when the box closes.
    if (editor_->hasFocus() || window()->focusWidget() == editor_)
        setFocus(Qt::OtherFocusReason);
    editor_->hide();
}

void TDBGrid::placeEditor() {
    if (!editorOpen_)
        return;
    const int row = model_->currentRow();
    if (row < 0) {
        closeEditor();
        return;
    }
    editor_->setGeometry(visualRect(model_->index(row, 0)));
}

void TDBGrid::updateEditorAccess() {
    const TADOTable* t = table();
    editor_->setReadOnly(!(isEditing(t) && t->canModify()));
}

bool TDBGrid::requestEdit() {
    const TADOTable* t = table();
    if (!t)
        return false;
    if (!t->canModify()) {
        t->tellWhyReadOnly();
        return false;
    }
    requestingEdit_ = true;
    const auto done = qScopeGuard([this] { requestingEdit_ = false; });
    TDataLink::edit();
    updateEditorAccess();
    return editorOpen_ && !editor_->isReadOnly();
}

void TDBGrid::handOver() {
    if (!cellChanged_ || !editorOpen_)
        return;
    TADOTable* t = table();
    if (!t)
        return;
    t->setFieldText(titleField(), editor_->text());
    cellChanged_ = false;
}

}  // namespace maaref
