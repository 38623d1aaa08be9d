// SPDX-License-Identifier: GPL-3.0-or-later
#include "TADOTable.h"

#include "BackgroundSearch.h"
#include "Exception.h"
#include "FilterExpression.h"
#include "StoreWait.h"
#include "TADOConnection.h"
#include "TDataSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace maaref {
namespace {

// Enough records for a few screens of the list; everything else stays in the file.
constexpr size_t kCacheSize = 512;
// Keys read at open: more than a screen of the list holds.
constexpr size_t kFirstKeys = 256;
// Keys read per request while the rest of a large table is listed.
constexpr size_t kKeysPerPart = 4096;
// How long one idle moment may spend listing keys, so the window stays responsive.
constexpr int kListingSliceMs = 8;
// The listing in idle moments reads parts of the keys sized to take about this long each: in a
// file of long texts a key costs the read of a page or more, so 4,096 of them could hold the
// window for tens of milliseconds, past the slice, and more while a search reads the same disk.
constexpr qint64 kListingPartNs = 2'000'000;
constexpr size_t kSmallestListingPart = 32;

}  // namespace

TADOTable::TADOTable(QObject* owner) : QObject(owner), cache_(kCacheSize) {
    keyLister_.setInterval(0);
    connect(&keyLister_, &QTimer::timeout, this, &TADOTable::listKeysForAWhile);
}

TADOTable::~TADOTable() {
    // Closing without posting: what was not posted before the window closed is dropped.
    search_.reset();
    provider_.reset();
    for (TDataSource* source : QList<TDataSource*>(sources_)) source->setDataSet(nullptr);
    setConnection(nullptr);
}

void TADOTable::setConnection(TADOConnection* connection) {
    if (connection_ == connection)
        return;
    if (active())
        Close();
    if (connection_)
        connection_->detach(this);
    connection_ = connection;
    if (connection_)
        connection_->attach(this);
}

void TADOTable::fail(const QString& text) const {
    throw EDatabaseError(objectName(), text);
}

void TADOTable::checkActive() const {
    if (!active())
        fail(QCoreApplication::translate("TADOTable", "Cannot perform this operation on a closed dataset"));
}

bool TADOTable::canModify() const {
    return active() && provider_->updatable();
}

void TADOTable::tellWhyReadOnly() const {
    if (!active() || canModify() || readOnlyTold_)
        return;
    readOnlyTold_ = true;
    const QString why = provider_->whyReadOnly();
    throw EDatabaseError(
        why.isEmpty()
            ? QCoreApplication::translate("TADOTable", "%1: Cannot modify a read-only dataset")
                  .arg(objectName())
            : QCoreApplication::translate("TADOTable", "%1; its records can be read but not changed")
                  .arg(why));
}

void TADOTable::tellWhyChangesUnseen() const {
    if (!active() || changesUnseen_.isEmpty() || changesUnseenTold_)
        return;
    changesUnseenTold_ = true;
    throw EDatabaseError(changesUnseen_);
}

void TADOTable::checkCanModify() const {
    if (!canModify())
        fail(QCoreApplication::translate("TADOTable", "Cannot modify a read-only dataset"));
}

void TADOTable::setActive(bool on) {
    if (loading_) {
        streamedActive_ = on;
        return;
    }
    on ? Open() : Close();
}

void TADOTable::loaded() {
    loading_ = false;
    if (streamedActive_)
        Open();
}

