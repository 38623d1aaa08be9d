// SPDX-License-Identifier: GPL-3.0-or-later
// Connects a table to the views bound to it and passes the table's notices on to them.
#pragma once

#include <QList>
#include <QObject>

namespace maaref {

class TADOTable;
class TDataLink;

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* owner = nullptr);
    ~TDataSource() override;

    TADOTable* dataSet() const { return dataSet_; }
    void setDataSet(TADOTable* table);
    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool on) { autoEdit_ = on; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    // Called by the table.
    void notifyActiveChanged();
    void notifyDataSetChanged();
    void notifyScrolled(qint64 distance);
    void notifyRecordChanged(int field);
    void notifyEditingChanged();
    void requestUpdateData();

private:
    friend class TDataLink;
    void addLink(TDataLink* link);
    void removeLink(TDataLink* link);
    template <typename Call>
    void forEachLink(Call call);

    TADOTable* dataSet_ = nullptr;
    QList<TDataLink*> links_;
    bool autoEdit_ = true;
    bool enabled_ = true;
};

}  // namespace maaref
