// The list of record titles, bound to the store.
#pragma once

#include "DataLink.h"

#include <QTableView>

namespace maaref {

class TDataSource;

class TDBGrid : public QTableView, private TDataLink {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    TDataSource* dataSource() const { return TDataLink::dataSource(); }
    void setDataSource(TDataSource* source) { TDataLink::setDataSource(source); }
};

}  // namespace maaref
