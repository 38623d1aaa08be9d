// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of one Jet 4 index as a tree, changed one entry at a time inside a change being
// prepared: a leaf that no longer fits is split in two (a root leaf keeps its page, which the
// table's definition names, and becomes the node above the two halves); a page left empty is
// unlinked from its neighbours and given back. A node names each page below by that page's last entry, except
// its last page below (its tail), which only the node's tail pointer names; pages of one level are linked to
// the previous and next one (leaves all along the index, nodes under the same node).
#pragma once

#include "JetIndexPage.h"

#include <QByteArray>
#include <QVector>

#include <functional>
#include <map>
#include <set>

namespace maaref {

class JetChange;

class JetIndexTree {
public:
    enum class Outcome {
        kDone,
        kUnreadable,  // a page of the index does not hold together
        kNotListed,   // the entry to remove is not there
        kTooLarge,    // a page cannot be split so that both halves fit
    };
    // `takePage` gives a new page (already counted as the index's), `givePage` takes back a page
    // the index no longer uses. Nothing reaches `change` unless the edit succeeds.
    JetIndexTree(JetChange& change, quint32 root, quint32 tablePage, std::function<quint32()> takePage,
                 std::function<void(quint32)> givePage);

    Outcome insert(const QByteArray& entry);
    Outcome remove(const QByteArray& entry);

private:
    struct Item {
        QByteArray name;    // a leaf's entry, or the last entry of the page below
        quint32 below = 0;  // on a node: the page below
    };
    struct Level {
        quint32 page = 0;
        QVector<Item> items;
        int taken = 0;  // the item the way down went through
    };
    class Failed {
    public:
        explicit Failed(Outcome outcome) : outcome(outcome) {}
        Outcome outcome;
    };

    JetIndexPage& load(quint32 number);
    QVector<Item> itemsOf(const JetIndexPage& page);
    QByteArray lastName(quint32 number, int depth);
    QVector<Level> pathTo(const QByteArray& entry);
    // Gives the page its items; returns what its node above is to hold in its place (nothing
    // when it was left empty and given back, two items when it was split).
    QVector<Item> settle(const Level& level, bool root, const QVector<Item>& items, bool atEnd);
    bool put(JetIndexPage& page, const QVector<Item>& items);
    void unlink(quint32 number);
    Outcome run(const QByteArray& entry, bool adding);
    void commit();

    JetChange& change_;
    quint32 root_;
    quint32 tablePage_;
    std::function<quint32()> takePage_;
    std::function<void(quint32)> givePage_;
    std::map<quint32, JetIndexPage> pages_;
    std::set<quint32> changed_;
    std::set<quint32> given_;
};

}  // namespace maaref