void TADOTable::Open() {
    if (active())
        return;
    if (!connection_)
        fail(QCoreApplication::translate("TADOTable", "Missing Connection or ConnectionString"));
    connection_->Open();
    auto provider = connection_->database()->openTable(tableName_);
    provider_ = std::move(provider);
    fields_ = provider_->columns();
    elsewhere_.clear();
    changesUnseen_.clear();
    changesUnseenTold_ = false;
    try {
        // Heard from before the keys are listed, so that no change falls between.
        if (!provider_->watchChanges([this](RowChange change, RowKey key) { changedElsewhere(change, key); }))
            changesUnseen_ = provider_->whyChangesUnseen();
        if (filtered_)
            applyKeys(provider_->selectKeys(parseFilter().get()));
        else
            listAllRows();
    } catch (...) {
        provider_.reset();
        fields_.clear();
        throw;
    }
    cache_.clear();
    readOnlyTold_ = false;
    position_ = keys_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = keys_.empty();
    state_ = DataSetState::Browse;
    notifyActiveChanged();
}

void TADOTable::Close() {
    if (!active())
        return;
    state_ = DataSetState::Inactive;
    keyLister_.stop();
    unread_.reset();
    if (search_) {
        search_.reset();
        emit searchEnded();
    }
    provider_.reset();
    fields_.clear();
    keys_.clear();
    cache_.clear();
    elsewhere_.clear();
    original_.clear();
    editValues_.clear();
    changed_.clear();
    modified_ = false;
    position_ = -1;
    bof_ = eof_ = true;
    notifyActiveChanged();
}

qint64 TADOTable::recordCount() const {
    if (!active())
        return 0;
    return keys_.count() + (state_ == DataSetState::Insert ? 1 : 0);
}

int TADOTable::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TADOTable::textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

RecordValues TADOTable::recordAt(qint64 position) {
    if (!active() || position < 0 || position >= recordCount())
        return {};
    if (state_ == DataSetState::Insert) {
        if (position == insertPosition_)
            return editValues_;
        if (position > insertPosition_)
            --position;
    }
    // In the middle of a wait the file's connection is busy: the views get what was read before.
    if (StoreWait::waiting()) {
        if (!keys_.listed(position))
            return {};
        return cache_.find(keys_.at(position)).value_or(RecordValues());
    }
    if (!keys_.listed(position)) {
        // A view reads around the current record: from the end when that record's place is
        // counted from the end.
        const bool fromEnd = keys_.countedFromEnd(position_) && position < position_;
        position = fromEnd ? reachFromEnd(position) : reachFromStart(position);
        if (!keys_.listed(position))
            return {};  // the estimate was above the real count
    }
    const RowKey key = keys_.at(position);
    if (std::optional<RecordValues> cached = cache_.find(key))
        return *std::move(cached);
    RecordValues values = provider_->fetch(key);
    cache_.put(key, values);
    return values;
}

QString TADOTable::fieldText(int field) {
    // Read to be shown: a wait for the file here does not let the window's events run.
    const StoreWait::Quiet quiet;
    if (editing())
        return textOf(editValues_.value(field));
    if (position_ < 0)
        return {};
    return textOf(recordAt(position_).value(field));
}

QString TADOTable::fieldTextAt(qint64 position, int field) {
    const StoreWait::Quiet quiet;
    if (position == position_)
        return fieldText(field);
    return textOf(recordAt(position).value(field));
}

// ---- moves

void TADOTable::First() {
    CheckBrowseMode();
    position_ = keys_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = keys_.empty();
    notifyDataSetChanged();
}

void TADOTable::Last() {
    CheckBrowseMode();
    position_ = keys_.empty() ? -1 : reachFromEnd(keys_.count() - 1);
    eof_ = true;
    bof_ = keys_.empty();
    notifyDataSetChanged();
}

void TADOTable::Next() {
    CheckBrowseMode();
    if (eof_)
        return;
    bof_ = false;
    const qint64 next = keys_.countedFromEnd(position_) ? position_ + 1 : reachFromStart(position_ + 1);
    if (next < keys_.count()) {
        position_ = next;
        notifyScrolled(1);
    } else {
        eof_ = true;
    }
}

void TADOTable::Prior() {
    CheckBrowseMode();
    if (bof_)
        return;
    eof_ = false;
    if (position_ > 0 && keys_.countedFromEnd(position_))
        reachFromEnd(position_ - 1);  // may move the current place, once the count settles
    if (position_ > 0) {
        --position_;
        notifyScrolled(-1);
    } else {
        bof_ = true;
    }
}

