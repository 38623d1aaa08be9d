// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatchStepper.h"

#include "TADOTable.h"
#include "TApplication.h"
#include "TDBMemo.h"

#include <QShortcut>
#include <QToolTip>

namespace maaref {

MatchStepper::MatchStepper(QWidget& window, TADOTable& table, QList<TDBMemo*> boxes)
    : QObject(&window), table_(table), boxes_(std::move(boxes)) {
    for (const bool forward : {true, false}) {
        auto* shortcut =
            new QShortcut(forward ? QKeySequence(Qt::Key_F3) : QKeySequence(Qt::SHIFT | Qt::Key_F3), &window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, forward] { guarded([&] { step(forward); }); });
    }
}

QString MatchStepper::wrappedText(bool forward) {
    return forward ? QStringLiteral("جستجو از ابتدا ادامه یافت")
                   : QStringLiteral("جستجو از انتها ادامه یافت");
}

void MatchStepper::step(bool forward) {
    // A search still running has no matches to step through yet.
    if (table_.searching())
        return;
    TDBMemo* box = nullptr;
    for (TDBMemo* candidate : boxes_)
        if (candidate->searched())
            box = candidate;
    if (!box || box->stepMatch(forward) || table_.isEmpty())
        return;
    const qint64 before = table_.recNo();
    forward ? table_.Next() : table_.Prior();
    const bool wrappedAround = table_.recNo() == before;
    if (wrappedAround)
        forward ? table_.First() : table_.Last();
    // A new record shows its first match; stepping back lands on its last.
    if (!forward)
        box->goToLastMatch();
    if (wrappedAround) {
        const QRect caret = box->cursorRect();
        QToolTip::showText(box->viewport()->mapToGlobal(caret.bottomLeft()), wrappedText(forward), box, {},
                           1500);
        emit wrapped(forward);
    }
}

}  // namespace maaref
