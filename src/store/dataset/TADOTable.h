// SPDX-License-Identifier: GPL-3.0-or-later
// The table data set: the current set of rows, the current record, editing, filter and moves.
#pragma once

#include "KeyList.h"
#include "Provider.h"
#include "RecordCache.h"

#include <QObject>
#include <QTimer>
#include <limits>
#include <memory>

namespace maaref {

class BackgroundSearch;
class FilterExpression;
class TADOConnection;
class TDataSource;

// The states and what moves the table between them:
//
//   from      what                                                   to
//   --------  -----------------------------------------------------  --------
//   Inactive  Open(), setActive(true) (after loaded())               Browse
//   Browse    Edit(), a view's typing (through Edit)                 Edit
//   Browse    Edit() on an empty set (it appends)                    Insert
//   Browse    Insert(), Append()                                     Insert
//   Edit      Post() written, Cancel(), Delete()                     Browse
//   Insert    Post() written, Cancel(), Delete() (cancels)           Browse
//   Edit      a move, setFiltered(), CheckBrowseMode(): settles the
//   Insert    edit first (Post when a field was changed, else
//             Cancel), then does what was asked                      Browse
//   Edit      Post() failing (the provider's error goes on as raised):
//   Insert    the values typed are kept, the move that asked does
//             not happen                                             the same
//   any       Close(), setActive(false)                              Inactive
enum class DataSetState { Inactive, Browse, Edit, Insert };

// Holds the keys of the current set and a small cache of records; the texts stay in the file
// until a view shows them. Every move and every change of Filtered first settles a pending
// edit (posts it when a field was changed, cancels it otherwise).
class TADOTable : public QObject {
    Q_OBJECT
public:
    explicit TADOTable(QObject* owner = nullptr);
    ~TADOTable() override;

    // Configuration.
    TADOConnection* connection() const { return connection_; }
    void setConnection(TADOConnection* connection);
    QString tableName() const { return tableName_; }
    void setTableName(const QString& name) { tableName_ = name; }

    // Opening and closing. While the window is loading, setActive only records the wish.
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool on);
    void Open();
    void Close();
    void loaded();

    DataSetState state() const { return state_; }
    // True while a record is being edited or inserted.
    bool editing() const { return state_ == DataSetState::Edit || state_ == DataSetState::Insert; }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const { return recordCount() == 0; }
    bool canModify() const;
    // For a view the user just tried to change, add or delete a record in while the records
    // cannot be changed: the first time since the table was opened, throws EDatabaseError naming
    // why (the file's permission, its folder, ...); after that, does nothing, as the views do.
    void tellWhyReadOnly() const;
    // Once since the table was opened, throws EDatabaseError saying that changes others save are
    // not shown as they are made, and why, when the table could tell of them but does not; does
    // nothing otherwise (a file, or a table that tells).
    void tellWhyChangesUnseen() const;
    bool modified() const { return modified_; }

    // The current set, counting a new record that is being inserted. While the keys of a large
    // table are still being listed, an estimate from the keys' range; a full refresh follows
    // once the count is known, if it differs.
    qint64 recordCount() const;
    // True once every key of the current set has been read.
    bool keysListed() const { return keys_.complete(); }
    // Position of the current record in the current set (0-based), -1 when there is none.
    qint64 recNo() const { return position_; }

    // Moves.
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves by `distance` records (as far as the set allows); returns the distance moved.
    qint64 MoveBy(qint64 distance);
    // Makes the record at `position` current.
    void setRecNo(qint64 position);

    // Filter.
    QString filter() const { return filter_; }
    void setFilter(const QString& expression);
    bool filtered() const { return filtered_; }
    // Turning the filter on searches the table. A search of at least backgroundSearchFrom()
    // records runs on another thread when the provider can do that: setFiltered(true) then
    // returns once the search has started, and the outcome waits for WaitForSearch(), which
    // whoever turns this on calls when searchEnded() comes. Turning the filter off meanwhile
    // stops the search and leaves the store as it was.
    void setFiltered(bool on);
    // The filter the current set was chosen by (field and matcher) while Filtered is on and the
    // table open; null otherwise, or when Filter cannot be read. Views use it to show where the
    // records matched; the pointer holds until Filter changes.
    const FilterExpression* filterInForce() const;

