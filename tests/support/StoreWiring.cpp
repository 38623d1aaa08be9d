// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreWiring.h"

#include "Exception.h"
#include "SqliteFixture.h"

namespace fixture {

StoreWiring::StoreWiring() {
    connection.setObjectName(QStringLiteral("ADOConnection1"));
    table.setObjectName(QStringLiteral("ADOTable1"));
    connection.setConnectionString(kConnectionString);
    connection.setConnected(true);
    table.setTableName(QStringLiteral("Table1"));
    table.setActive(true);
    table.setConnection(&connection);
    source.setDataSet(&table);
}

void StoreWiring::open() {
    connection.loaded();
    table.loaded();
}

// Each step has its own try, so a failing connection still lets the table attempt to open and add
// its own message.
void StoreWiring::openNotingErrors() {
    try {
        connection.loaded();
    } catch (const maaref::Exception& e) {
        openErrors << e.message();
    }
    try {
        table.loaded();
    } catch (const maaref::Exception& e) {
        openErrors << e.message();
    }
}

// An unknown name gives whatever fieldIndex returns, which text() passes on to fieldText as it is.
int StoreWiring::field(const char* name) const {
    return table.fieldIndex(QString::fromLatin1(name));
}

QString StoreWiring::text(const char* name) {
    return table.fieldText(field(name));
}

}  // namespace fixture