qint64 TADOTable::MoveBy(qint64 distance) {
    CheckBrowseMode();
    if (keys_.empty() || distance == 0)
        return 0;
    if (!keys_.countedFromEnd(position_) && distance > 0)
        reachFromStart(position_ + distance);
    else if (keys_.countedFromEnd(position_) && distance < 0)
        reachFromEnd(std::max<qint64>(position_ + distance, 0));
    const qint64 last = keys_.count() - 1;
    const qint64 target = std::clamp(position_ + distance, qint64(0), last);
    bof_ = distance < 0 && position_ + distance < 0;
    eof_ = distance > 0 && position_ + distance > last;
    const qint64 moved = target - position_;
    position_ = target;
    if (moved != 0)
        notifyScrolled(moved);
    return moved;
}

void TADOTable::setRecNo(qint64 position) {
    CheckBrowseMode();
    if (keys_.empty())
        return;
    position = std::clamp(position, qint64(0), keys_.count() - 1);
    if (!keys_.listed(position))
        position = keys_.nearerTheEnd(position) ? reachFromEnd(position) : reachFromStart(position);
    const qint64 target = std::clamp(position, qint64(0), keys_.count() - 1);
    const qint64 moved = target - position_;
    bof_ = eof_ = false;
    position_ = target;
    if (moved != 0)
        notifyScrolled(moved);
}

// ---- filter

std::unique_ptr<FilterExpression> TADOTable::parseFilter() const {
    if (filter_.trimmed().isEmpty())
        return nullptr;
    return std::make_unique<FilterExpression>(FilterExpression::parse(filter_, fields_));
}

const FilterExpression* TADOTable::filterInForce() const {
    if (!filtered_ || !active())
        return nullptr;
    if (inForceText_ != filter_) {
        inForceText_ = filter_;
        try {
            inForce_ = parseFilter();
        } catch (const Exception&) {
            inForce_.reset();
        }
    }
    return inForce_.get();
}

void TADOTable::applyKeys(std::vector<RowKey> keys) {
    keyLister_.stop();
    keys_.assign(std::move(keys));
    position_ = keys_.empty() ? -1 : 0;
}

void TADOTable::listAllRows() {
    if (!provider_->listsKeysInParts()) {
        applyKeys(provider_->selectKeys(nullptr));
        return;
    }
    keyLister_.stop();
    keys_.startListing(*provider_, kFirstKeys);
    position_ = keys_.empty() ? -1 : 0;
    if (!keys_.complete())
        keyLister_.start();
}

qint64 TADOTable::reachFromStart(qint64 position) {
    if (const auto settled = keys_.ensureFromStart(position, kKeysPerPart))
        keysSettled(*settled);
    return position;  // counted from the start, a place does not move
}

qint64 TADOTable::reachFromEnd(qint64 position) {
    // Reading keys costs about what reading their rows does, so from the end, where the user
    // looks at a screen at a time, the parts are small.
    if (const auto settled = keys_.ensureFromEnd(position, kFirstKeys)) {
        keysSettled(*settled);
        return settled->moved(position);
    }
    return position;
}

void TADOTable::listKeysForAWhile() {
    if (StoreWait::waiting())
        return;  // the file's connection is in the middle of an operation; the timer comes back
    QElapsedTimer slice;
    slice.start();
    // While a record counted from the end is edited, its place waits for the count to settle.
    if (editing() && keys_.countedFromEnd(position_)) {
        keyLister_.stop();
        return;
    }
    if (listingPart_ == 0)
        listingPart_ = kFirstKeys;
    while (!keys_.complete() && slice.elapsed() < kListingSliceMs) {
        const qint64 before = slice.nsecsElapsed();
        const auto settled = keys_.listPart(listingPart_);
        const qint64 took = slice.nsecsElapsed() - before;
        if (took > kListingPartNs)
            listingPart_ = std::max(kSmallestListingPart, listingPart_ / 2);
        else if (took < kListingPartNs / 4)
            listingPart_ = std::min(kKeysPerPart, listingPart_ * 2);
        if (settled)
            keysSettled(*settled);
    }
    if (keys_.complete())
        keyLister_.stop();
}

