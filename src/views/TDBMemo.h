// SPDX-License-Identifier: GPL-3.0-or-later
// A text box bound to one field of the current record (question, answer or sources).
#pragma once

#include "DataLink.h"
#include "MatchHighlight.h"

#include <QPlainTextEdit>

namespace maaref {

class TDataSource;

// Shows the field's text of the current record, word-wrapped. While the store is browsing the box
// is read-only, yet its text can be selected and copied; the first key that would change the text
// (a character, Backspace, Delete, Enter, cut, paste, undo) asks the store to edit, then takes
// effect. When the records cannot be changed such a key does nothing (the first such key tells
// the user why). The typed text is written
// into the record (handed over) when the store asks for it and when the focus leaves the box; Esc
// drops what was typed since then. Tab moves the focus on. A paste (or a drop) that would leave
// the box with a text too long to lay out within a moment is not laid out: the box keeps the
// whole new text to hand over, shows "(Text exceeds memo capacity)" and takes no more typing.
class TDBMemo : public QPlainTextEdit, private TDataLink {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit TDBMemo(QWidget* parent = nullptr);

    TDataSource* dataSource() const { return TDataLink::dataSource(); }
    void setDataSource(TDataSource* source) { TDataLink::setDataSource(source); }
    QString dataField() const { return dataField_; }
    void setDataField(const QString& field);

    // True once the box holds its field's text; a box that is not loaded takes no typing. A text
    // too long to lay out within a moment is not loaded: the box shows "(Text exceeds memo
    // capacity)" instead, and Enter or a double click tries again.
    bool loaded() const { return loaded_; }
    // True when the text was changed since it was last loaded or handed over.
    bool changed() const { return changed_; }

    // While a search of this box's field is in force, its matches are drawn over the text (any
    // edit of the text removes them) and, at every change of the current record, the first one
    // is brought into view.
    const MatchHighlight& matches() const { return matches_; }
    // True when the search in force is a search of this box's field.
    bool searched() const;
    // Makes the next or the previous match current and brings it into view; false when there is
    // none left in this direction. The last match is where stepping back from the next record lands.
    bool stepMatch(bool forward) { return matches_.step(forward); }
    bool goToLastMatch() { return matches_.goToLast(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void activeChanged() override { showRecord(); }
    void dataSetChanged() override { showRecord(); }
    void dataSetScrolled(qint64) override { showRecord(); }
    void recordChanged(int field) override;
    void editingChanged() override { updateReadOnly(); }
    void updateData() override { handOver(); }

    int field() const;
    void reload();
    // A reload for another record: the matches are found again and the first is brought into view.
    void showRecord();
    void findMatches();
    void updateReadOnly();
    void applyDirection();
    bool requestEdit();
    void handOver();
    // The text as shown, with "\n" between lines.
    QString shownText() const;

    QString dataField_;
    // How the field's text is to separate lines in the file (the store says); the box shows "\n"
    // and hands its text over with these.
    QString lineBreak_ = QStringLiteral("\n");
    bool loaded_ = false;
    bool changed_ = false;
    bool reloading_ = false;
    // A text put in by a paste that is too long for the box: kept here, not laid out, until it is
    // handed over or dropped; the box shows the capacity message meanwhile.
    QString held_;
    bool holding_ = false;
    MatchHighlight matches_{*this};
    bool matchesFound_ = false;  // since the record was last shown
};

}  // namespace maaref
