// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetChangeCheck.h"

#include "JetChange.h"
#include "JetDataPage.h"
#include "JetFile.h"
#include "JetPage.h"
#include "JetTableDefinition.h"
#include "JetUsageMap.h"

#include <QCoreApplication>

namespace maaref {
namespace {

bool allZero(const QByteArray& page) {
    return page.count('\0') == page.size();
}

// Whether a page holds anything: a page of long values whose values are all gone does not.
bool inUse(const QByteArray& page) {
    if (allZero(page))
        return false;
    return !(JetPage::isLongValuePage(page) && JetDataPage(page).empty());
}

}  // namespace

JetChangeCheck::JetChangeCheck(const JetFile& file, const JetChange& change,
                               std::set<JetRowLocation> mayChange)
    : change_(change), mayChange_(std::move(mayChange)) {
    for (const auto& [number, bytes] : change.pages())
        if (number < change.filePages())
            before_.emplace(number, file.page(number));
}

void JetChangeCheck::expectRow(JetRowLocation place, std::optional<RecordValues> values,
                               QVector<bool> compared) {
    place_ = place;
    values_ = std::move(values);
    compared_ = std::move(compared);
}

QString JetChangeCheck::run(JetTableReader& reader) const {
    const JetFile& file = change_.file();
    const quint32 table = reader.definition().firstPage();
    if (file.pageCount() != change_.pageCount())
        return QCoreApplication::translate("JetChangeCheck", "the file has %1 pages, not %2")
            .arg(file.pageCount())
            .arg(change_.pageCount());

    // The row as it was to be written.
    if (place_ != 0) {
        if (!values_ && reader.rowBytes(place_))
            return QCoreApplication::translate("JetChangeCheck", "the deleted record is still there");
        const std::optional<RecordValues> read = values_ ? reader.readRow(place_) : std::nullopt;
        if (values_ && !read)
            return QCoreApplication::translate("JetChangeCheck", "the record is not where it was written");
        if (values_ && read->size() != values_->size())
            return QCoreApplication::translate("JetChangeCheck",
                                               "the record reads back with %1 fields, not %2")
                .arg(read->size())
                .arg(values_->size());
        for (qsizetype c = 0; values_ && c < read->size(); ++c) {
            if (!compared_.isEmpty() && !compared_.value(c))
                continue;
            if (read->at(c).isNull() != values_->at(c).isNull() ||
                read->at(c).toString() != values_->at(c).toString())
                return QCoreApplication::translate("JetChangeCheck",
                                                   "the field %1 reads back otherwise than it was written")
                    .arg(reader.definition().columns().value(c).name);
        }
    }

    // The pages: as prepared, owned as their kind asks, and every row on them that the change
    // leaves alone as it was.
    const JetTableDefinition definition = JetTableDefinition::read(file, table);
    const JetUsageMap owned = JetUsageMap::read(file, definition.usedPages());
    const JetUsageMap free = JetUsageMap::read(file, jet::kFreePageMapPlace);
    // The rows of the page maps change with the pages they list.
    std::set<JetRowLocation> maps{jet::kFreePageMapPlace, definition.usedPages(), definition.pagesWithRoom()};
    for (const JetIndexData& index : definition.indexData()) maps.insert(index.usedPages);
    for (const auto& [number, prepared] : change_.pages()) {
        const QByteArray page = file.page(number);
        if (page != prepared)
            return QCoreApplication::translate("JetChangeCheck",
                                               "page %1 does not hold what was written to it")
                .arg(number);
        const bool tableRows = JetPage::type(page) == jet::kDataPage && !JetPage::isLongValuePage(page) &&
                               JetPage::tableOf(page) == table;
        if (tableRows && !owned.contains(number))
            return QCoreApplication::translate(
                       "JetChangeCheck", "page %1 holds rows of the table but is not in its map of pages")
                .arg(number);
        if (!tableRows && owned.contains(number))
            return QCoreApplication::translate(
                       "JetChangeCheck", "page %1 is in the table's map of pages but holds no rows of it")
                .arg(number);
        if (inUse(page) && free.contains(number))
            return QCoreApplication::translate("JetChangeCheck", "page %1 is in use but listed as free")
                .arg(number);

        const auto old = before_.find(number);
        if (old == before_.end() || JetPage::type(old->second) != jet::kDataPage)
            continue;
        const int rows = JetPage::rowCount(old->second);
        for (int row = 0; row < rows; ++row) {
            const JetRowLocation place = jet::RowLocation{number, row}.pack();
            const std::optional<JetRowSpan> was = JetPage::rowSpan(old->second, row);
            if (!was || (JetPage::rowEntry(old->second, row) & jet::kRowDead) == jet::kRowDead ||
                mayChange_.count(place) || maps.count(place))
                continue;
            const std::optional<JetRowSpan> now = JetPage::rowSpan(page, row);
            if (!now || JetPage::rowEntry(page, row) >> 14 != JetPage::rowEntry(old->second, row) >> 14 ||
                QByteArrayView(page).sliced(now->start, now->size) !=
                    QByteArrayView(old->second).sliced(was->start, was->size))
                return QCoreApplication::translate(
                           "JetChangeCheck",
                           "row %1 of page %2, which the change was to leave alone, was changed")
                    .arg(row)
                    .arg(number);
        }
    }
    return {};
}

}  // namespace maaref
