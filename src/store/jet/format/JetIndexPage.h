// SPDX-License-Identifier: GPL-3.0-or-later
// One page of a Jet 4 index (a leaf, or a node above leaves): its entries, in key order, taken
// apart and written again. Entries on a page may share a prefix, stored once.
#pragma once

#include <QByteArray>
#include <QVector>

#include <optional>

namespace maaref {

class JetIndexPage {
public:
    // Takes a page of an index apart; nullopt when it is not one, or does not hold together.
    static std::optional<JetIndexPage> read(const QByteArray& page);
    // A new page of the index of the table whose definition starts on `tablePage`, with no entries.
    static JetIndexPage blank(quint32 tablePage, bool leaf);

    bool leaf() const { return leaf_; }
    // Whole entries: the key, the row's place (3 bytes page, 1 byte row, big-endian) and, on a
    // node, the page below (4 bytes, big-endian).
    QVector<QByteArray>& entries() { return entries_; }
    const QVector<QByteArray>& entries() const { return entries_; }
    quint32 previous() const { return previous_; }
    quint32 next() const { return next_; }
    quint32 tail() const { return tail_; }  // a node's last page below, which no entry names
    void setLeaf(bool leaf) { leaf_ = leaf; }
    void setPrevious(quint32 page) { previous_ = page; }
    void setNext(quint32 page) { next_ = page; }
    void setTail(quint32 page) { tail_ = page; }

    // The page with its links and entries written again (the entries sharing their longest common
    // prefix); nullopt when they no longer fit.
    std::optional<QByteArray> written() const;

    static quint32 childOf(const QByteArray& nodeEntry);

private:
    QByteArray original_;
    bool leaf_ = true;
    quint32 previous_ = 0;
    quint32 next_ = 0;
    quint32 tail_ = 0;
    QVector<QByteArray> entries_;
};

}  // namespace maaref
