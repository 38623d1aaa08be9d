// SPDX-License-Identifier: GPL-3.0-or-later
// Reads pages of a Jet file a stretch at a time into one buffer, for passes over many pages in
// increasing order (checking the long values at open, searching): few reads, no cache churn.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace maaref {

class JetFile;

class JetPageWindow {
public:
    explicit JetPageWindow(const JetFile& file, int pages = 64);
    // The page's bytes, valid until the next call; empty when the page lies past the end.
    QByteArrayView page(quint32 number);
    // The same for a pass that knows how far it will go soon: a new stretch is read from `number` up
    // to `lastWanted` (at least `number`; at most the window's size), and a page before the
    // stretch (a chain's link back) is read alone, so that the stretch is not read again.
    QByteArrayView page(quint32 number, quint32 lastWanted);

private:
    const JetFile& file_;
    quint32 pages_;
    QByteArray buffer_;
    QByteArray single_;  // a page read alone, before the stretch
    quint32 first_ = 0;
    quint32 count_ = 0;
};

}  // namespace maaref
