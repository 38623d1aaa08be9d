// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetWriteCheck.h"

#include "Exception.h"
#include "JetFile.h"
#include "JetIndexPage.h"
#include "JetPage.h"
#include "JetUsageMap.h"

#include <algorithm>
#include <map>
#include <set>

#include <QCoreApplication>

namespace maaref {
namespace {

// A walk that has gone down this many levels without reaching leaves fails as leading down too
// many levels, so a chain of nodes cannot keep the walk going without end.
constexpr int kMostDepth = 16;
// A node's entry is this plus 4 bytes naming the page below, so 13 bytes; a leaf's is exactly 9.
constexpr int kKeyEntrySize = 9;  // flag, the Long key, the row's place

// A problem found, told to the caller as its text.
struct Damage {
    QString what;
};

// The check given up: its table was closed before it ended.
struct Stopped {};

// Only a failure to read the map is turned into Damage, named by `name`; any other exception
// passes through to the caller.
JetUsageMap readMap(const JetFile& file, quint32 pointer, const QString& name) {
    try {
        return JetUsageMap::read(file, pointer);
    } catch (const EOleException&) {
        throw Damage{QCoreApplication::translate("JetWriteCheck", "%1 cannot be read").arg(name)};
    }
}

// The index the writer keeps up to date: one ascending Long autonumber field.
const JetIndexData* keptIndex(const JetTableDefinition& def, QString* name) {
    // Indexes are tried in the definition's order, and the first that qualifies is the one
    // returned.
    for (const JetIndex& index : def.indexes()) {
        const JetIndexData& data = def.indexData().at(index.dataIndex);
        // `ascending.value(0)` is false when the list is empty, so an index without that flag is
        // skipped.
        if (data.columnNumbers.size() != 1 || !data.ascending.value(0))
            continue;
        for (const JetColumn& column : def.columns())
            if (column.number == data.columnNumbers.first() && column.type == kJetLong &&
                column.autoNumber()) {
                *name = index.name;
                // `*name` is set only on a match, so on nullptr the caller's string is left
                // untouched.
                return &data;
            }
    }
    return nullptr;
}

// The row's place is the last 4 bytes of the entry; this is applied only to the 9-byte leaf
// entries that the walk returns.
JetRowLocation placeOf(const QByteArray& entry) {
    const auto* at = reinterpret_cast<const uchar*>(entry.constData()) + entry.size() - 4;
    return jet::RowLocation::fromIndexEntry(at).pack();
}

// Walks an index level by level from the root, checking each page as it is loaded. It keeps the
// pages seen, the node levels and the last entry of each leaf across the walk, so an object serves
// for one walk only.
class IndexWalk {
public:
    IndexWalk(const JetFile& file, const JetTableDefinition& def, const JetUsageMap& free,
              const JetUsageMap& pages, QString name, const std::atomic<bool>* stop)
        : file_(file), def_(def), free_(free), pages_(pages), name_(std::move(name)), stop_(stop) {}