    // Searches in the background from this many records on; negative (the default): never.
    qint64 backgroundSearchFrom() const { return backgroundSearchFrom_; }
    void setBackgroundSearchFrom(qint64 records) { backgroundSearchFrom_ = records; }
    // True from the start of a background search until its outcome is applied or it is stopped.
    bool searching() const { return search_ != nullptr; }
    // How far the running search has come, 0-100, or -1 while not known.
    int searchPercent() const;
    // Waits for the running search to end and applies its outcome as setFiltered(true) does
    // (Filtered on, then First); throws the error the search ended with, Filtered staying off.
    // Every operation that changes the store first does this.
    void WaitForSearch();
    // Stops the running search; the current set, record and Filtered stay as they were.
    void CancelSearch();

signals:
    // A background search has started.
    void searchStarted();
    // It has come this far (0-100).
    void searchProgress(int percent);
    // It has ended (its outcome waits for WaitForSearch) or was stopped (searching() is false).
    void searchEnded();

public:
    // Fields.
    const QVector<ColumnInfo>& fields() const { return fields_; }
    int fieldIndex(const QString& name) const;  // without regard to case; -1 when absent
    // Text of a field of the current record (the values being edited, while editing). Not const:
    // the record may have to be read from the file, and kept in the cache.
    QString fieldText(int field);
    // Text of a field of the record at `position` of the current set, for list views.
    QString fieldTextAt(qint64 position, int field);
    // Sets a field of the record being edited or inserted; the record counts as changed.
    void setFieldText(int field, const QString& text);
    // The line break a text typed into `field` of the current record is to be stored with: the
    // file's own form, or the one the field already holds in the file.
    QString lineBreakOf(int field);

    // Editing.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Settles a pending edit: asks the views to hand over, then posts or cancels.
    void CheckBrowseMode();

private:
    friend class TDataSource;
    void addDataSource(TDataSource* source);
    void removeDataSource(TDataSource* source);

    [[noreturn]] void fail(const QString& text) const;
    void checkActive() const;
    void checkCanModify() const;
    void startInsert(bool append);
    void setState(DataSetState state);
    void applyKeys(std::vector<RowKey> keys);
    void listAllRows();
    // Lists keys until `position` is read, counted from the start or from the end of the set;
    // returns where that record is now (a place counted from the end moves when the count settles).
    qint64 reachFromStart(qint64 position);
    qint64 reachFromEnd(qint64 position);
    void listKeysForAWhile();
    void keysSettled(const KeyList::Settlement& settled);
    void countSettled(bool changed);
    std::unique_ptr<FilterExpression> parseFilter() const;
    RecordValues recordAt(qint64 position);
    // Cancels the edit; reading the record again, a failure is thrown once the views show the
    // record as last read, when `reportUnread`.
    void cancelEdit(bool reportUnread);
    void forgetUnread();
    static QString textOf(const QVariant& value);

    // A row another program saved: applied once the store is browsing (a record being edited is
    // never changed under the user), the views told once for all that came together.
    void changedElsewhere(RowChange change, RowKey key);
    void scheduleChangesElsewhere(int delayMs);
    void applyChangesElsewhere();
    // Applies one change; says whether the current record or the whole set is to be shown again.
    void applyChangeElsewhere(RowChange change, RowKey key, bool& current, bool& wholeSet);
    std::optional<RowKey> currentKey() const;

    void notifyActiveChanged();
    void notifyDataSetChanged();
    void notifyScrolled(qint64 distance);
    void notifyRecordChanged(int field);
    void notifyEditingChanged();
    void requestUpdateData();

    TADOConnection* connection_ = nullptr;
    QString tableName_;
    bool loading_ = true;
    bool streamedActive_ = false;

    std::unique_ptr<TableProvider> provider_;
    QVector<ColumnInfo> fields_;
    // The keys of the current set, in table order. For a large table they are listed a part at
    // a time: at open, when a move needs more, and in idle moments until all are read.
    KeyList keys_;
    QTimer keyLister_;
    // Keys read at a time while listing in the background: as many as take about a millisecond or two.
    size_t listingPart_ = 0;
    DataSetState state_ = DataSetState::Inactive;
    qint64 position_ = -1;
    bool bof_ = true;
    bool eof_ = true;

    QString filter_;
    bool filtered_ = false;
    qint64 backgroundSearchFrom_ = -1;
    std::unique_ptr<BackgroundSearch> search_;
    mutable std::unique_ptr<FilterExpression> inForce_;
    mutable std::optional<QString> inForceText_;  // the Filter inForce_ was read from

    // Records read from the provider, oldest first out.
    RecordCache cache_;

    // The record being edited or inserted.
    RecordValues original_;
    RecordValues editValues_;
    QVector<bool> changed_;
    bool modified_ = false;
    qint64 insertPosition_ = -1;
    // A record shown as last read because the file could not give it again after a cancel.
    std::optional<RowKey> unread_;
    mutable bool readOnlyTold_ = false;  // since the table was opened

    QList<TDataSource*> sources_;

    // Changes others saved, waiting until the store is browsing.
    std::vector<std::pair<RowChange, RowKey>> elsewhere_;
    bool elsewhereScheduled_ = false;
    QString changesUnseen_;  // why they are not told, when the table could tell them
    mutable bool changesUnseenTold_ = false;
};

}  // namespace maaref
