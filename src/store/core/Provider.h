// SPDX-License-Identifier: GPL-3.0-or-later
// The interface between the question store and a database file format (SQLite, Jet).
#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace maaref {

class FilterExpression;

// One stored row's values, one per column in column order. A null QVariant is a field
// without a value; text columns hold QString, others whatever the file stores.
using RecordValues = QVector<QVariant>;

// Identifies one row of the table for as long as the table is open (SQLite: the rowid;
// Jet: the row's place in the table's order at open, rows added later following).
using RowKey = qint64;

struct ColumnInfo {
    QString name;
    // Characters a grid column shows for this field by default (text size, or a fixed guess).
    int displayWidth = 0;
};

// What a search running on another thread asks of whoever started it.
class SearchControl {
public:
    virtual ~SearchControl() = default;
    // True once the search is no longer wanted; the search then ends soon, with whatever it has.
    virtual bool stopRequested() const = 0;
    // `done` of `total` steps are searched (total 0: not known). Called from any of the search's
    // threads, as often as it likes.
    virtual void progress(qint64 done, qint64 total) = 0;
};

// A search set up on the table's thread that then runs on another, with read connections of its
// own, while the table goes on serving the window.
class KeySearch {
public:
    virtual ~KeySearch() = default;
    // Keys of the matching rows in table order. Throws EOleException (naming the file) when the
    // file refuses to be read. Once control.stopRequested(), returns early with a partial list.
    virtual std::vector<RowKey> run(SearchControl& control) = 0;
};

// A row another program saved while the table is open.
enum class RowChange {
    Inserted,
    Updated,
    Deleted,
    // Any row may have changed: the changes of a while went untold (the server was away).
    Unknown,
};
using RowChangeHandler = std::function<void(RowChange change, RowKey key)>;

// One open table. Every method throws EOleException (with a message naming the file) when
// the file refuses the operation; nothing is changed in the file by a refused operation.
class TableProvider {
public:
    virtual ~TableProvider() = default;

    virtual const QVector<ColumnInfo>& columns() const = 0;
    // False when rows can only be read (a file the user may not write, a Jet file of a kind this
    // program does not write).
    virtual bool updatable() const = 0;
    // Why the rows can only be read, naming the file, as the user is told; empty when they can
    // be changed.
    virtual QString whyReadOnly() const { return {}; }
    // The line break a text typed into a field is stored with, given what the field holds now
    // (`stored`, null for a new record): the file's own form, or the one the field already uses.
    virtual QString lineBreakFor(const QString& stored) const;

    // Keys of the rows in table order, all of them or only those the filter accepts.
    virtual std::vector<RowKey> selectKeys(const FilterExpression* filter) = 0;
    // The same search as selectKeys(&filter), ready to run on another thread; nullptr when this
    // table can only search on its own thread, through selectKeys.
    virtual std::unique_ptr<KeySearch> searchApart(const FilterExpression& filter) {
        Q_UNUSED(filter);
        return nullptr;
    }
    // A table that can list its keys a part at a time lets the store open at once however many
    // rows it has, and list the rest while the user reads.
    virtual bool listsKeysInParts() const { return false; }
    // Keys of all rows in table order after `after` (from the start when absent), at most `limit`.
    virtual std::vector<RowKey> keysAfter(std::optional<RowKey> after, size_t limit) {
        Q_UNUSED(after);
        Q_UNUSED(limit);
        return {};
    }
    // Keys of all rows before `before` (from the end when absent), the last first, at most `limit`.
    virtual std::vector<RowKey> keysBefore(std::optional<RowKey> before, size_t limit) {
        Q_UNUSED(before);
        Q_UNUSED(limit);
        return {};
    }
    // The key of the last row in table order, when the table can tell it cheaply.
    virtual std::optional<RowKey> lastKey() { return std::nullopt; }

    // Values of one row as they are in the file now.
    virtual RecordValues fetch(RowKey key) = 0;

    // Writes the columns marked in `changed` (size = column count) to the row `key`, but only
    // if the row still holds `original` (what was read before editing): otherwise it throws,
    // saying the record was changed or deleted by another program.
    virtual void update(RowKey key, const RecordValues& original, const RecordValues& values,
                        const QVector<bool>& changed) = 0;
    // Adds a row with the marked columns set (the others take the file's defaults).
    virtual RowKey insert(const RecordValues& values, const QVector<bool>& changed) = 0;
    // Deletes the row `key` if it still holds `original`.
    virtual void remove(RowKey key, const RecordValues& original) = 0;

    // Has `handler` hear, on this thread's event loop, of every row others save from now on (the
    // key of an Unknown change means nothing). False when the table cannot tell: a file tells
    // nothing and says nothing of it; a table that could but does not says why in
    // whyChangesUnseen().
    virtual bool watchChanges(RowChangeHandler handler) {
        Q_UNUSED(handler);
        return false;
    }
    // Why others' changes are not seen as they are saved, as the user is told; empty when they are,
    // or when nobody else could change the rows while this program reads them.
    virtual QString whyChangesUnseen() const { return {}; }
};

// An open database file.
class DatabaseConnection {
public:
    virtual ~DatabaseConnection() = default;
    // Full path of the file, for messages.
    virtual QString fileName() const = 0;
    // Opens a table; the name matches without regard to case. Throws EOleException.
    virtual std::unique_ptr<TableProvider> openTable(const QString& tableName) = 0;
};

// Opens the file named by "Data Source=" of an ADO-style connection string, relative to the
// current folder unless the program chose another file (DatabaseFile.h), with the provider its
// header calls for. Never creates a file.
// Throws EOleException with a message naming the file and the problem.
std::unique_ptr<DatabaseConnection> openDatabase(const QString& connectionString);

}  // namespace maaref