    // Every page of the index from its root: each a page of this table's index, listed as the
    // index's and not as free, the leaves linked in order, every node naming each page below by
    // that page's last entry. Returns the entries of the leaves in order.
    QVector<QByteArray> walk(quint32 root) {
        // The pages at the current depth, left to right; they start as the root alone.
        QVector<quint32> level{root};
        for (int depth = 0; depth < kMostDepth; ++depth) {
            QVector<quint32> below;
            bool leaves = false;
            // The first page of a level decides whether the level is leaves; every other page on
            // that level must agree.
            for (qsizetype i = 0; i < level.size(); ++i) {
                const JetIndexPage page = load(level.at(i));
                if (i == 0)
                    leaves = page.leaf();
                else if (page.leaf() != leaves)
                    fail(level.at(i),
                         QCoreApplication::translate("JetWriteCheck", "lies at the wrong depth"));
                if (leaves) {
                    checkLink(level, i, page);
                    for (const QByteArray& entry : page.entries()) {
                        // Entries are compared as bytes across all leaves together, so an entry
                        // equal to the one before it also fails.
                        if (entry.size() != kKeyEntrySize ||
                            (!entries_.isEmpty() && entry <= entries_.last()))
                            fail(level.at(i),
                                 QCoreApplication::translate("JetWriteCheck", "holds an entry out of order"));
                        entries_.append(entry);
                    }
                    // Records each leaf's last entry, or an empty one for an empty leaf, for
                    // settleNames.
                    lastOf_[level.at(i)] = page.entries().isEmpty() ? QByteArray() : page.entries().last();
                    continue;
                }
                // The page below is the last 4 bytes of the entry; the name is what comes before
                // them.
                for (const QByteArray& entry : page.entries()) {
                    if (entry.size() != kKeyEntrySize + 4)
                        fail(level.at(i), QCoreApplication::translate("JetWriteCheck",
                                                                      "holds an entry of the wrong size"));
                    const quint32 child = JetIndexPage::childOf(entry);
                    below.append(child);
                    named_.push_back({child, entry.chopped(4), level.at(i)});
                }
                // The tail is the rightmost page below and is named by no entry; appending it last
                // keeps the next level in left-to-right order.
                if (page.tail() != 0)
                    below.append(page.tail());
                else if (page.entries().isEmpty())
                    fail(level.at(i), QCoreApplication::translate("JetWriteCheck", "names no page below it"));
            }
            // The names can be checked only once every leaf's last entry is known, which is when
            // the leaf level is reached.
            if (leaves) {
                settleNames();
                return entries_;
            }
            if (below.isEmpty())
                fail(level.first(), QCoreApplication::translate("JetWriteCheck", "names no page below it"));
            // Node levels are kept root first; settleNames goes through them from the deepest.
            levels_.append(level);
            level = below;
        }
        fail(root, QCoreApplication::translate("JetWriteCheck", "leads down too many levels"));
    }

private:
    struct Named {
        quint32 page;
        QByteArray name;
        quint32 node;
    };

    [[noreturn]] void fail(quint32 page, const QString& what) const {
        throw Damage{
            QCoreApplication::translate("JetWriteCheck", "%1: page %2 %3").arg(name_).arg(page).arg(what)};
    }

    // The stop flag is read before each page, so closing the table ends the walk within one page
    // read. The checks run in the order shown, and the first one that fails names the page.
    JetIndexPage load(quint32 number) {
        if (stop_ && stop_->load(std::memory_order_relaxed))
            throw Stopped{};
        if (number < 3 || number >= file_.pageCount())
            fail(number, QCoreApplication::translate("JetWriteCheck", "lies outside the file"));
        // One set covers the whole walk, so a cycle fails here, and so does a page that two nodes
        // both point to.
        if (!seen_.insert(number).second)
            fail(number, QCoreApplication::translate("JetWriteCheck", "is reached twice"));
        const QByteArray bytes = file_.page(number);
        const std::optional<JetIndexPage> page = JetIndexPage::read(bytes);
        if (!page)
            fail(number,
                 QCoreApplication::translate("JetWriteCheck", "is not a page of an index that can be read"));
        // The page's header must name this table's definition page as its owner.
        if (JetPage::tableOf(bytes) != def_.firstPage())
            fail(number, QCoreApplication::translate("JetWriteCheck", "belongs to another table"));
        if (free_.contains(number))
            fail(number, QCoreApplication::translate("JetWriteCheck", "is listed as free"));
        if (!pages_.contains(number))
            fail(number,
                 QCoreApplication::translate("JetWriteCheck", "is not in the index's map of its pages"));
        return *page;
    }

    // Every leaf of the level is checked against its neighbours in the list. Example: for leaves
    // [10, 14, 12], page 14 needs previous 10 and next 12. Page 10 needs previous 0, and page 12
    // needs next 0.
    void checkLink(const QVector<quint32>& leaves, qsizetype i, const JetIndexPage& page) {
        const quint32 previous = i > 0 ? leaves.at(i - 1) : 0;
        const quint32 next = i + 1 < leaves.size() ? leaves.at(i + 1) : 0;
        if (page.previous() != previous || page.next() != next)
            fail(leaves.at(i),
                 QCoreApplication::translate("JetWriteCheck", "is not linked to the leaves beside it"));
    }

