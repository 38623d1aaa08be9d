// SPDX-License-Identifier: GPL-3.0-or-later
// The interface through which a bound view follows the store's notices.
#pragma once

#include <QtGlobal>

namespace maaref {

class TADOTable;
class TDataSource;

// A view binds itself to a data source with a link and receives the store's notices as calls
// on it. The calls run synchronously on the UI thread, so an error a view raises while handing
// over its text travels back to the store operation that asked for it.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    void setDataSource(TDataSource* source);
    TDataSource* dataSource() const { return source_; }
    TADOTable* dataSet() const;
    // True when bound to an open table.
    bool active() const;
    // The edit request: puts a browsing table into editing (or inserting on an empty set) when
    // the data source's AutoEdit allows it. Returns true when the table is editing or inserting.
    bool edit();

    // Notices. A field index of -1 means every field.
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}
    virtual void dataSetScrolled(qint64 distance) { Q_UNUSED(distance); }
    virtual void recordChanged(int field) { Q_UNUSED(field); }
    virtual void editingChanged() {}
    // The hand-over request: write text typed but not yet given to the record.
    virtual void updateData() {}

private:
    TDataSource* source_ = nullptr;
};

}  // namespace maaref
