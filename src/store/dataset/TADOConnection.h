// SPDX-License-Identifier: GPL-3.0-or-later
// The connection to the database file named by its connection string.
#pragma once

#include "Provider.h"

#include <QObject>
#include <memory>

namespace maaref {

class TADOTable;

class TADOConnection : public QObject {
    Q_OBJECT
public:
    explicit TADOConnection(QObject* owner = nullptr);
    ~TADOConnection() override;

    QString connectionString() const { return connectionString_; }
    void setConnectionString(const QString& text) { connectionString_ = text; }
    QString provider() const { return provider_; }
    void setProvider(const QString& name) { provider_ = name; }
    int mode() const { return mode_; }
    void setMode(int mode) { mode_ = mode; }
    bool loginPrompt() const { return loginPrompt_; }
    void setLoginPrompt(bool on) { loginPrompt_ = on; }

    bool connected() const { return database_ != nullptr; }
    // While the window is being loaded this only records the wish; loaded() acts on it.
    void setConnected(bool on);
    void Open();
    void Close();
    // Ends loading: connects when Connected was set while loading. Throws on failure.
    void loaded();

    DatabaseConnection* database() const { return database_.get(); }

private:
    friend class TADOTable;
    void attach(TADOTable* table);
    void detach(TADOTable* table);

    QString connectionString_;
    QString provider_;
    int mode_ = 0;
    bool loginPrompt_ = true;
    bool loading_ = true;
    bool streamedConnected_ = false;
    std::unique_ptr<DatabaseConnection> database_;
    QList<TADOTable*> tables_;
};

}  // namespace maaref
