// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerNotices.h"

#include "Exception.h"

#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QTimer>
#include <thread>

namespace maaref {

namespace {

// The longest name a server keeps whole (its NAMEDATALEN less one), in bytes.
constexpr qsizetype kLongestName = 63;
// How often a lost connection is tried again, while the server is away.
constexpr int kRetryMs = 1000;

// Quotes a text as an SQL string literal by doubling each single quote, so O'Neil becomes
// 'O''Neil'; the trigger's arguments, channel and key column, pass through it.
QString sqlText(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace

QString ServerNotices::functionName() {
    return QStringLiteral("maaref_notify_v1");
}

QString ServerNotices::triggerName() {
    return QStringLiteral("maaref_notify");
}

// The name is the schema and table after "maaref "; once its UTF-8 form passes 63 bytes, it is cut
// and a space plus the first 8 hex digits of the SHA-1 of the whole name are appended, so the cut
// part keeps at most 54 bytes.
QString ServerNotices::channel(const QString& schema, const QString& table) {
    const QString whole = QStringLiteral("maaref %1.%2").arg(schema, table);
    if (whole.toUtf8().size() <= kLongestName)
        return whole;
    // Cut at a character, and told from other long names by a hash of the whole.
    const QString mark =
        QLatin1Char(' ') +
        QString::fromLatin1(
            QCryptographicHash::hash(whole.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    QString cut = whole;
    while ((cut + mark).toUtf8().size() > kLongestName) {
        cut.chop(1);
        // Chopping one unit can leave a lone high surrogate at the end; it goes too, so a
        // character is never split in two.
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
    }
    return cut + mark;
}

// The key is read through to_jsonb(row) ->> column, so any key type arrives as text; payloads look
// like "insert 42", "update 42" or "delete 42", which parse() reads back.
QString ServerNotices::createFunction(const QString& quotedSchema) {
    // The trigger's arguments: the channel and the key column. A row whose key changes is told as
    // gone under the old key and added under the new one; TRUNCATE as "all".
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION %1.%2() RETURNS trigger LANGUAGE plpgsql AS $maaref$\n"
               "DECLARE\n"
               "  old_key text;\n"
               "  new_key text;\n"
               "BEGIN\n"
               "  IF TG_OP = 'TRUNCATE' THEN\n"
               "    PERFORM pg_notify(TG_ARGV[0], 'all');\n"
               "    RETURN NULL;\n"
               "  END IF;\n"
               "  IF TG_OP <> 'INSERT' THEN old_key := to_jsonb(OLD) ->> TG_ARGV[1]; END IF;\n"
               "  IF TG_OP <> 'DELETE' THEN new_key := to_jsonb(NEW) ->> TG_ARGV[1]; END IF;\n"
               "  IF TG_OP = 'UPDATE' AND old_key IS DISTINCT FROM new_key THEN\n"
               "    PERFORM pg_notify(TG_ARGV[0], 'delete ' || old_key);\n"
               "    PERFORM pg_notify(TG_ARGV[0], 'insert ' || new_key);\n"
               "  ELSE\n"
               "    PERFORM pg_notify(TG_ARGV[0], lower(TG_OP) || ' ' || coalesce(new_key, old_key));\n"
               "  END IF;\n"
               "  RETURN NULL;\n"
               "END\n"
               "$maaref$")
        .arg(quotedSchema, functionName());
}

// Two triggers, one per row for INSERT, UPDATE and DELETE and one per statement for TRUNCATE, call
// the same function with the same two arguments; OR REPLACE lets a second prepareServer run
// replace them rather than fail.
QString ServerNotices::createTrigger(const QString& quotedSchema, const QString& quotedTable,
                                     const QString& channel, const QString& keyColumn) {
    const QString function = QStringLiteral("%1.%2(%3, %4)")
                                 .arg(quotedSchema, functionName(), sqlText(channel), sqlText(keyColumn));
    QString name = triggerName();
    QString all = triggerName() + QStringLiteral("_all");
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    all.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QStringLiteral(
               "CREATE OR REPLACE TRIGGER \"%1\" AFTER INSERT OR UPDATE OR DELETE ON %2 FOR EACH ROW "
               "EXECUTE FUNCTION %3; "
               "CREATE OR REPLACE TRIGGER \"%4\" AFTER TRUNCATE ON %2 FOR EACH STATEMENT EXECUTE FUNCTION %3")
        .arg(name, quotedTable, function, all);
}

// "update 17" gives Updated with key 17; a key that is not a whole number, as in "update abc", or
// an unknown kind gives nullopt; "all" gives Unknown with key 0.
std::optional<std::pair<RowChange, RowKey>> ServerNotices::parse(const QString& payload) {
    if (payload == u"all")
        return std::pair{RowChange::Unknown, RowKey(0)};
    const QString kind = payload.section(u' ', 0, 0);
    bool ok = false;
    const RowKey key = payload.section(u' ', 1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (kind == u"insert")
        return std::pair{RowChange::Inserted, key};
    if (kind == u"update")
        return std::pair{RowChange::Updated, key};
    if (kind == u"delete")
        return std::pair{RowChange::Deleted, key};
    return std::nullopt;
}

ServerChangeWatcher::ServerChangeWatcher(std::shared_ptr<PgSession> session, QString channel,
                                         RowChangeHandler handler)
    : session_(std::move(session)),
      channel_(std::move(channel)),
      handler_(std::move(handler)),
      context_(std::make_unique<QObject>()),
      retry_(std::make_unique<QTimer>()) {
    // Until watchSocket() or readNotices() starts it, the timer stays idle; context_ owns every
    // connection here, so the lambdas die with the watcher.
    retry_->setInterval(kRetryMs);
    QObject::connect(retry_.get(), &QTimer::timeout, context_.get(), [this] { tryAgain(); });
    // Notices that came with a statement's answer wait in the session, not on the socket.
    session_->setNoticesWaiting([this] {
        // Many calls before the event loop runs schedule only one readNotices(), and it runs later
        // rather than inside the session's own call.
        if (readPending_)
            return;
        readPending_ = true;
        QTimer::singleShot(0, context_.get(), [this] { readNotices(); });
    });
    // The session's count of connections, kept to notice when a statement has connected again in
    // between.
    connection_ = session_->connections();
    watchSocket();
}

ServerChangeWatcher::~ServerChangeWatcher() {
    // The callback is cleared first, so the session never calls into a watcher that is gone.
    session_->setNoticesWaiting({});
    session_->unlisten(channel_);
}

void ServerChangeWatcher::watchSocket() {
    socket_.reset();
    const int fd = session_->socket();
    // With no socket the server is away: the retry timer takes over until tryAgain() reconnects.
    if (fd < 0) {
        retry_->start();
        return;
    }
    socket_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(socket_.get(), &QSocketNotifier::activated, context_.get(), [this] { readNotices(); });
}

void ServerChangeWatcher::readNotices() {
    readPending_ = false;
    std::vector<PgSession::Notice> notices;
    // false means the connection is no longer sound; the notices already taken are still handled
    // below.
    const bool sound = session_->takeNotices(notices);
    const int self = session_->serverProcess();
    const bool reconnected = session_->connections() != connection_;
    // What was read goes on before anything else: the handler may call the session again.
    const QString channel = channel_;
    const RowChangeHandler handler = handler_;
    for (const PgSession::Notice& notice : notices) {
        // Notices from this session's own server process are its own changes and are skipped.
        if (notice.channel != channel || notice.sender == self)
            continue;
        if (const auto change = ServerNotices::parse(notice.payload))
            handler(change->first, change->second);
    }
    if (reconnected) {
        // A statement connected again meanwhile: what was sent in between went untold.
        connection_ = session_->connections();
        watchSocket();
        // Unknown with key 0 tells the reader that anything may have changed.
        handler(RowChange::Unknown, 0);
        return;
    }
    if (!sound) {
        socket_.reset();
        retry_->start();
    }
}

void ServerChangeWatcher::tryAgain() {
    // probe_ steps through 0 (probe running), 1 (server answered) and 2 (probe failed); with none
    // or a failed one, a thread tries a fresh connection, keeping its own shared copies of session
    // and probe so it can end after the watcher does.
    if (!probe_ || *probe_ == 2) {
        probe_ = std::make_shared<std::atomic<int>>(0);
        std::thread([session = session_, probe = probe_] {
            try {
                session->giveBack(session->another());
                *probe = 1;
            } catch (const Exception&) {
                *probe = 2;
            }
        }).detach();
        return;  // the timer comes back
    }
    if (*probe_ == 0)
        return;
    probe_.reset();
    // On failure probe_ is already empty, so the next tick starts a new probe.
    if (!session_->reconnect())
        return;
    retry_->stop();
    connection_ = session_->connections();
    watchSocket();
    handler_(RowChange::Unknown, 0);
}

}  // namespace maaref
