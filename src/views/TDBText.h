// SPDX-License-Identifier: GPL-3.0-or-later
// Shows one field of the current record as a single clipped line (the record's title).
#pragma once

#include "DataLink.h"

#include <QWidget>

namespace maaref {

class TDataSource;

class TDBText : public QWidget, private TDataLink {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit TDBText(QWidget* parent = nullptr);

    TDataSource* dataSource() const { return TDataLink::dataSource(); }
    void setDataSource(TDataSource* source) { TDataLink::setDataSource(source); }
    QString dataField() const { return dataField_; }
    void setDataField(const QString& field);
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void activeChanged() override { reload(); }
    void dataSetChanged() override { reload(); }
    void dataSetScrolled(qint64) override { reload(); }
    void recordChanged(int field) override;
    void reload();

    QString dataField_;
    QString text_;
};

}  // namespace maaref
