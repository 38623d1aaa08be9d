// SPDX-License-Identifier: GPL-3.0-or-later
#include "PgSession.h"

#include "Exception.h"
#include "ServerLogin.h"

#include <libpq-fe.h>
#include <poll.h>
#include <QCoreApplication>
#include <QUrl>
#include <cstring>
#include <exception>

namespace maaref {

namespace {

// Type oids of the values read as numbers or truth values.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

// Keeps the trimmed text up to its first line break, so "FATAL:  x\nDETAIL: y" gives "FATAL:  x";
// libpq's messages often run over several lines.
QString firstLine(const char* message) {
    QString text = QString::fromUtf8(message).trimmed();
    const qsizetype end = text.indexOf(u'\n');
    if (end >= 0)
        text.truncate(end);
    return text;
}

// "server localhost:5432, database maaref"; a socket folder is named as it is.
QString nameOf(pg_conn* conn, const QString& uri) {
    // Each libpq query is guarded, so a null connection (libpq out of memory) falls through to the
    // URI branch below, as does one whose host or database is not known.
    const char* host = conn ? PQhost(conn) : nullptr;
    const char* port = conn ? PQport(conn) : nullptr;
    const char* db = conn ? PQdb(conn) : nullptr;
    if (!host || !db) {
        // Nothing known yet: the URI without its user information.
        QUrl url(uri);
        // Clearing the user information drops both user name and password from the URI, and
        // RemoveQuery below drops its query parameters as well.
        url.setUserInfo(QString());
        return QCoreApplication::translate("PgSession", "PostgreSQL server %1")
            .arg(url.toString(QUrl::RemoveQuery));
    }
    QString where = QString::fromUtf8(host);
    // The port is added only when libpq reports a non-empty one: host "localhost", port "5432"
    // gives "localhost:5432".
    if (port && *port)
        where += QLatin1Char(':') + QString::fromUtf8(port);
    return QCoreApplication::translate("PgSession", "PostgreSQL server %1, database %2")
        .arg(where, QString::fromUtf8(db));
}

// Wipes a password before its memory is given back.
void wipe(QByteArray& secret) {
    // The bytes are zeroed in place before clear() releases them, so the password does not stay in
    // freed memory; an empty array has nothing to zero.
    if (!secret.isEmpty())
        std::memset(secret.data(), 0, size_t(secret.size()));
    secret.clear();
}

// A lone surrogate has no UTF-8 form: U+FFFD is sent in its place, and the rest of the text stays
// intact.
QString withoutLoneSurrogates(QString text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i;
        else if (QChar::isSurrogate(u))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// The argument arrays for PQexecParams and PQsendQueryParams. `storage` owns each value's UTF-8
// bytes and `values[i]` points into `storage[i]`, so a Parameters must outlive the call that reads
// `values`. A null QVariant becomes a null pointer, which libpq sends as SQL NULL.
struct Parameters {
    std::vector<QByteArray> storage;
    std::vector<const char*> values;
    explicit Parameters(const QVector<QVariant>& parameters) {
        // Reserving first keeps `storage` from reallocating while pointers into it are being
        // taken.
        storage.reserve(size_t(parameters.size()));
        for (const QVariant& p : parameters) {
            if (p.isNull()) {
                storage.emplace_back();
                values.push_back(nullptr);
                continue;
            }
            // All values go as text with no types given, so the server infers each parameter's
            // type from the statement.
            if (p.typeId() == QMetaType::Bool)
                storage.push_back(p.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
            else
                storage.push_back(withoutLoneSurrogates(p.toString()).toUtf8());
            values.push_back(storage.back().constData());
        }
    }
};

// Doubles each double quote and wraps the whole in quotes, making the name one identifier for
// LISTEN/UNLISTEN with its case kept: a"b becomes "a""b".
QByteArray quotedChannel(const QString& channel) {
    QString quoted = channel;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return (QLatin1Char('"') + quoted + QLatin1Char('"')).toUtf8();
}

// Moves the notices libpq has read from `conn` to `into`.
void collectNotices(pg_conn* conn, std::vector<PgSession::Notice>& into) {
    // Takes only what libpq has already read from the socket; it reads nothing new itself. Each
    // notice is copied before PQfreemem releases it.
    while (PGnotify* notice = PQnotifies(conn)) {
        into.push_back(
            {QString::fromUtf8(notice->relname), QString::fromUtf8(notice->extra), notice->be_pid});
        PQfreemem(notice);
    }
}

}  // namespace

// PgResult owns its pg_result: a move leaves the source null, and only the owner calls PQclear.
PgResult::PgResult(pg_result* result) : result_(result) {}
PgResult::PgResult(PgResult&& other) noexcept : result_(other.result_) {
    other.result_ = nullptr;
}
PgResult& PgResult::operator=(PgResult&& other) noexcept {
    // The self-move guard keeps a result from clearing the handle it is about to take.
    if (this != &other) {
        if (result_)
            PQclear(result_);
        result_ = other.result_;
        other.result_ = nullptr;
    }
    return *this;
}
PgResult::~PgResult() {
    if (result_)
        PQclear(result_);
}
// rows() and fields() give 0 on a null result; isNull, text, integer and value do not check, so
// they need a non-null result and indices within range.
int PgResult::rows() const {
    return result_ ? PQntuples(result_) : 0;
}
int PgResult::fields() const {
    return result_ ? PQnfields(result_) : 0;
}
bool PgResult::isNull(int row, int field) const {
    return PQgetisnull(result_, row, field) != 0;
}
QString PgResult::text(int row, int field) const {
    return QString::fromUtf8(PQgetvalue(result_, row, field), PQgetlength(result_, row, field));
}
// Parses the field's text without copying it; text that is not a whole number gives 0.
qint64 PgResult::integer(int row, int field) const {
    return QByteArray::fromRawData(PQgetvalue(result_, row, field), PQgetlength(result_, row, field))
        .toLongLong();
}
QVariant PgResult::value(int row, int field) const {
    if (isNull(row, field))
        return {};
    // The type is chosen by the column's oid. In libpq's text format a boolean reads "t" or "f",
    // so 't' gives true. Types not listed come back as text.
    switch (PQftype(result_, field)) {
        case kInt2:
        case kInt4:
        case kInt8:
            return integer(row, field);
        case kFloat4:
        case kFloat8:
        case kNumeric:
            return text(row, field).toDouble();
        case kBool:
            return *PQgetvalue(result_, row, field) == 't';
        default:
            return text(row, field);
    }
}
qint64 PgResult::affected() const {
    // PQcmdTuples gives the count as text, empty for commands that report none; "3" gives 3 and
    // empty gives 0.
    const char* n = result_ ? PQcmdTuples(result_) : "";
    return n && *n ? QByteArray(n).toLongLong() : 0;
}

PgSession::PgSession(QString uri, bool mayAsk) : uri_(std::move(uri)) {
    connect(mayAsk);
}

// Used by another(): it carries a password already known, and never prompts.
PgSession::PgSession(QString uri, QByteArray password)
    : uri_(std::move(uri)), password_(std::move(password)) {
    connect(false);
}

PgSession::~PgSession() {
    if (conn_)
        PQfinish(conn_);
    // The password is wiped after the connection is closed.
    wipe(password_);
}

// The lock is held only while an idle session is taken; a new connection is made outside it, so
// slow connecting does not block other threads.
std::unique_ptr<PgSession> PgSession::another() const {
    {
        const std::lock_guard<std::mutex> lock(idleLock_);
        if (!idle_.empty()) {
            std::unique_ptr<PgSession> session = std::move(idle_.back());
            idle_.pop_back();
            return session;
        }
    }
    return std::unique_ptr<PgSession>(new PgSession(uri_, password_));
}

void PgSession::giveBack(std::unique_ptr<PgSession> session) const {
    // Only a live connection outside any transaction is kept, and at most two are held; any other
    // is destroyed here, closing its connection.
    if (!session || !session->alive() || PQtransactionStatus(session->conn_) != PQTRANS_IDLE)
        return;
    const std::lock_guard<std::mutex> lock(idleLock_);
    if (idle_.size() < 2)
        idle_.push_back(std::move(session));
}

pg_conn* PgSession::tryConnect() const {
    // The URI is passed as dbname with expand_dbname set to 1, so libpq parses the connection
    // settings from it. connect_timeout "10" is in seconds, and fallback_application_name is used
    // only when no application name is set elsewhere.
    const QByteArray dbname = uri_.toUtf8();
    std::vector<const char*> keys{"dbname", "client_encoding", "fallback_application_name",
                                  "connect_timeout"};
    std::vector<const char*> values{dbname.constData(), "UTF8", "maaref", "10"};
    if (!password_.isEmpty()) {
        keys.push_back("password");
        values.push_back(password_.constData());
    }
    // libpq reads both arrays up to the null entry.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return PQconnectdbParams(keys.data(), values.data(), 1);
}

void PgSession::connect(bool mayAsk) {
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
    pg_conn* conn = tryConnect();
    bool asked = false;
    // Asks only when the connection failed because a password is needed, the session holds none,
    // asking is allowed and a prompt is installed; otherwise the failure is reported as it is.
    if (conn && PQstatus(conn) == CONNECTION_BAD && PQconnectionNeedsPassword(conn) && password_.isEmpty() &&
        mayAsk && ServerLogin::prompt()) {
        const QString server = nameOf(conn, uri_);
        const QString user = QString::fromUtf8(PQuser(conn));
        const std::optional<QString> answer = ServerLogin::prompt()(server, user);
        // An empty or cancelled answer makes no second attempt, so the password cause is reported
        // below.
        if (answer && !answer->isEmpty()) {
            QString typed = *answer;
            password_ = typed.toUtf8();
            // Zeroes the copy of the typed text once its bytes are in password_.
            typed.fill(QChar(0));
            PQfinish(conn);
            conn = tryConnect();
            asked = true;
        }
    }
    // refuseConnection always throws, so conn_ is set only for a working connection.
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        refuseConnection(conn, asked);
    conn_ = conn;
    name_ = nameOf(conn_, uri_);
    // The server's notices ("already exists, skipping") are not the user's business.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    ++connections_;
    // A new connection listens where the old one did.
    for (const QString& channel : std::as_const(channels_))
        PgResult(PQexec(conn_, ("LISTEN " + quotedChannel(channel)).constData()));
}

// The error text and the need for a password are read before PQfinish frees the connection. A
// prompted password is wiped, so the next attempt asks again.
void PgSession::refuseConnection(pg_conn* conn, bool askedForPassword) {
    const QString server = nameOf(conn, uri_);
    const QString detail = conn ? firstLine(PQerrorMessage(conn)) : QStringLiteral("out of memory");
    const bool needsPassword = conn && PQconnectionNeedsPassword(conn);
    if (conn)
        PQfinish(conn);
    if (askedForPassword)
        wipe(password_);
    QString cause;
    const auto has = [&detail](const char* text) {
        return detail.contains(QLatin1String(text), Qt::CaseInsensitive);
    };
    // The order matters: transport errors are matched first, and a missing password comes before
    // the general authentication case so that it gets the hint about where a password is found.
    // For "could not translate host name ..." the cause becomes "the server's host name is not
    // known".
    if (has("Connection refused"))
        cause = QCoreApplication::translate(
            "PgSession", "the server refused the connection: no server is listening there (is it started?)");
    else if (has("No such file or directory") && has("socket"))
        cause = QCoreApplication::translate("PgSession",
                                            "no server is listening on that socket (is it started?)");
    else if (has("could not translate host name"))
        cause = QCoreApplication::translate("PgSession", "the server's host name is not known");
    else if (has("timeout expired"))
        cause = QCoreApplication::translate("PgSession", "the server did not answer in time");
    else if (has("database") && has("does not exist"))
        cause = QCoreApplication::translate("PgSession", "no such database on the server");
    else if (needsPassword)
        cause = QCoreApplication::translate(
            "PgSession",
            "authentication failed: the server asks for a password and none was given "
            "(~/.pgpass, PGPASSWORD or the password dialog)");
    else if (has("password authentication failed") || has("authentication failed") ||
             has("no pg_hba.conf entry") || (has("role") && has("does not exist")))
        cause = askedForPassword ? QCoreApplication::translate(
                                       "PgSession", "authentication failed: wrong user name or password")
                                 : QCoreApplication::translate("PgSession", "authentication failed");
    else if (has("SSL") || has("certificate") || has("TLS") || has("GSSAPI"))
        cause = QCoreApplication::translate("PgSession", "the secure connection (TLS) failed");
    else
        cause = QCoreApplication::translate("PgSession", "cannot connect");
    // The message reads "server: cause (libpq's first line)".
    throw EOleException(QCoreApplication::translate("PgSession", "%1: %2 (%3)")
                            .arg(server, cause, trimProviderMessage(detail)));
}

bool PgSession::alive() const {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        return false;
    // A server that stopped has said so and closed the connection: read what is waiting.
    pollfd fd{PQsocket(conn_), POLLIN, 0};
    if (::poll(&fd, 1, 0) > 0 && !PQconsumeInput(conn_))
        return false;
    return PQstatus(conn_) == CONNECTION_OK;
}

void PgSession::ensureConnected() {
    if (alive())
        return;
    // Reconnects without prompting, using any password the session already holds; a failure throws
    // from connect.
    connect(false);
}

void PgSession::lost(const QString& what, const QString& detail) {
    throw EOleException(
        QCoreApplication::translate(
            "PgSession", "%1: %2: the connection to the server was lost (%3); the next step connects again")
            .arg(name_, what, trimProviderMessage(detail)));
}

QString PgSession::errorCode(const PgResult& result) {
    const char* code = result.handle() ? PQresultErrorField(result.handle(), PG_DIAG_SQLSTATE) : nullptr;
    return code ? QString::fromLatin1(code) : QString();
}

QString PgSession::errorText(const PgResult& result) {
    const char* text =
        result.handle() ? PQresultErrorField(result.handle(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return text ? firstLine(text) : QString();
}

void PgSession::fail(const PgResult& result, const QString& what) {
    // A broken connection is reported as lost, which throws, so the SQLSTATE cases below apply
    // only to a connection that is still up.
    if (!conn_ || PQstatus(conn_) == CONNECTION_BAD)
        lost(what, result.handle() ? firstLine(PQresultErrorMessage(result.handle()))
                                   : firstLine(conn_ ? PQerrorMessage(conn_) : ""));
    const QString code = errorCode(result);
    QString text = errorText(result);
    if (text.isEmpty())
        text = firstLine(PQerrorMessage(conn_));
    // 42501 is the SQLSTATE for a missing privilege and 25006 for writing in a read-only
    // transaction.
    if (code == u"42501")
        throw EOleException(QCoreApplication::translate("PgSession", "%1: %2: the server refuses it: %3")
                                .arg(name_, what, text));
    if (code == u"25006")
        throw EOleException(
            QCoreApplication::translate(
                "PgSession", "%1: %2: the server only reads (a read replica, or read-only transactions)")
                .arg(name_, what));
    throw EOleException(
        QCoreApplication::translate("PgSession", "%1: %2: %3").arg(name_, what, trimProviderMessage(text)));
}

PgResult PgSession::exec(const QString& sql, const QVector<QVariant>& parameters, const QString& what) {
    ensureConnected();
    const Parameters p(parameters);
    // Without parameters, a script of several statements may run (setting a server up).
    PgResult result(parameters.isEmpty() ? PQexec(conn_, sql.toUtf8().constData())
                                         : PQexecParams(conn_, sql.toUtf8().constData(), int(p.values.size()),
                                                        nullptr, p.values.data(), nullptr, nullptr, 0));
    // A null result, which libpq gives when it cannot build one, is treated as a fatal error.
    const ExecStatusType status = result.handle() ? PQresultStatus(result.handle()) : PGRES_FATAL_ERROR;
    // Notices are gathered before any failure throws, so those that came with the answer are still
    // announced.
    keepNotices();
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        fail(result, what);
    return result;
}

bool PgSession::stream(const QString& sql, const QVector<QVariant>& parameters, const QString& what,
                       const std::function<void(const PgResult&)>& row, const std::function<bool()>& stop) {
    ensureConnected();
    const Parameters p(parameters);
    // A failure to send is taken to mean the connection is gone.
    if (!PQsendQueryParams(conn_, sql.toUtf8().constData(), int(p.values.size()), nullptr, p.values.data(),
                           nullptr, nullptr, 0))
        lost(what, firstLine(PQerrorMessage(conn_)));
    // Must come right after the query is sent, before any result is read.
    PQsetSingleRowMode(conn_);
    bool stopped = false;
    std::optional<PgResult> failure;
    for (;;) {
        while (PQisBusy(conn_)) {
            // The cancel request is sent once; its error text is not used, and rows go on arriving
            // until the server acts on it.
            if (!stopped && stop()) {
                stopped = true;
                if (PGcancel* cancel = PQgetCancel(conn_)) {
                    char error[256];
                    PQcancel(cancel, error, sizeof error);
                    PQfreeCancel(cancel);
                }
            }
            // Waits at most 50 ms for data, which is how often `stop` is asked while the server is
            // busy.
            pollfd fd{PQsocket(conn_), POLLIN, 0};
            ::poll(&fd, 1, 50);
            if (!PQconsumeInput(conn_))
                lost(what, firstLine(PQerrorMessage(conn_)));
        }
        // Results are read until libpq returns null; only then can the connection take the next
        // statement.
        PgResult result(PQgetResult(conn_));
        if (!result.handle())
            break;
        switch (PQresultStatus(result.handle())) {
            case PGRES_SINGLE_TUPLE:
                // Once stopped, each later row is still read but dropped.
                if (!stopped) {
                    row(result);
                    stopped = stop();
                    if (stopped)
                        if (PGcancel* cancel = PQgetCancel(conn_)) {
                            char error[256];
                            PQcancel(cancel, error, sizeof error);
                            PQfreeCancel(cancel);
                        }
                }
                break;
            case PGRES_TUPLES_OK:
            case PGRES_COMMAND_OK:
                break;
            default:
                // 57014, the query cancelled by the request above, is expected after a stop and is
                // not an error; of the other errors only the first is kept and thrown once the
                // results are drained.
                if (!(stopped && errorCode(result) == u"57014") && !failure)
                    failure.emplace(std::move(result));
                break;
        }
    }
    keepNotices();
    if (failure)
        fail(*failure, what);
    return !stopped;
}

// A channel already listened on is not sent again; it is recorded only after LISTEN succeeded, so
// a failure leaves it out of the channels that reconnecting restores.
void PgSession::listen(const QString& channel) {
    if (channels_.contains(channel))
        return;
    exec(QStringLiteral("LISTEN ") + QString::fromUtf8(quotedChannel(channel)), {},
         QCoreApplication::translate("PgSession", "cannot listen for changes"));
    channels_ << channel;
}

void PgSession::unlisten(const QString& channel) {
    if (!channels_.removeAll(channel))
        return;
    std::erase_if(notices_, [&channel](const Notice& notice) { return notice.channel == channel; });
    // UNLISTEN is sent only on a live connection outside a transaction, and its result is ignored,
    // so that unlisten never throws.
    if (conn_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE)
        PgResult(PQexec(conn_, ("UNLISTEN " + quotedChannel(channel)).constData()));
}

int PgSession::socket() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK ? PQsocket(conn_) : -1;
}

int PgSession::serverProcess() const {
    return conn_ ? PQbackendPID(conn_) : 0;
}

void PgSession::keepNotices() {
    // With no channel listened on, notices are left in libpq's queue.
    if (channels_.isEmpty() || !conn_)
        return;
    const size_t before = notices_.size();
    collectNotices(conn_, notices_);
    // The hook runs only when new notices arrived, not on every statement.
    if (notices_.size() > before && noticesWaiting_)
        noticesWaiting_();
}

bool PgSession::takeNotices(std::vector<Notice>& notices) {
    // PQconsumeInput reads without blocking. Notices already read are handed over even when the
    // connection turns out to be lost.
    bool sound = conn_ && PQstatus(conn_) == CONNECTION_OK;
    if (sound)
        sound = PQconsumeInput(conn_) != 0 && PQstatus(conn_) == CONNECTION_OK;
    if (conn_)
        collectNotices(conn_, notices_);
    notices.insert(notices.end(), std::make_move_iterator(notices_.begin()),
                   std::make_move_iterator(notices_.end()));
    notices_.clear();
    return sound;
}

bool PgSession::reconnect() {
    if (alive())
        return true;
    // A failed connect's exception becomes false, leaving the session without a live connection
    // until a later attempt.
    try {
        connect(false);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

PgResult PgSession::execInTransaction(const QString& sql, const QVector<QVariant>& parameters,
                                      const QString& what, const std::function<QByteArray()>& data) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        lost(what,
             QCoreApplication::translate("PgSession", "the connection closed before the work was done"));
    const Parameters p(parameters);
    PgResult result(parameters.isEmpty() ? PQexec(conn_, sql.toUtf8().constData())
                                         : PQexecParams(conn_, sql.toUtf8().constData(), int(p.values.size()),
                                                        nullptr, p.values.data(), nullptr, nullptr, 0));
    ExecStatusType status = result.handle() ? PQresultStatus(result.handle()) : PGRES_FATAL_ERROR;
    // The COPY state is entered only for a COPY ... FROM STDIN statement.
    if (status == PGRES_COPY_IN) {
        std::exception_ptr abandoned;
        bool sent = true;
        try {
            for (;;) {
                const QByteArray piece = data ? data() : QByteArray();
                if (piece.isEmpty())
                    break;
                if (PQputCopyData(conn_, piece.constData(), int(piece.size())) != 1) {
                    sent = false;
                    break;
                }
            }
        } catch (...) {
            abandoned = std::current_exception();
        }
        // A non-null message makes the server fail the COPY, so nothing sent is kept; a piece that
        // could not be sent is reported as a lost connection.
        if (PQputCopyEnd(conn_, abandoned ? "abandoned by the program" : nullptr) != 1 || !sent)
            lost(what, firstLine(PQerrorMessage(conn_)));
        // The COPY's own result, then nothing.
        result = PgResult(PQgetResult(conn_));
        // Drains the remaining results until libpq returns null, so the connection can take the
        // transaction's next statement.
        for (PgResult rest(PQgetResult(conn_)); rest.handle(); rest = PgResult(PQgetResult(conn_))) {
        }
        if (abandoned)
            std::rethrow_exception(abandoned);
        // The status now comes from the COPY's own result, which is then checked like any other
        // statement's.
        status = result.handle() ? PQresultStatus(result.handle()) : PGRES_FATAL_ERROR;
    }
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        fail(result, what);
    return result;
}

}  // namespace maaref
