// SPDX-License-Identifier: GPL-3.0-or-later
// Copying onto a PostgreSQL server: the table made when missing, the rows sent with COPY, all in
// one transaction on one connection; then the table set up for searches as --prepare-server does.
#include "CopyDestination.h"
#include "Exception.h"
#include "PgSession.h"
#include "QuestionFields.h"
#include "ServerConnection.h"

namespace maaref {

namespace {

const char* const kFieldNames[] = {"kholase", "porsesh", "pasokh", "pavaraghi"};

// A value in COPY's text form: \N for none, the characters COPY gives a meaning escaped.
void appendCopyText(QByteArray& line, const QVariant& value) {
    if (value.isNull()) {
        line.append("\\N");
        return;
    }
    const QByteArray text = value.toString().toUtf8();
    for (const char c : text) {
        switch (c) {
            case '\\':
                line.append("\\\\");
                break;
            case '\n':
                line.append("\\n");
                break;
            case '\r':
                line.append("\\r");
                break;
            case '\t':
                line.append("\\t");
                break;
            default:
                line.append(c);
        }
    }
}

class ServerDestination : public CopyDestination {
public:
    explicit ServerDestination(QString uri) : uri_(std::move(uri)) {}

    qint64 write(RecordFeed& feed, bool replace) override {
        // On the command line nobody can be asked for a password: libpq's own ways only.
        PgSession session(uri_, false);
        const QString what = QStringLiteral("cannot copy the records into Table1");
        session.execInTransaction(QStringLiteral("BEGIN"), {}, what);
        const PgResult found =
            session.execInTransaction(QStringLiteral("SELECT to_regclass('\"Table1\"')"), {}, what);
        if (found.isNull(0, 0)) {
            session.execInTransaction(
                QStringLiteral("CREATE TABLE \"Table1\" (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
                               "kholase text, porsesh text, pasokh text, pavaraghi text)"),
                {}, QStringLiteral("cannot make the table Table1"));
        } else {
            // Nobody adds rows between the look and the copy; readers go on reading.
            session.execInTransaction(QStringLiteral("LOCK TABLE \"Table1\" IN SHARE ROW EXCLUSIVE MODE"), {},
                                      what);
            const PgResult columns = session.execInTransaction(
                QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = '\"Table1\"'::regclass "
                               "AND attnum > 0 AND NOT attisdropped"),
                {}, what);
            QStringList names;
            for (int r = 0; r < columns.rows(); ++r) names << columns.text(r, 0);
            requireQuestionFields(names, session.name(), QStringLiteral("Table1"));
            const PgResult count =
                session.execInTransaction(QStringLiteral("SELECT count(*) FROM \"Table1\""), {}, what);
            const qint64 records = count.integer(0, 0);
            if (records > 0 && !replace)
                throw EOleException(holdsRecordsMessage(session.name(), QStringLiteral("Table1"), records));
            if (records > 0)
                session.execInTransaction(QStringLiteral("DELETE FROM \"Table1\""), {},
                                          QStringLiteral("cannot delete the records of Table1"));
        }
        qint64 written = 0;
        bool done = false;
        const QString server = session.name();
        session.execInTransaction(
            QStringLiteral("COPY \"Table1\" (kholase, porsesh, pasokh, pavaraghi) FROM STDIN"), {}, what,
            [&]() -> QByteArray {
                QByteArray piece;
                QuestionRecord record;
                while (!done && piece.size() < (1 << 18)) {
                    if (!feed.next(record)) {
                        done = true;
                        break;
                    }
                    ++written;
                    for (size_t f = 0; f < record.size(); ++f) {
                        if (!record[f].isNull() && record[f].toString().contains(QChar(0)))
                            throw EOleException(
                                QStringLiteral("%1: record %2 cannot be copied: the text of %3 holds a NUL "
                                               "character, which the server cannot store; nothing was copied")
                                    .arg(server, QString::number(written), QLatin1String(kFieldNames[f])));
                        if (f > 0)
                            piece.append('\t');
                        appendCopyText(piece, record[f]);
                    }
                    piece.append('\n');
                }
                return piece;
            });
        session.execInTransaction(QStringLiteral("COMMIT"), {},
                                  QStringLiteral("cannot keep the copied records"));
        return written;
    }

    QStringList finish() override {
        QStringList report;
        try {
            prepareServer(uri_, QStringLiteral("Table1"), report);
        } catch (const Exception& error) {
            report << QStringLiteral("the table was not set up for searches: %1").arg(error.message());
        }
        return report;
    }

private:
    QString uri_;
};

}  // namespace

std::unique_ptr<CopyDestination> serverDestination(const QString& uri) {
    return std::make_unique<ServerDestination>(uri);
}

}  // namespace maaref
