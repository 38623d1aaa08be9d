// SPDX-License-Identifier: GPL-3.0-or-later
#include "TDataSource.h"

#include "DataLink.h"
#include "TADOTable.h"

namespace maaref {

// Passes the table's notices on to the views bound through links. The table calls the notify
// methods, and each reaches the bound links only while the source is enabled, except
// notifyActiveChanged, which always reaches them. setDataSet leaves the old table's list of
// sources before joining the new one. The destructor detaches from both the table and the links,
// so neither keeps a pointer to this source.
TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

TDataSource::~TDataSource() {
    setDataSet(nullptr);
    // Walks over a copy, since a link detaching may change links_ while the loop runs.
    for (TDataLink* link : QList<TDataLink*>(links_)) link->setDataSource(nullptr);
}

void TDataSource::setDataSet(TADOTable* table) {
    // Setting the same table again does nothing, so the views are not told of a change that did
    // not happen.
    if (dataSet_ == table)
        return;
    if (dataSet_)
        dataSet_->removeDataSource(this);
    dataSet_ = table;
    if (dataSet_)
        dataSet_->addDataSource(this);
    notifyActiveChanged();
}

void TDataSource::setEnabled(bool on) {
    if (enabled_ == on)
        return;
    enabled_ = on;
    // The views are told through notifyActiveChanged, which ignores enabled_, so they hear of
    // being switched off as well as on.
    notifyActiveChanged();
}

void TDataSource::addLink(TDataLink* link) {
    // A link added twice stays listed once, so it hears each notice once.
    if (!links_.contains(link))
        links_.append(link);
}

void TDataSource::removeLink(TDataLink* link) {
    links_.removeAll(link);
}

template <typename Call>
void TDataSource::forEachLink(Call call) {
    if (!enabled_)
        return;
    // A view may bind or unbind while it is told; walk over a copy.
    const QList<TDataLink*> links = links_;
    // Links unbound by an earlier call in this loop are skipped.
    for (TDataLink* link : links)
        if (links_.contains(link))
            call(link);
}

void TDataSource::notifyActiveChanged() {
    const QList<TDataLink*> links = links_;
    for (TDataLink* link : links) link->activeChanged();
}

void TDataSource::notifyDataSetChanged() {
    forEachLink([](TDataLink* l) { l->dataSetChanged(); });
}

void TDataSource::notifyScrolled(qint64 distance) {
    forEachLink([distance](TDataLink* l) { l->dataSetScrolled(distance); });
}

void TDataSource::notifyRecordChanged(int field) {
    forEachLink([field](TDataLink* l) { l->recordChanged(field); });
}

void TDataSource::notifyEditingChanged() {
    forEachLink([](TDataLink* l) { l->editingChanged(); });
}

void TDataSource::requestUpdateData() {
    forEachLink([](TDataLink* l) { l->updateData(); });
}

}  // namespace maaref