void TADOTable::keysSettled(const KeyList::Settlement& settled) {
    if (position_ >= 0)
        position_ = settled.moved(position_);
    if (state_ == DataSetState::Insert)
        insertPosition_ = settled.moved(insertPosition_);
    // Views learn the real count outside whatever they are doing now.
    const bool changed = settled.estimated != settled.count;
    QTimer::singleShot(0, this, [this, changed] { countSettled(changed); });
}

void TADOTable::countSettled(bool changed) {
    if (StoreWait::waiting()) {
        QTimer::singleShot(10, this, [this, changed] { countSettled(changed); });
        return;
    }
    keyLister_.stop();
    // Editing views keep their text: post and cancel refresh them anyway.
    if (changed && active() && state_ == DataSetState::Browse)
        notifyDataSetChanged();
}

void TADOTable::setFilter(const QString& expression) {
    WaitForSearch();
    if (expression == filter_)
        return;
    filter_ = expression;
    if (filtered_ && active()) {
        CheckBrowseMode();
        applyKeys(provider_->selectKeys(parseFilter().get()));
        First();
    }
}

void TADOTable::setFiltered(bool on) {
    if (search_) {
        // The filter is being turned on already; turning it off withdraws that.
        if (!on)
            CancelSearch();
        return;
    }
    if (on == filtered_)
        return;
    if (!active()) {
        filtered_ = on;
        return;
    }
    CheckBrowseMode();
    // The new value is stored only once the provider has accepted the filter.
    if (on) {
        const std::unique_ptr<FilterExpression> filter = parseFilter();
        if (filter && backgroundSearchFrom_ >= 0 && recordCount() >= backgroundSearchFrom_) {
            if (std::unique_ptr<KeySearch> apart = provider_->searchApart(*filter)) {
                search_ = std::make_unique<BackgroundSearch>(std::move(apart));
                connect(search_.get(), &BackgroundSearch::progressChanged, this, &TADOTable::searchProgress);
                connect(search_.get(), &BackgroundSearch::ended, this, &TADOTable::searchEnded);
                emit searchStarted();
                return;
            }
        }
        auto keys = provider_->selectKeys(filter.get());
        filtered_ = true;
        applyKeys(std::move(keys));
    } else {
        listAllRows();
        filtered_ = false;
    }
    First();
}

int TADOTable::searchPercent() const {
    return search_ ? search_->percent() : -1;
}

void TADOTable::WaitForSearch() {
    if (!search_)
        return;
    const std::unique_ptr<BackgroundSearch> search = std::move(search_);
    // When the search has not told of its end yet, it never will: that is told here instead.
    const bool announce = search->running();
    std::vector<RowKey> keys;
    try {
        keys = search->takeKeys();
    } catch (...) {
        // As a refused filter: Filtered stays off, the current record and the views stay.
        if (announce)
            emit searchEnded();
        throw;
    }
    filtered_ = true;
    applyKeys(std::move(keys));
    First();
    if (announce)
        emit searchEnded();
}

void TADOTable::CancelSearch() {
    if (!search_)
        return;
    // Its thread stops at its next look; the object goes once it has, or with this table.
    BackgroundSearch* search = search_.release();
    search->stop();
    disconnect(search, nullptr, this, nullptr);
    search->setParent(this);
    // A search that has told of its end already is not announced again.
    const bool announce = search->running();
    if (announce)
        connect(search, &BackgroundSearch::ended, search, &QObject::deleteLater);
    else
        search->deleteLater();
    if (announce)
        emit searchEnded();
}

// ---- editing

