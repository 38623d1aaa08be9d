// SPDX-License-Identifier: GPL-3.0-or-later
// Copying onto a PostgreSQL server: the table made when missing, the rows sent with COPY, all in
// one transaction on one connection; then the table set up for searches as --prepare-server does.
#include "CopyDestination.h"
#include "Exception.h"
#include "PgSession.h"
#include "QuestionFields.h"
#include "ServerConnection.h"

#include <QCoreApplication>

namespace maaref {

namespace {

// A value in COPY's text form: \N for none, the characters COPY gives a meaning escaped.
void appendCopyText(QByteArray& line, const QVariant& value) {
    // COPY's text form reads \N as NULL, so a null value becomes those two characters, while an
    // empty string leaves nothing between the tabs and stays an empty text.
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

// Fills the question table of a PostgreSQL server from a feed in write, then sets it up for
// searches in finish. report_ collects the lines write produces, so finish is meant to follow
// write.
class ServerDestination : public CopyDestination {
public:
    explicit ServerDestination(QString uri) : uri_(std::move(uri)) {}

    qint64 write(RecordFeed& feed, bool replace) override {
        // On the command line nobody can be asked for a password: libpq's own ways only.
        PgSession session(uri_, false);
        const QString what = QCoreApplication::translate("CopyToServer", "cannot copy the records into %1")
                                 .arg(QStringLiteral("Table1"));
        // Everything up to COMMIT runs in this one transaction, so a failure at any step,
        // including an error thrown in the middle of the COPY, leaves nothing changed on the
        // server.
        session.execInTransaction(QStringLiteral("BEGIN"), {}, what);
        // The table as the provider finds it: "Table1", else table1.
        const PgResult found = session.execInTransaction(
            QStringLiteral("SELECT coalesce(to_regclass('\"Table1\"'), to_regclass('table1'))::text"), {},
            what);
        // to_regclass gives null for a missing name, and its text form is already quoted as
        // needed, so table goes into the later statements as it is.
        const QString table = found.isNull(0, 0) ? QStringLiteral("\"Table1\"") : found.text(0, 0);
        if (found.isNull(0, 0)) {
            // A server source's other columns come along, of their own types.
            QString others;
            // Only a server source's definition is used, as "name type" entries. An entry for a
            // column named id is skipped, since the new table makes its own id as an identity key.
            if (feed.kind() == DatabaseKind::Server)
                for (const QString& column : feed.definition())
                    if (!column.startsWith(QLatin1String("\"id\" ")))
                        others += QStringLiteral(", ") + column;
            session.execInTransaction(
                QStringLiteral("CREATE TABLE \"Table1\" (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
                               "kholase text, porsesh text, pasokh text, pavaraghi text%1)")
                    .arg(others),
                {},
                QCoreApplication::translate("CopyToServer", "cannot make the table %1")
                    .arg(QStringLiteral("Table1")));
        } else {
            // Nobody adds rows between the look and the copy; readers go on reading.
            session.execInTransaction(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table),
                                      {}, what);
        }
        // Gives one row per live column in table order: column 1 tells an identity column, column
        // 2 a generated one. Single quotes in table are doubled so that it can sit inside the
        // regclass literal.
        const PgResult columns = session.execInTransaction(
            QStringLiteral("SELECT attname, attidentity <> '', attgenerated <> '' FROM pg_attribute WHERE "
                           "attrelid = '%1'::regclass AND attnum > 0 AND NOT attisdropped ORDER BY attnum")
                .arg(QString(table).replace(u'\'', QStringLiteral("''"))),
            {}, what);
        QStringList names;
        for (int r = 0; r < columns.rows(); ++r) names << columns.text(r, 0);
        requireQuestionFields(names, session.name(), table);
        // A column is copied only when the lambda gives no reason, so identity and generated
        // columns are named in the report instead. c indexes names, which follow the order of
        // columns' rows.
        const OtherColumns others =
            matchOtherColumns(feed, DatabaseKind::Server, names, [&columns](int c) -> QString {
                if (columns.text(c, 1) == u"t")
                    return QCoreApplication::translate("CopyDestination", "numbered by the destination");
                if (columns.text(c, 2) == u"t")
                    return QCoreApplication::translate("CopyDestination", "computed by the destination");
                return {};
            });
        report_ << others.report;
        // A table made just now is empty, so it is not counted. With records and no replace the
        // copy stops before any row is sent. With replace the DELETE shares the transaction, so
        // the old rows come back if a later step fails.
        if (!found.isNull(0, 0)) {
            const PgResult count =
                session.execInTransaction(QStringLiteral("SELECT count(*) FROM %1").arg(table), {}, what);
            const qint64 records = count.integer(0, 0);
            if (records > 0 && !replace)
                throw EOleException(holdsRecordsMessage(session.name(), QStringLiteral("Table1"), records));
            if (records > 0)
                session.execInTransaction(
                    QStringLiteral("DELETE FROM %1").arg(table), {},
                    QCoreApplication::translate("CopyToServer", "cannot delete the records of %1")
                        .arg(QStringLiteral("Table1")));
        }
        // This list fixes the field order of each COPY line below: the four question fields, then
        // the copied other columns in the order of others.at.
        QString copyColumns = QStringLiteral("kholase, porsesh, pasokh, pavaraghi");
        for (const int c : others.at)
            if (c >= 0)
                copyColumns += QStringLiteral(", \"%1\"")
                                   .arg(QString(names.at(c)).replace(u'"', QStringLiteral("\"\"")));
        qint64 written = 0;
        bool done = false;
        const QString server = session.name();
        session.execInTransaction(
            QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, copyColumns), {}, what, [&]() -> QByteArray {
                QByteArray piece;
                QuestionRecord record;
                while (!done && piece.size() < (1 << 18)) {
                    if (!feed.next(record)) {
                        done = true;
                        break;
                    }
                    // written is raised before the fields are checked, so a refused record is
                    // numbered from 1 in the message.
                    ++written;
                    for (size_t f = 0; f < record.size(); ++f) {
                        // PostgreSQL text cannot hold a NUL character. The error is thrown before
                        // COMMIT is reached.
                        if (!record[f].isNull() && record[f].toString().contains(QChar(0)))
                            throw EOleException(QCoreApplication::translate(
                                                    "CopyToServer",
                                                    "%1: record %2 cannot be copied: the text of %3 holds "
                                                    "a NUL character, which the server cannot store; "
                                                    "nothing was copied")
                                                    .arg(server, QString::number(written),
                                                         questionFields().at(qsizetype(f))));
                        if (f > 0)
                            piece.append('\t');
                        appendCopyText(piece, record[f]);
                    }
                    // The other values follow copyColumns' order and skip the unmatched columns
                    // (-1), so each line has as many fields as the column list.
                    for (qsizetype o = 0; o < others.at.size(); ++o)
                        if (others.at.at(o) >= 0) {
                            piece.append('\t');
                            appendCopyText(piece, feed.others().at(o));
                        }
                    piece.append('\n');
                }
                return piece;
            });
        // Only here do the deletion and the copied rows become visible to other sessions.
        session.execInTransaction(
            QStringLiteral("COMMIT"), {},
            QCoreApplication::translate("CopyToServer", "cannot keep the copied records"));
        return written;
    }

    // A failed search setup becomes one more report line rather than an error, because the records
    // are already committed by then.
    QStringList finish() override {
        QStringList report = report_;
        try {
            prepareServer(uri_, QStringLiteral("Table1"), report);
        } catch (const Exception& error) {
            report << QCoreApplication::translate("CopyToServer", "the table was not set up for searches: %1")
                          .arg(error.message());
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
