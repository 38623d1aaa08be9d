// SPDX-License-Identifier: GPL-3.0-or-later
// Shows that a search runs in the background.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace maaref {

class TADOTable;

// A small panel in the window's colours over `anchor` (a busy cursor beside it) while `table`
// searches: its words, a bar with the percentage when known, and a light that moves along the
// bar so that the user sees the window is alive. Meanwhile presses, keys and wheel turns aimed at
// the `refused` controls are dropped, as are keyboard shortcuts; Esc stops the search.
class SearchInProgress : public QWidget {
    Q_OBJECT
public:
    SearchInProgress(QWidget* window, TADOTable* table, QWidget* anchor);
    ~SearchInProgress() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void started();
    void ended();

    TADOTable* table_;
    QPointer<QWidget> anchor_;
    QTimer pulse_;
    int phase_ = 0;
    bool busy_ = false;
};

}  // namespace maaref
