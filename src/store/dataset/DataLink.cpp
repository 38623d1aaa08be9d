// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataLink.h"

#include "TADOTable.h"
#include "TDataSource.h"

namespace maaref {

TDataLink::~TDataLink() {
    // Unbinding here removes this link from its source, so the source keeps no pointer to a
    // destroyed link.
    setDataSource(nullptr);
}

void TDataLink::setDataSource(TDataSource* source) {
    // Rebinding to the same source sends no notice.
    if (source_ == source)
        return;
    if (source_)
        source_->removeLink(this);
    source_ = source;
    if (source_)
        source_->addLink(this);
    // Sent after every change of source, including unbinding to null.
    activeChanged();
}

TADOTable* TDataLink::dataSet() const {
    return source_ ? source_->dataSet() : nullptr;
}

bool TDataLink::active() const {
    const TADOTable* table = dataSet();
    return source_ && source_->enabled() && table && table->active();
}

bool TDataLink::edit() {
    TADOTable* table = dataSet();
    if (!active())
        return false;
    // Edit is called only from Browse. A table already editing returns true without it, and
    // without AutoEdit only a table already editing counts.
    if (source_->autoEdit() && table->state() == DataSetState::Browse)
        table->Edit();
    return table->editing();
}

}  // namespace maaref
