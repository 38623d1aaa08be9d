// SPDX-License-Identifier: GPL-3.0-or-later
// Changes others save, told as they are made: a trigger on the table has the server send a notice
// on the table's channel for each row inserted, updated or deleted ("update 42"), and a watcher on
// the reader's own connection hears them without ever making the window wait.
#pragma once

#include "PgSession.h"
#include "Provider.h"

#include <QString>
#include <atomic>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace maaref {

class ServerNotices {
public:
    // The function the trigger calls and the trigger's name; a new form of the notices comes with
    // a new function name.
    static QString functionName();
    static QString triggerName();
    // The channel a table's notices go to: its schema and name, cut and marked with a hash when
    // longer than a server's name may be (63 bytes).
    static QString channel(const QString& schema, const QString& table);
    // CREATE OR REPLACE FUNCTION <schema>.<functionName>() RETURNS trigger ..., in SQL.
    static QString createFunction(const QString& quotedSchema);
    // The trigger on `quotedTable` that sends a notice on `channel` naming the row by `keyColumn`.
    static QString createTrigger(const QString& quotedSchema, const QString& quotedTable,
                                 const QString& channel, const QString& keyColumn);
    // A notice's text read back: the kind of change and the key; nullopt for anything else.
    static std::optional<std::pair<RowChange, RowKey>> parse(const QString& payload);
};

// Listens on a channel of `session`'s connection and hands each change to `handler` from the
// event loop of the thread it was made on. Our own changes (sent by the session's own server
// process) are not handed on. When the connection is lost it tries, now and then and on a thread of
// its own (a server that does not answer would hold the window for the connection's timeout),
// whether the server answers again; once it does, the session connects again and an Unknown
// change is handed on, for what was missed.
class ServerChangeWatcher {
public:
    ServerChangeWatcher(std::shared_ptr<PgSession> session, QString channel, RowChangeHandler handler);
    ~ServerChangeWatcher();
    ServerChangeWatcher(const ServerChangeWatcher&) = delete;
    ServerChangeWatcher& operator=(const ServerChangeWatcher&) = delete;

private:
    void watchSocket();
    void readNotices();
    void tryAgain();

    std::shared_ptr<PgSession> session_;
    QString channel_;
    RowChangeHandler handler_;
    std::unique_ptr<QObject> context_;  // what the deferred reads and the timer belong to
    std::unique_ptr<QSocketNotifier> socket_;
    std::unique_ptr<QTimer> retry_;
    quint64 connection_ = 0;  // the connection being watched
    bool readPending_ = false;
    // The try on another thread: 0 while it runs, 1 when the server answered, 2 when it did not.
    std::shared_ptr<std::atomic<int>> probe_;
};

}  // namespace maaref
