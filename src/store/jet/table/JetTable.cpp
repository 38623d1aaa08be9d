// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetTable.h"

#include "CopyContents.h"
#include "Exception.h"
#include "FilterExpression.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include "JetChange.h"
#include "JetChangeCheck.h"
#include "JetFile.h"
#include "JetJournal.h"
#include "JetKeySearch.h"
#include "JetWriteCheck.h"
#include "UniqueFd.h"
#include "WriteAccess.h"

namespace maaref {

namespace {

// From this many rows the long values are checked beside the window (see JetTable's constructor):
// below it the check takes a few milliseconds at open.
constexpr quint32 kRowsCheckedBeside = 10000;

// The sentence for the change at hand: one of its own for each, so that each reads whole in a
// translation.
QString byChange(RecordChange action, const char* saved, const char* added, const char* deleted) {
    const char* text = action == RecordChange::Save ? saved : action == RecordChange::Add ? added : deleted;
    return QCoreApplication::translate("JetTable", text);
}

// Two readings of a record agree: the same fields without a value, the same texts.
bool sameValues(const RecordValues& a, const RecordValues& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).isNull() != b.at(i).isNull())
            return false;
        if (!a.at(i).isNull() && a.at(i).toString() != b.at(i).toString())
            return false;
    }
    return true;
}