void TADOTable::setState(DataSetState state) {
    if (state_ == state)
        return;
    state_ = state;
    if (state_ == DataSetState::Browse && !keys_.complete())
        keyLister_.start();
    // What others saved while the user edited shows now.
    if (state_ == DataSetState::Browse && !elsewhere_.empty())
        scheduleChangesElsewhere(0);
    notifyEditingChanged();
}

void TADOTable::Edit() {
    if (editing())
        return;
    checkActive();
    WaitForSearch();
    checkCanModify();
    if (keys_.empty()) {
        Append();
        return;
    }
    original_ = recordAt(position_);
    editValues_ = original_;
    changed_ = QVector<bool>(fields_.size(), false);
    modified_ = false;
    setState(DataSetState::Edit);
    notifyRecordChanged(-1);
}

void TADOTable::startInsert(bool append) {
    CheckBrowseMode();
    checkCanModify();
    // Appending needs no more keys: the new record's place is counted from the end.
    const qint64 at = append || position_ < 0 ? keys_.count() : position_;
    insertPosition_ = at;
    original_ = RecordValues(fields_.size());
    editValues_ = original_;
    changed_ = QVector<bool>(fields_.size(), false);
    modified_ = false;
    position_ = at;
    bof_ = eof_ = false;
    state_ = DataSetState::Insert;
    notifyEditingChanged();
    notifyDataSetChanged();
}

void TADOTable::Insert() {
    checkActive();
    startInsert(false);
}

void TADOTable::Append() {
    checkActive();
    startInsert(true);
}

void TADOTable::setFieldText(int field, const QString& text) {
    if (!editing())
        fail(QCoreApplication::translate("TADOTable", "Dataset not in edit or insert mode"));
    if (field < 0 || field >= fields_.size())
        fail(QCoreApplication::translate("TADOTable", "Field not found"));
    editValues_[field] = text;
    changed_[field] = true;
    modified_ = true;
    notifyRecordChanged(field);
}

QString TADOTable::lineBreakOf(int field) {
    checkActive();
    QString stored;
    if (state_ == DataSetState::Edit)
        stored = textOf(original_.value(field));
    else if (state_ == DataSetState::Browse && position_ >= 0)
        stored = textOf(recordAt(position_).value(field));
    return provider_->lineBreakFor(stored);
}

void TADOTable::Post() {
    if (!editing())
        return;
    requestUpdateData();
    // A provider's error goes on as it was raised (its class and text): the store stays editing
    // with the user's values, and the move that asked does not happen.
    if (state_ == DataSetState::Edit) {
        const RowKey key = keys_.at(position_);
        if (modified_)
            provider_->update(key, original_, editValues_, changed_);
        cache_.remove(key);
    } else {
        const RowKey key = provider_->insert(editValues_, changed_);
        keys_.insert(insertPosition_, key);
        position_ = insertPosition_;
    }
    modified_ = false;
    setState(DataSetState::Browse);
    notifyDataSetChanged();
}

void TADOTable::Cancel() {
    cancelEdit(true);
}

void TADOTable::cancelEdit(bool reportUnread) {
    if (!editing()) {
        // A record that could not be read again after a cancel is read now, when it can be.
        if (unread_ && position_ >= 0 && keys_.listed(position_) && keys_.at(position_) == *unread_) {
            const RowKey key = *unread_;
            RecordValues values = provider_->fetch(key);
            unread_.reset();
            cache_.put(key, std::move(values));
            notifyDataSetChanged();
        }
        return;
    }
    std::optional<QString> unreadable;
    if (state_ == DataSetState::Insert) {
        // The new record is dropped whole; the record it stood before becomes current again.
        position_ = std::min(insertPosition_, keys_.count() - 1);
        if (position_ >= 0 && !keys_.listed(position_))
            position_ = reachFromEnd(position_);  // an append cancelled before the last keys were read
        bof_ = keys_.empty();
        eof_ = keys_.empty();
    } else if (position_ >= 0) {
        // The record is read again: after a refused post it shows what another program wrote
        // there, and the next edit starts from that and can be saved.
        const RowKey key = keys_.at(position_);
        cache_.remove(key);
        try {
            cache_.put(key, provider_->fetch(key));
            unread_.reset();
        } catch (const Exception& error) {
            // The file cannot be read now (another program holds it): every view shows the values
            // read before the edit, until the record can be read again.
            cache_.put(key, original_);
            unread_ = key;
            unreadable = error.message();
        }
    }
    modified_ = false;
    editValues_.clear();
    original_.clear();
    setState(DataSetState::Browse);
    notifyDataSetChanged();
    if (unreadable && reportUnread)
        throw EDatabaseError(
            QCoreApplication::translate("TADOTable",
                                        "The record could not be read again, so it shows the values it "
                                        "had when it was last read: %1")
                .arg(*unreadable));
}

