// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the bundled sample question database from its plain-text source (see questions.txt).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kFieldCount = 4;
// Field markers in the order of the columns kholase, porsesh, pasokh, pavaraghi.
const std::array<QString, kFieldCount> kMarkers = {u"عنوان:"_qs, u"پرسش:"_qs, u"پاسخ:"_qs, u"منابع:"_qs};
// English names for messages, in the same order as kMarkers.
const std::array<const char*, kFieldCount> kFieldNames = {"title", "question", "answer", "sources"};
constexpr qsizetype kTitleMax = 255;  // the declared size of kholase

// markerLine 0 means the marker was not seen, since lines count from 1; lines collects each
// field's raw lines until finish joins them into text.
struct Record {
    qsizetype line = 0;  // where the record starts, for error messages
    std::array<qsizetype, kFieldCount> markerLine{};
    std::array<QStringList, kFieldCount> lines;
    std::array<QString, kFieldCount> text;
};

// A fault in the source file, tied to a line (0: the file as a whole).
struct SourceError {
    qsizetype line;
    QString message;
};

bool isBlank(const QString& line) {
    return line.trimmed().isEmpty();
}

// Only spaces and tabs are cut, so a marker followed by blanks still matches, but an indented one
// does not.
QString withoutTrailingSpace(QString line) {
    while (!line.isEmpty() && (line.back() == u' ' || line.back() == u'\t')) line.chop(1);
    return line;
}

// Drops the blank lines around a field and joins the rest with CR LF, as the old database stored them.
QString fieldText(QStringList lines) {
    while (!lines.isEmpty() && isBlank(lines.front())) lines.removeFirst();
    while (!lines.isEmpty() && isBlank(lines.back())) lines.removeLast();
    // Blank lines inside the field stay. Example: "", "a", "", "b", " " give a CR LF CR LF b.
    return lines.join(u"\r\n"_qs);
}

// Each of the four markers must appear. The title, question and answer must not be empty, while
// the sources may be. The title must be one line of at most 255 UTF-16 units. Errors name the
// record's first line or the marker's line.
void finish(Record& r) {
    for (int f = 0; f < kFieldCount; ++f) {
        if (r.markerLine[f] == 0)
            throw SourceError{
                r.line, QStringLiteral("the record has no %1 field (%2)").arg(kFieldNames[f], kMarkers[f])};
        r.text[f] = fieldText(r.lines[f]);
    }
    for (int f = 0; f < kFieldCount - 1; ++f) {
        if (r.text[f].isEmpty())
            throw SourceError{r.markerLine[f], QStringLiteral("the %1 is empty").arg(kFieldNames[f])};
    }
    // Lines are joined with CR LF, so a title of several lines contains a line feed here.
    if (r.text[0].contains(u'\n'))
        throw SourceError{r.markerLine[0], QStringLiteral("the title must be a single line")};
    if (r.text[0].size() > kTitleMax)
        throw SourceError{
            r.markerLine[0],
            QStringLiteral("the title has %1 characters, more than %2").arg(r.text[0].size()).arg(kTitleMax)};
}

// Splits on LF, drops the one empty piece a final newline leaves and a UTF-8 byte order mark.
// Leading lines that start with # or are blank form a header and are skipped; after that, # has no
// meaning. A marker line opens a record if none is open and selects its field; "---" closes the
// record.
QList<Record> parse(const QByteArray& bytes) {
    QList<QByteArray> rawLines = bytes.split('\n');
    if (!rawLines.isEmpty() && rawLines.back().isEmpty())
        rawLines.removeLast();  // the final newline ends the last line rather than starting one
    if (!rawLines.isEmpty() && rawLines.front().startsWith("\xEF\xBB\xBF"))
        rawLines.front().remove(0, 3);

    QList<Record> records;
    std::unique_ptr<Record> current;
    int field = -1;
    bool inHeader = true;
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        const qsizetype n = i + 1;
        QByteArray raw = rawLines.at(i);
        if (raw.endsWith('\r'))
            raw.chop(1);
        // A new decoder for each line, so an error is tied to that line and no partial character
        // carries over.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder(raw);
        if (decoder.hasError())
            throw SourceError{n, QStringLiteral("the line is not valid UTF-8")};

        if (inHeader) {
            if (line.startsWith(u'#') || isBlank(line))
                continue;
            inHeader = false;
        }
        const QString bare = withoutTrailingSpace(line);
        if (bare == u"---"_qs) {
            if (current) {
                finish(*current);
                records.append(std::move(*current));
                current.reset();
            }
            // After ---, text that is not blank is an error until the next marker.
            field = -1;
            continue;
        }
        const auto marker = std::find(kMarkers.begin(), kMarkers.end(), bare);
        if (marker != kMarkers.end()) {
            if (!current) {
                current = std::make_unique<Record>();
                current->line = n;
            }
            field = int(marker - kMarkers.begin());
            // A marker seen twice in one record is refused, not merged.
            if (current->markerLine[field] != 0)
                throw SourceError{
                    n, QStringLiteral("the %1 field is given twice in the record starting at line %2")
                           .arg(kFieldNames[field])
                           .arg(current->line)};
            current->markerLine[field] = n;
            continue;
        }
        if (field < 0) {
            if (isBlank(line))
                continue;
            throw SourceError{n,
                              QStringLiteral("text outside a field; a field starts with a line holding only "
                                             "%1, %2, %3 or %4")
                                  .arg(kMarkers[0], kMarkers[1], kMarkers[2], kMarkers[3])};
        }
        // current is set here: field becomes 0 or more only at a marker, which opens a record, and
        // "---" sets it back to -1.
        current->lines[field].append(line);
    }
    if (current) {
        finish(*current);
        records.append(std::move(*current));
    }
    if (records.isEmpty())
        throw SourceError{0, QStringLiteral("no records found")};
    return records;
}