    // A node names each page below but its last by the last entry under that page.
    void settleNames() {
        // Starts from the leaves' last entries; each node is then given the last entry under its
        // rightmost page.
        std::map<quint32, QByteArray> last = lastOf_;
        // Going from the deepest nodes up means a node's last page below already has its value.
        // Example: leaf 20 ends with entry E, and node 7 has tail 20, so last[7] = E. A root whose
        // tail is 7 then also gets E.
        for (qsizetype l = levels_.size() - 1; l >= 0; --l) {
            for (const quint32 node : levels_.at(l)) {
                // The last page below a node: its tail, else its last named page.
                const JetIndexPage page = JetIndexPage::read(file_.page(node)).value();
                // A node with no tail reached this point only with entries, since the walk fails
                // one with neither.
                const quint32 lastBelow =
                    page.tail() != 0 ? page.tail() : JetIndexPage::childOf(page.entries().last());
                last[node] = last[lastBelow];
            }
        }
        // Each node entry, with its 4-byte child removed, must equal the last entry found under
        // that child.
        for (const Named& named : named_)
            if (last[named.page] != named.name)
                fail(named.node,
                     QCoreApplication::translate("JetWriteCheck",
                                                 "names a page below it by an entry that is not its last"));
    }

    const JetFile& file_;
    const JetTableDefinition& def_;
    const JetUsageMap& free_;
    const JetUsageMap& pages_;
    QString name_;
    const std::atomic<bool>* stop_;
    std::set<quint32> seen_;
    QVector<QVector<quint32>> levels_;  // the nodes, level by level from the root
    std::vector<Named> named_;
    std::map<quint32, QByteArray> lastOf_;
    QVector<QByteArray> entries_;
};

// Returns the text of the first problem it finds and leaves the rest unchecked, or empty when it
// finds none. Damage and Stopped thrown inside it go on to the caller.
QString check(const JetFile& file, const JetTableDefinition& def, const QString& tableName,
              const std::vector<JetRowLocation>& rows, const std::atomic<bool>* stop) {
    const JetUsageMap free =
        readMap(file, jet::kFreePageMapPlace,
                QCoreApplication::translate("JetWriteCheck", "the file's map of free pages"));
    const JetUsageMap owned =
        readMap(file, def.usedPages(),
                QCoreApplication::translate("JetWriteCheck", "the map of the pages of %1").arg(tableName));
    // This map is read only to learn whether it can be read, and its contents are not used.
    readMap(
        file, def.pagesWithRoom(),
        QCoreApplication::translate("JetWriteCheck", "the map of the pages of %1 with room").arg(tableName));
    // Pages the table claims beyond the file's end are not compared with the free map.
    for (const quint32 page : owned.pages())
        if (page < file.pageCount() && free.contains(page))
            return QCoreApplication::translate("JetWriteCheck", "page %1 of %2 is also listed as free")
                .arg(page)
                .arg(tableName);

    QString name;
    const JetIndexData* index = keptIndex(def, &name);
    // Without a kept index, the maps are all that is checked.
    if (!index)
        return {};
    const JetUsageMap pages =
        readMap(file, index->usedPages,
                QCoreApplication::translate("JetWriteCheck", "the map of the pages of the key index %1 of %2")
                    .arg(name, tableName));
    const QString ofIndex =
        QCoreApplication::translate("JetWriteCheck", "the key index %1 of %2").arg(name, tableName);
    const QVector<QByteArray> entries =
        IndexWalk(file, def, free, pages, ofIndex, stop).walk(index->firstPage);
    // The index lists each row once, at its place (the count of entries the definition keeps is not
    // held to: other writers of the format leave it behind), and new numbers follow the largest.
    std::vector<JetRowLocation> listed;
    listed.reserve(size_t(entries.size()));
    quint32 largest = 0;
    for (const QByteArray& entry : entries) {
        listed.push_back(placeOf(entry));
        // Bytes 1 to 4 hold the key big-endian with the top bit flipped. Stored 0x80000005 gives
        // 5. Stored 0x7FFFFFFF gives 0xFFFFFFFF, which is −1 as qint32 and so counts as 0.
        const quint32 key = qFromBigEndian<quint32>(entry.constData() + 1) ^ 0x80000000u;
        largest = std::max<quint32>(largest, qint32(key) > 0 ? key : 0);
    }
    // Both lists are sorted and compared whole, so a duplicated, missing or extra place makes them
    // unequal.
    std::vector<JetRowLocation> held = rows;
    std::sort(listed.begin(), listed.end());
    std::sort(held.begin(), held.end());
    if (listed != held)
        return QCoreApplication::translate(
                   "JetWriteCheck", "%1 does not list the rows the table holds (%2 entries for %3 rows)")
            .arg(ofIndex)
            .arg(listed.size())
            .arg(held.size());
    if (def.nextAutoNumber() < largest)
        return QCoreApplication::translate(
                   "JetWriteCheck", "the definition of %1 would number a new record with a number in use")
            .arg(tableName);
    return {};
}

}  // namespace

// Runs without a stop flag, so Stopped cannot arise; exceptions other than Damage reach the
// caller.
QString findDamageWhereWritten(const JetFile& file, const JetTableDefinition& definition,
                               const QString& tableName, const std::vector<JetRowLocation>& rows) {
    try {
        return check(file, definition, tableName, rows, nullptr);
    } catch (const Damage& damage) {
        return damage.what;
    }
}

// Tries to open a handle of its own with a lock so the check can run on a thread. If that fails,
// it runs right here on `file` before returning, and the result is ready at once.
WriteCheckInBackground::WriteCheckInBackground(JetFile& file, const JetTableDefinition& definition,
                                               QString tableName, std::vector<JetRowLocation> rows,
                                               bool rowsToo)
    : stop_(std::make_shared<std::atomic<bool>>(false)) {
    std::unique_ptr<JetFile> own;
    std::unique_ptr<JetFile::Lock> lock;
    try {
        own = JetFile::reopen(file);
        lock = std::make_unique<JetFile::Lock>(*own, false);
    } catch (const EOleException&) {
        // The lock is released before the handle it was taken on.
        lock.reset();
        own.reset();
    }
    // Captures copies of the definition, name and rows, and shares the stop flag with this object.
    // With rowsToo, every row is read first, and a failure there ends the run with `unreadable`
    // and no index check.
    const auto run = [definition, name = std::move(tableName), rows = std::move(rows), rowsToo,
                      stop = stop_](JetFile& on) {
        Found found;
        try {
            if (rowsToo)
                JetTableReader(on, definition, name).listRows(true, stop.get(), true);
        } catch (const Exception& e) {
            found.unreadable = e.message();
            return found;
        }
        try {
            // A Stopped check leaves `found` as it was made.
            found.whereWritten = check(on, definition, name, rows, stop.get());
        } catch (const Damage& damage) {
            found.whereWritten = damage.what;
        } catch (const Stopped&) {
        } catch (const Exception& e) {
            found.unreadable = e.message();  // the file could not be read
        } catch (const std::exception& e) {
            found.unreadable = QString::fromLocal8Bit(e.what());
        }
        return found;
    };
    // With no own handle, the caller's file is used on this thread.
    if (!own) {
        std::promise<Found> here;
        here.set_value(run(file));
        result_ = here.get_future().share();
        return;
    }
    std::promise<Found> promise;
    result_ = promise.get_future().share();
    // The handle and its lock go to the thread, which alone uses them from here on.
    thread_ = std::thread(
        [own = std::move(own), lock = std::move(lock), run, promise = std::move(promise)]() mutable {
            // Catches what escapes run, so the promise is always given a value; the value is set
            // only after the lock and handle are released.
            Found found;
            try {
                found = run(*own);
            } catch (const std::exception& e) {
                found.unreadable = QString::fromLocal8Bit(e.what());
            }
            lock.reset();
            own.reset();
            promise.set_value(found);
        });
}

// Raising the flag makes a running walk throw Stopped at its next page, so the join returns soon
// rather than after the whole index.
WriteCheckInBackground::~WriteCheckInBackground() {
    stop_->store(true);
    if (thread_.joinable())
        thread_.join();
}

// Blocks until the check ends; the shared future lets this be called more than once, each time
// returning a copy.
WriteCheckInBackground::Found WriteCheckInBackground::result() const {
    return result_.get();
}

}  // namespace maaref
