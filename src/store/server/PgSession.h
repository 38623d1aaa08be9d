// SPDX-License-Identifier: GPL-3.0-or-later
// One connection to a PostgreSQL server through libpq: the login (libpq's own ways to find a
// password, then the prompt), statements with parameters only, the errors in the user's words,
// and a new connection when the old one was lost.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct pg_conn;
struct pg_result;

namespace maaref {

// A statement's result; rows and fields count from 0.
class PgResult {
public:
    explicit PgResult(pg_result* result = nullptr);
    PgResult(PgResult&& other) noexcept;
    PgResult& operator=(PgResult&& other) noexcept;
    ~PgResult();

    int rows() const;
    int fields() const;
    bool isNull(int row, int field) const;
    QString text(int row, int field) const;
    qint64 integer(int row, int field) const;
    // The value as the program holds a field: null, a number for the numeric types, a truth value,
    // text for everything else.
    QVariant value(int row, int field) const;
    // Rows changed by an UPDATE, INSERT or DELETE.
    qint64 affected() const;
    pg_result* handle() const { return result_; }

private:
    pg_result* result_;
};

class PgSession {
public:
    // Connects to the server `uri` names. Asks the installed prompt for a password only when the
    // server wants one, libpq found none and `mayAsk`. Throws EOleException naming the server and
    // the cause (refused, no such database, authentication, TLS, ...), never the password.
    PgSession(QString uri, bool mayAsk);
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    // Another connection with the same login, for work on another thread: one given back before
    // when there is one, else a new one. Safe to call from any thread.
    std::unique_ptr<PgSession> another() const;
    // Keeps a connection from another() for the next one, when it is still sound.
    void giveBack(std::unique_ptr<PgSession> session) const;

    // The server and database, as messages name them.
    const QString& name() const { return name_; }
    const QString& uri() const { return uri_; }

    // Runs one statement with `parameters` ($1, $2 ...). `what` says what failed ("cannot save the
    // record"). A lost connection is told as such; the next statement connects again first.
    PgResult exec(const QString& sql, const QVector<QVariant>& parameters, const QString& what);
    // Runs a query and hands its rows over one at a time (`row` gets a one-row result). While the
    // server works, `stop` is asked now and then; once it says yes, the server is told to cancel
    // the query and the rows still on their way are dropped. Returns false when it was stopped.
    bool stream(const QString& sql, const QVector<QVariant>& parameters, const QString& what,
                const std::function<void(const PgResult&)>& row, const std::function<bool()>& stop);

    // Throws the error of a failed result in the user's words.
    [[noreturn]] void fail(const PgResult& result, const QString& what);
    // The SQLSTATE code of a failed result ("42501": no right), empty when none.
    static QString errorCode(const PgResult& result);
    // The server's message of a failed result, its first line.
    static QString errorText(const PgResult& result);

    // ---- notices other sessions send (LISTEN / NOTIFY), on this session's own connection
    struct Notice {
        QString channel;
        QString payload;
        int sender = 0;  // the server process that sent it
    };
    // Listens on `channel` from now on, and again on every new connection. Throws EOleException.
    void listen(const QString& channel);
    // Stops listening on `channel`; its notices not taken yet are dropped. Throws nothing.
    void unlisten(const QString& channel);
    // The socket to watch for notices; -1 while there is no connection.
    int socket() const;
    // Counts the connections made; a new one missed what was sent while there was none.
    quint64 connections() const { return connections_; }
    // The server process of the connection (the sender of the notices of our own changes).
    int serverProcess() const;
    // Reads what the server has sent, without waiting, and appends the notices that came (those
    // that came with the answers to statements too). False when the connection is lost.
    bool takeNotices(std::vector<Notice>& notices);
    // Called when a statement's answer brought notices with it, which then wait for takeNotices;
    // the socket shows nothing more for them.
    void setNoticesWaiting(std::function<void()> hook) { noticesWaiting_ = std::move(hook); }
    // Connects again when the connection was lost; false while the server cannot be reached.
    bool reconnect();
    // Runs one statement of a transaction on this very connection: unlike exec(), it never connects
    // again, since a new connection would go on outside the transaction (a lost connection throws,
    // the transaction gone with it). For a COPY ... FROM STDIN, `data` is asked for the rows' text a
    // piece at a time until it gives an empty piece; when it throws, the COPY is abandoned (so is
    // the transaction) and its exception passed on.
    PgResult execInTransaction(const QString& sql, const QVector<QVariant>& parameters, const QString& what,
                               const std::function<QByteArray()>& data = {});

private:
    PgSession(QString uri, QByteArray password);
    void connect(bool mayAsk);
    pg_conn* tryConnect() const;
    [[noreturn]] void refuseConnection(pg_conn* conn, bool askedForPassword);
    // False once the connection is known to be lost (the server said so, or closed it).
    bool alive() const;
    void ensureConnected();
    [[noreturn]] void lost(const QString& what, const QString& detail);

    QString uri_;
    QByteArray password_;  // only what the prompt gave; wiped when the session ends
    pg_conn* conn_ = nullptr;
    QString name_;
    mutable std::mutex idleLock_;
    mutable std::vector<std::unique_ptr<PgSession>> idle_;
    void keepNotices();
    QStringList channels_;
    quint64 connections_ = 0;
    std::vector<Notice> notices_;
    std::function<void()> noticesWaiting_;
};

}  // namespace maaref