struct DbCloser {
    // Closing and finalizing through unique_ptr releases the handles on every exit, including
    // exceptions.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Throws with the handle's latest SQLite message when the code differs from the one expected.
void check(sqlite3* db, int rc, int expected = SQLITE_OK) {
    if (rc != expected)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void exec(sqlite3* db, const char* sql) {
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

void writeDatabase(const QByteArray& path, const QList<Record>& records) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle goes to check's sqlite3_errmsg, so a failed open reports SQLite's own message.
    Db db(raw);  // owns the handle even when the open failed
    if (!db)
        throw std::runtime_error("out of memory");
    check(db.get(), rc);

    // The table and every row go in one transaction, committed only after the last insert.
    exec(db.get(), "BEGIN");
    exec(db.get(),
         "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, kholase TEXT(255), porsesh TEXT, "
         "pasokh TEXT, pavaraghi TEXT)");
    sqlite3_stmt* rawStmt = nullptr;
    check(db.get(),
          sqlite3_prepare_v2(db.get(),
                             "INSERT INTO Table1 (kholase, porsesh, pasokh, pavaraghi) VALUES (?, ?, ?, ?)",
                             -1, &rawStmt, nullptr));
    // Declared after db, so the statement is finalized before the handle is closed.
    const Stmt insert(rawStmt);
    for (const Record& r : records) {
        for (int f = 0; f < kFieldCount; ++f) {
            const QByteArray utf8 = r.text[f].toUtf8();
            // Empty sources stay unfilled (NULL), like a field nobody typed into.
            const char* data = r.text[f].isEmpty() ? nullptr : utf8.constData();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 ends with this loop pass;
            // parameters count from 1.
            check(db.get(), sqlite3_bind_text(insert.get(), f + 1, data, int(utf8.size()), SQLITE_TRANSIENT));
        }
        check(db.get(), sqlite3_step(insert.get()), SQLITE_DONE);
        // Resetting readies the statement for the next record's bindings.
        check(db.get(), sqlite3_reset(insert.get()));
    }
    exec(db.get(), "COMMIT");
}

void removeQuietly(const QByteArray& path) {
    std::remove(path.constData());
}

// Moves the finished file into place without ever replacing a file that appeared meanwhile.
bool renameNoReplace(const QByteArray& from, const QByteArray& to) {
    // RENAME_NOREPLACE fails with EEXIST when the target exists; EINVAL or ENOSYS mean it is not
    // supported here, and the link fallback is used.
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot rename without replacing: a hard link fails on an existing name too.
    if (link(from.constData(), to.constData()) != 0)
        return false;
    removeQuietly(from);
    return true;
}

void printError(const QString& text) {
    std::fprintf(stderr, "make_sample_db: %s\n", qPrintable(text));
}

}  // namespace

// Refuses an existing output, parses the whole source, writes to <out>.tmp and then moves it into
// place without replacing anything; any failure exits with 1.
int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample_db <questions.txt> <out.mdb>\n");
        return 1;
    }
    const QString source = QFile::decodeName(argv[1]);
    const QByteArray out = argv[2];
    const QByteArray tmp = out + ".tmp";

    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link at the output counts as
    // existing. Any type but not_found stops the run; when ec is set, the message gives the system
    // error instead.
    const auto outType = std::filesystem::symlink_status(out.constData(), ec).type();
    if (outType != std::filesystem::file_type::not_found) {
        printError(
            ec ? QStringLiteral("cannot check %1: %2")
                     .arg(QFile::decodeName(out), QString::fromLocal8Bit(ec.message()))
               : QStringLiteral("%1 already exists; refusing to overwrite it").arg(QFile::decodeName(out)));
        return 1;
    }

    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("cannot read %1: %2").arg(source, file.errorString()));
        return 1;
    }
    QList<Record> records;
    try {
        records = parse(file.readAll());
    } catch (const SourceError& e) {
        const QString where = e.line > 0 ? QStringLiteral("%1:%2").arg(source).arg(e.line) : source;
        std::fprintf(stderr, "%s: %s\n", qPrintable(where), qPrintable(e.message));
        return 1;
    }

    // A leftover from an interrupted run is ours to replace.
    removeQuietly(tmp);
    // SQLite's rollback journal of an earlier tmp could otherwise be applied to the new file.
    removeQuietly(tmp + "-journal");
    try {
        writeDatabase(tmp, records);
    } catch (const std::exception& e) {
        removeQuietly(tmp);
        removeQuietly(tmp + "-journal");
        printError(
            QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(tmp), QString::fromUtf8(e.what())));
        return 1;
    }
    if (!renameNoReplace(tmp, out)) {
        // Saved before removeQuietly, whose failure could change errno.
        const int error = errno;
        removeQuietly(tmp);
        printError(
            error == EEXIST
                ? QStringLiteral("%1 already exists; refusing to overwrite it").arg(QFile::decodeName(out))
                : QStringLiteral("cannot create %1: %2")
                      .arg(QFile::decodeName(out), QString::fromLocal8Bit(std::strerror(error))));
        return 1;
    }
    std::printf("%s: %lld records\n", out.constData(), static_cast<long long>(records.size()));
    return 0;
}
