// SPDX-License-Identifier: GPL-3.0-or-later
// The question store wired as the window wires it: the connection on oloom.mdb of the current
// folder, the table Table1, and a data source on the table. Nothing is opened until the loaded
// pass (open() or openNotingErrors()); links and views attach to `source` before it.
#pragma once

#include "TADOConnection.h"
#include "TADOTable.h"
#include "TDataSource.h"

#include <QString>
#include <QStringList>

namespace fixture {

struct StoreWiring {
    maaref::TADOConnection connection;
    maaref::TADOTable table;
    maaref::TDataSource source;
    // What the steps of openNotingErrors() threw, in order.
    QStringList openErrors;

    StoreWiring();
    StoreWiring(const StoreWiring&) = delete;
    StoreWiring& operator=(const StoreWiring&) = delete;

    // The loaded pass: the connection opens, then the table; the first failure is thrown.
    void open();
    // The loaded pass going on past a failure, as the window's start-up does: each step runs, and
    // the text of what one threw goes to openErrors.
    void openNotingErrors();

    int field(const char* name) const;
    QString text(const char* name);
    QString title() { return text("kholase"); }
};

}  // namespace fixture