// The lock file Access keeps beside a database it has open.
QString accessLockFile(const QString& database) {
    const QFileInfo info(database);
    const QString suffix = info.suffix().compare(QLatin1String("accdb"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("laccdb")
                               : QStringLiteral("ldb");
    return info.dir().filePath(info.completeBaseName() + u'.' + suffix);
}

std::function<void(JetChange&)>& changeHook() {
    static std::function<void(JetChange&)> hook;
    return hook;
}

}  // namespace

void JetTable::setChangeHook(std::function<void(JetChange&)> hook) {
    changeHook() = std::move(hook);
}

JetTable::JetTable(std::shared_ptr<JetFile> file, const JetTableDefinition& definition, QString tableName,
                   QString writeRefusal, bool workingCopy)
    : file_(std::move(file)),
      reader_(*file_, definition, tableName),
      writer_(*file_, reader_, tableName),
      fileName_(file_->path()),
      columns_(reader_.columns()),
      refusal_(std::move(writeRefusal)),
      workingCopy_(workingCopy) {
    const JetFile::Lock lock(*file_, false);
    // A large table's long values (most of its file) are checked beside the window's first paint,
    // with what a change rewrites; a smaller one's here, as its rows are listed.
    const bool checkedBeside = definition.rowCount() >= kRowsCheckedBeside;
    rows_ = reader_.listRows(!checkedBeside);
    if (refusal_.isEmpty())
        if (const QString why = writer_.layoutRefusal(); !why.isEmpty())
            refusal_ = QCoreApplication::translate("JetTable", "%1: the database file cannot be written: %2")
                           .arg(fileName_, why);
    // What a change rewrites beside the rows must hold together, or the change would build on it.
    // It is checked beside the window's first paint, still under this lock (see
    // WriteCheckInBackground); a change, and the question whether one can be made, wait for it.
    if (refusal_.isEmpty())
        writeCheck_ = std::make_unique<WriteCheckInBackground>(*file_, reader_.definition(),
                                                               reader_.tableName(), rows_, checkedBeside);
}

JetTable::~JetTable() = default;

void JetTable::settleWriteCheck() const {
    if (!writeCheck_)
        return;
    const WriteCheckInBackground::Found found = writeCheck_->result();
    if (!found.unreadable.isEmpty())
        refusal_ = found.unreadable;  // the reader's own report, as an open that checked it gives
    else if (!found.whereWritten.isEmpty())
        refusal_ = QCoreApplication::translate(
                       "JetTable",
                       "%1: the database file cannot be written: it is damaged where a change would be "
                       "written (%2)")
                       .arg(fileName_, found.whereWritten);
    writeCheck_.reset();
}

std::vector<RowKey> JetTable::selectKeys(const FilterExpression* filter) {
    if (filter) {
        // The same search as on another thread, here waited for, partly read through this
        // table's own handle.
        struct Unstoppable : SearchControl {
            bool stopRequested() const override { return false; }
            void progress(qint64, qint64) override {}
        } control;
        return search(*filter)->run(control, *file_);
    }
    std::vector<RowKey> keys;
    keys.reserve(rows_.size());
    for (size_t key = 0; key < rows_.size(); ++key)
        if (rows_[key] != kGone)
            keys.push_back(RowKey(key));
    return keys;
}

std::unique_ptr<KeySearch> JetTable::searchApart(const FilterExpression& filter) {
    return search(filter);
}

std::unique_ptr<JetKeySearch> JetTable::search(const FilterExpression& filter) {
    if (filter.column() < 0 || filter.column() >= columns_.size())
        throw EOleException(
            QCoreApplication::translate("JetTable", "%1: the filter names a field the table does not have")
                .arg(fileName_));
    // The pages are read a stretch at a time into each thread's own buffers rather than through a
    // map of the file: the first search costs what a later one does, and none of the file's pages
    // stay counted in the process.
    return std::make_unique<JetKeySearch>(file_, reader_.definition(), reader_.tableName(), rows_, filter);
}

std::vector<RowKey> JetTable::keysAfter(std::optional<RowKey> after, size_t limit) {
    std::vector<RowKey> keys;
    size_t key = after ? size_t(std::max<RowKey>(*after + 1, 0)) : 0;
    for (; key < rows_.size() && keys.size() < limit; ++key)
        if (rows_[key] != kGone)
            keys.push_back(RowKey(key));
    return keys;
}

std::vector<RowKey> JetTable::keysBefore(std::optional<RowKey> before, size_t limit) {
    std::vector<RowKey> keys;
    size_t end = before ? size_t(std::clamp<RowKey>(*before, 0, RowKey(rows_.size()))) : rows_.size();
    for (; end > 0 && keys.size() < limit; --end)
        if (rows_[end - 1] != kGone)
            keys.push_back(RowKey(end - 1));
    return keys;
}

std::optional<RowKey> JetTable::lastKey() {
    for (size_t key = rows_.size(); key > 0; --key)
        if (rows_[key - 1] != kGone)
            return RowKey(key - 1);
    return std::nullopt;
}

RecordValues JetTable::fetch(RowKey key) {
    if (key < 0 || size_t(key) >= rows_.size())
        throw EOleException(
            QCoreApplication::translate("JetTable", "%1: there is no record %2").arg(fileName_).arg(key));
    const JetFile::Lock lock(*file_, false);
    file_->refresh();
    if (rows_[size_t(key)] != kGone)
        if (std::optional<RecordValues> values = reader_.readRow(rows_[size_t(key)]))
            return *values;
    return RecordValues(columns_.size());  // a row deleted by another program reads as empty
}

QString JetTable::backupPath(const QString& database) {
    const QFileInfo info(database);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-original.") + info.suffix());
}

QString JetTable::whyReadOnly() const {
    settleWriteCheck();
    if (!refusal_.isEmpty())
        return refusal_;
    const QString lockFile = accessLockFile(fileName_);
    if (QFileInfo::exists(lockFile))
        return QCoreApplication::translate(
                   "JetTable",
                   "%1: the database file cannot be written while %2 is beside it: another program "
                   "(Access) may have it open")
            .arg(fileName_, QFileInfo(lockFile).fileName());
    return {};
}

void JetTable::requireSameFile(RecordChange action) {
    if (const QString what = file_->changedUnderneath(); !what.isEmpty())
        throw EOleException(
            byChange(
                action,
                QT_TRANSLATE_NOOP(
                    "JetTable", "%1: the record cannot be saved: the database file %2; nothing was written"),
                QT_TRANSLATE_NOOP(
                    "JetTable", "%1: the record cannot be added: the database file %2; nothing was written"),
                QT_TRANSLATE_NOOP(
                    "JetTable",
                    "%1: the record cannot be deleted: the database file %2; nothing was written"))
                .arg(fileName_, what));
}

void JetTable::prepareChange(RecordChange action) {
    if (!refusal_.isEmpty())
        throw EOleException(refusal_);
    // First, so that a file deleted or replaced is named so, not as one that cannot be written.
    requireSameFile(action);
    if (!file_->markedWritable()) {
        QString why = whyNotWritable(fileName_);
        if (why.isEmpty())
            why = QCoreApplication::translate("JetTable",
                                              "the database file cannot be written (it is read-only)");
        throw EOleException(aboutFile(fileName_, why));
    }
    const QString lockFile = accessLockFile(fileName_);
    if (QFileInfo::exists(lockFile))
        throw EOleException(
            byChange(
                action,
                QT_TRANSLATE_NOOP("JetTable",
                                  "%1: the record cannot be saved: %2 is beside the file, so another program "
                                  "(Access) may have it open; nothing was written to the file"),
                QT_TRANSLATE_NOOP("JetTable",
                                  "%1: the record cannot be added: %2 is beside the file, so another program "
                                  "(Access) may have it open; nothing was written to the file"),
                QT_TRANSLATE_NOOP(
                    "JetTable",
                    "%1: the record cannot be deleted: %2 is beside the file, so another program "
                    "(Access) may have it open; nothing was written to the file"))
                .arg(fileName_, QFileInfo(lockFile).fileName()));
    file_->refresh();
    file_->recover();
}

JetRowLocation JetTable::checkedRow(RowKey key, const RecordValues& original, RecordChange action) {
    const JetRowLocation location = key >= 0 && size_t(key) < rows_.size() ? rows_[size_t(key)] : kGone;
    const std::optional<RecordValues> now = location != kGone ? reader_.readRow(location) : std::nullopt;
    if (now && sameValues(*now, original))
        return location;
    throw EOleException(staleRecordMessage(fileName_, action == RecordChange::Delete, now.has_value()));
}

QString JetTable::whyNotWritten(int column) const {
    const JetColumn& definition = reader_.definition().columns().at(column);
    if (definition.autoNumber())
        return QCoreApplication::translate("CopyDestination", "numbered by the destination");
    if (definition.type != kJetText && definition.type != kJetMemo && definition.type != kJetLong)
        return QCoreApplication::translate("CopyDestination", "a kind of field this program does not write");
    return {};
}

// Before the first change this program ever makes to a file, a copy of the file as it was is
// kept beside it ("<name>-original.<ext>"); it is never replaced afterwards. The copy is read
// through the handle the table reads, after checking that it is still the file at the path, whole.
void JetTable::keepBackup(RecordChange action) {
    const QString backup = backupPath(fileName_);
    if (workingCopy_ || QFileInfo::exists(backup))
        return;
    requireSameFile(action);
    const QString partial = backup + QStringLiteral(".part");
    QFile::remove(partial);
    const QByteArray partialName = QFile::encodeName(partial);
    UniqueFd out(::open(partialName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    int error = out ? copyContents(file_->descriptor(), out.get()) : errno;
    if (out) {
        if (error == 0 && ::fsync(out.get()) != 0)
            error = errno;
        if (out.close() != 0 && error == 0)
            error = errno;
    }
    if (error == 0 && ::rename(partialName.constData(), QFile::encodeName(backup).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(partialName.constData());
        throw EOleException(
            byChange(action,
                     QT_TRANSLATE_NOOP(
                         "JetTable",
                         "%1: the record cannot be saved: the copy of the file as it was (%2) cannot be "
                         "made: %3; nothing was written to the file"),
                     QT_TRANSLATE_NOOP(
                         "JetTable",
                         "%1: the record cannot be added: the copy of the file as it was (%2) cannot be "
                         "made: %3; nothing was written to the file"),
                     QT_TRANSLATE_NOOP(
                         "JetTable",
                         "%1: the record cannot be deleted: the copy of the file as it was (%2) cannot "
                         "be made: %3; nothing was written to the file"))
                .arg(fileName_, backup, describeWriteError(error)));
    }
}

std::set<JetRowLocation> JetTable::replacedPlaces(JetRowLocation location, const QVector<int>& columns) {
    std::set<JetRowLocation> places{location};
    const std::optional<JetTableReader::RowBytes> row = reader_.rowBytes(location);
    if (!row)
        return places;
    places.insert(row->lies);
    const std::optional<std::vector<JetField>> fields = reader_.crack(row->bytes);
    if (!fields)
        return places;
    const QVector<JetColumn>& all = reader_.definition().columns();
    for (qsizetype c = 0; c < all.size(); ++c) {
        const JetField& field = fields->at(size_t(c));
        if (!all.at(c).isLongValue() || field.null || (!columns.isEmpty() && !columns.contains(int(c))))
            continue;
        if (const auto pieces =
                reader_.longValuePlaces(QByteArrayView(row->bytes).sliced(field.start, field.size)))
            places.insert(pieces->begin(), pieces->end());
    }
    return places;
}

void JetTable::write(JetChange& change, const JetChangeCheck& check, RecordChange action) {
    keepBackup(action);
    file_->write(change, [&]() -> QString {
        QString found;
        try {
            found = check.run(reader_);
        } catch (const Exception& e) {
            // The reader's own report, after the file's name.
            found = withoutFileName(e.message(), fileName_);
        }
        return found.isEmpty()
                   ? found
                   : byChange(action,
                              QT_TRANSLATE_NOOP("JetTable",
                                                "the record cannot be saved: reading the change back "
                                                "after writing it found that %1"),
                              QT_TRANSLATE_NOOP("JetTable",
                                                "the record cannot be added: reading the change back "
                                                "after writing it found that %1"),
                              QT_TRANSLATE_NOOP("JetTable",
                                                "the record cannot be deleted: reading the change back "
                                                "after writing it found that %1"))
                         .arg(found);
    });
}

void JetTable::update(RowKey key, const RecordValues& original, const RecordValues& values,
                      const QVector<bool>& changed) {
    const RecordChange action = RecordChange::Save;
    settleWriteCheck();  // before the exclusive lock, which the check's shared one would hold off
    const JetFile::Lock lock(*file_, true);
    prepareChange(action);
    const JetRowLocation location = checkedRow(key, original, action);
    QVector<int> columns;
    RecordValues expected = original;
    for (qsizetype c = 0; c < columns_.size(); ++c)
        if (changed.value(c)) {
            columns.append(int(c));
            expected[c] = written(int(c), values.value(c));
        }
    JetChange change(*file_);
    const std::set<JetRowLocation> replaced = replacedPlaces(location, columns);
    writer_.update(location, values, changed, change);
    if (change.pages().empty())
        return;
    if (changeHook())
        changeHook()(change);
    JetChangeCheck check(*file_, change, replaced);
    check.expectRow(location, expected);
    write(change, check, action);
}

RowKey JetTable::insert(const RecordValues& values, const QVector<bool>& changed) {
    const RecordChange action = RecordChange::Add;
    settleWriteCheck();  // before the exclusive lock, which the check's shared one would hold off
    const JetFile::Lock lock(*file_, true);
    prepareChange(action);
    JetChange change(*file_);
    const JetRowLocation location = writer_.insert(values, changed, change);
    // The fields not given take no value; the number the database gives is read as it is.
    RecordValues expected(columns_.size());
    QVector<bool> compared(columns_.size(), true);
    for (qsizetype c = 0; c < columns_.size(); ++c) {
        const JetColumn& column = reader_.definition().columns().at(c);
        if (changed.value(c) && !column.autoNumber())
            expected[c] = written(int(c), values.value(c));
        else if (column.autoNumber() || column.type == kJetBool)
            compared[c] = false;
    }
    if (changeHook())
        changeHook()(change);
    JetChangeCheck check(*file_, change, {});
    check.expectRow(location, expected, compared);
    write(change, check, action);
    rows_.push_back(location);
    return RowKey(rows_.size() - 1);
}

void JetTable::remove(RowKey key, const RecordValues& original) {
    const RecordChange action = RecordChange::Delete;
    settleWriteCheck();  // before the exclusive lock, which the check's shared one would hold off
    const JetFile::Lock lock(*file_, true);
    prepareChange(action);
    const JetRowLocation location = checkedRow(key, original, action);
    JetChange change(*file_);
    const std::set<JetRowLocation> replaced = replacedPlaces(location, {});
    writer_.remove(location, change);
    if (changeHook())
        changeHook()(change);
    JetChangeCheck check(*file_, change, replaced);
    check.expectRow(location, std::nullopt);
    write(change, check, action);
    rows_[size_t(key)] = kGone;
}

QVariant JetTable::written(int column, const QVariant& value) const {
    // A whole number is read back as the number it was taken for.
    if (!value.isNull() && reader_.definition().columns().at(column).type == kJetLong)
        return QString::number(value.toString().trimmed().toInt());
    return value;
}

}  // namespace maaref