void TADOTable::forgetUnread() {
    // The next read of that record goes to the file.
    if (unread_)
        cache_.remove(*std::exchange(unread_, std::nullopt));
}

void TADOTable::Delete() {
    checkActive();
    WaitForSearch();
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (keys_.empty())
        fail(QCoreApplication::translate("TADOTable", "Cannot perform this operation on an empty dataset"));
    checkCanModify();
    const RowKey key = keys_.at(position_);
    const RecordValues original = state_ == DataSetState::Edit ? original_ : recordAt(position_);
    provider_->remove(key, original);
    cache_.remove(key);
    const bool fromEnd = keys_.countedFromEnd(position_);
    keys_.erase(position_);
    qint64 next = std::min(position_, keys_.count() - 1);
    if (next >= 0 && !keys_.listed(next))
        next = fromEnd ? reachFromEnd(next) : reachFromStart(next);
    position_ = std::min(next, keys_.count() - 1);
    bof_ = eof_ = keys_.empty();
    modified_ = false;
    editValues_.clear();
    setState(DataSetState::Browse);
    notifyDataSetChanged();
}

void TADOTable::CheckBrowseMode() {
    checkActive();
    WaitForSearch();
    forgetUnread();
    if (!editing())
        return;
    requestUpdateData();
    if (modified_)
        Post();
    else
        cancelEdit(false);  // the record is being left: one that cannot be read again is read later
}

// ---- changes others save

std::optional<RowKey> TADOTable::currentKey() const {
    if (position_ < 0 || !keys_.listed(position_) || (state_ == DataSetState::Insert))
        return std::nullopt;
    return keys_.at(position_);
}

void TADOTable::changedElsewhere(RowChange change, RowKey key) {
    elsewhere_.emplace_back(change, key);
    scheduleChangesElsewhere(0);
}

void TADOTable::scheduleChangesElsewhere(int delayMs) {
    if (elsewhereScheduled_)
        return;
    elsewhereScheduled_ = true;
    QTimer::singleShot(delayMs, this, [this] {
        elsewhereScheduled_ = false;
        applyChangesElsewhere();
    });
}

void TADOTable::applyChangesElsewhere() {
    if (!active()) {
        elsewhere_.clear();
        return;
    }
    if (editing() || elsewhere_.empty())
        return;  // going back to browsing brings this back
    // A modal question runs an event loop of its own (the window's is the first): what it asks
    // about, the current record above all ("Delete record?"), stays as the user sees it until it is
    // answered.
    if (StoreWait::waiting() || QThread::currentThread()->loopLevel() > 1) {
        scheduleChangesElsewhere(50);
        return;
    }
    const auto changes = std::exchange(elsewhere_, {});
    bool current = false;
    bool wholeSet = false;
    try {
        for (const auto& [change, key] : changes) applyChangeElsewhere(change, key, current, wholeSet);
    } catch (const Exception&) {
        // The server cannot be read now: the records are read again when shown, and the user's
        // next step that needs the server says what is wrong.
        cache_.clear();
        wholeSet = true;
    }
    if (wholeSet)
        notifyDataSetChanged();
    else if (current)
        notifyRecordChanged(-1);
}

