// SPDX-License-Identifier: GPL-3.0-or-later
#include "TADOConnection.h"

#include "TADOTable.h"

namespace maaref {

TADOConnection::TADOConnection(QObject* owner) : QObject(owner) {}

TADOConnection::~TADOConnection() {
    // The list is copied first, because setConnection(nullptr) calls detach, which removes the
    // table from tables_ while it is being walked.
    for (TADOTable* table : QList<TADOTable*>(tables_)) table->setConnection(nullptr);
}

void TADOConnection::setConnected(bool on) {
    if (loading_) {
        streamedConnected_ = on;
        return;
    }
    on ? Open() : Close();
}

void TADOConnection::Open() {
    if (!database_)
        database_ = openDatabase(connectionString_);
}

void TADOConnection::Close() {
    // Tables close first, while the database they opened their providers from still exists.
    for (TADOTable* table : QList<TADOTable*>(tables_)) table->Close();
    database_.reset();
}

void TADOConnection::loaded() {
    // loading_ is cleared first, so the Open it may call and any later setConnected act at once.
    loading_ = false;
    if (streamedConnected_)
        Open();
}

void TADOConnection::attach(TADOTable* table) {
    if (!tables_.contains(table))
        tables_.append(table);
}

void TADOConnection::detach(TADOTable* table) {
    tables_.removeAll(table);
}

}  // namespace maaref
