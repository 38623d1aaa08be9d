// A text box bound to one field of the current record (question, answer or sources).
#pragma once

#include "DataLink.h"

#include <QPlainTextEdit>

namespace maaref {

class TDataSource;

class TDBMemo : public QPlainTextEdit, private TDataLink {
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit TDBMemo(QWidget* parent = nullptr);

    TDataSource* dataSource() const { return TDataLink::dataSource(); }
    void setDataSource(TDataSource* source) { TDataLink::setDataSource(source); }
    QString dataField() const { return dataField_; }
    void setDataField(const QString& field);

private:
    void activeChanged() override { reload(); }
    void dataSetChanged() override { reload(); }
    void dataSetScrolled(qint64) override { reload(); }
    void recordChanged(int field) override;
    void reload();

    QString dataField_;
};

}  // namespace maaref
