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

private:
    const JetFile& file_;
    quint32 pages_;
    QByteArray buffer_;
    quint32 first_ = 0;
    quint32 count_ = 0;
};

}  // namespace maaref