void TADOTable::applyChangeElsewhere(RowChange change, RowKey key, bool& current, bool& wholeSet) {
    const std::optional<RowKey> now = currentKey();
    switch (change) {
        case RowChange::Updated: {
            const std::optional<RecordValues> cached = cache_.find(key);
            if (!cached) {
                // Not shown anywhere: the next read of it goes to the table anyway.
                current = current || now == key;
                return;
            }
            RecordValues values = provider_->fetch(key);
            if (values == *cached)
                return;  // our own change, or one that changed nothing shown
            cache_.put(key, std::move(values));
            (now == key ? current : wholeSet) = true;
            return;
        }
        case RowChange::Inserted: {
            if (keys_.find(key)) {
                applyChangeElsewhere(RowChange::Updated, key, current, wholeSet);  // ours, told again
                return;
            }
            if (filtered_)
                return;  // the search in force keeps its records until the user searches again
            const bool wasEmpty = keys_.empty();
            const std::optional<qint64> at = keys_.insertInOrder(key);
            wholeSet = true;  // the count changed, or will
            if (!at)
                return;
            if (wasEmpty) {
                position_ = 0;
                bof_ = eof_ = false;
            } else if (position_ >= *at) {
                ++position_;  // the current record stays current
            }
            return;
        }
        case RowChange::Deleted: {
            cache_.remove(key);
            const std::optional<qint64> at = keys_.find(key);
            if (!at)
                return;
            const bool fromEnd = keys_.countedFromEnd(*at);
            keys_.erase(*at);
            wholeSet = true;
            if (*at < position_) {
                --position_;
            } else if (*at == position_) {
                // The current record moves as when the user deletes it.
                qint64 next = std::min(position_, keys_.count() - 1);
                if (next >= 0 && !keys_.listed(next))
                    next = fromEnd ? reachFromEnd(next) : reachFromStart(next);
                position_ = std::min(next, keys_.count() - 1);
                bof_ = eof_ = keys_.empty();
            }
            return;
        }
        case RowChange::Unknown: {
            // What changed meanwhile is not known: every record is read again, and the rows listed
            // again unless a search chose them.
            cache_.clear();
            wholeSet = true;
            if (filtered_)
                return;
            const qint64 was = position_;
            listAllRows();
            if (now) {
                if (was > 0 && !keys_.complete())
                    reachFromStart(was);
                const std::optional<qint64> at = keys_.find(*now);
                position_ = at ? *at : std::min(was, keys_.count() - 1);
            }
            bof_ = eof_ = keys_.empty();
            return;
        }
    }
}

// ---- notices

void TADOTable::addDataSource(TDataSource* source) {
    if (!sources_.contains(source))
        sources_.append(source);
}

void TADOTable::removeDataSource(TDataSource* source) {
    sources_.removeAll(source);
}

void TADOTable::notifyActiveChanged() {
    for (TDataSource* s : QList<TDataSource*>(sources_)) s->notifyActiveChanged();
}
void TADOTable::notifyDataSetChanged() {
    for (TDataSource* s : QList<TDataSource*>(sources_)) s->notifyDataSetChanged();
}
void TADOTable::notifyScrolled(qint64 distance) {
    for (TDataSource* s : QList<TDataSource*>(sources_)) s->notifyScrolled(distance);
}
void TADOTable::notifyRecordChanged(int field) {
    for (TDataSource* s : QList<TDataSource*>(sources_)) s->notifyRecordChanged(field);
}
void TADOTable::notifyEditingChanged() {
    for (TDataSource* s : QList<TDataSource*>(sources_)) s->notifyEditingChanged();
}
void TADOTable::requestUpdateData() {
    for (TDataSource* s : QList<TDataSource*>(sources_)) s->requestUpdateData();
}

}  // namespace maaref
