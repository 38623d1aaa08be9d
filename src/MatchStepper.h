// SPDX-License-Identifier: GPL-3.0-or-later
// F3 and Shift+F3: from one match of the search in force to the next or the previous one.
#pragma once

#include <QList>
#include <QObject>

class QWidget;

namespace maaref {

class TADOTable;
class TDBMemo;

// Steps through the matches in the searched text box first, then on to the next or the previous
// record of the current set (a move like any other, settling a pending edit first), wrapping at
// the ends with a short sign beside the box. The keys work wherever the focus is in the window;
// with no search in force they do nothing.
class MatchStepper : public QObject {
    Q_OBJECT
public:
    MatchStepper(QWidget& window, TADOTable& table, QList<TDBMemo*> boxes);

    void step(bool forward);

    // The sign shown when the steps wrap around.
    static QString wrappedText(bool forward);

signals:
    // The steps went past the last match back to the first one (forward), or the other way.
    void wrapped(bool forward);

private:
    TADOTable& table_;
    QList<TDBMemo*> boxes_;
};

}  // namespace maaref
