// SPDX-License-Identifier: GPL-3.0-or-later
#include "JetEditRun.h"

#include "Exception.h"
#include "JetDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace maaref::jetrun {
namespace {

// Five minutes, for starting the checker and for each line it answers; when it passes, command
// returns -1.
constexpr int kWaitMs = 300000;
// With this, a chain of n pages in makeValue takes from n*4072-4063 to n*4072 bytes.
constexpr int kLongValuePiece = 4072;  // bytes of a long value one page of a chain holds

// Besides plain words, the list holds punctuation, digits, %, _, brackets and quotes; café stays
// within 0xFF, so describeValue still calls it Latin.
const QStringList& latinWords() {
    static const QStringList words{u"Quran"_qs,    u"means"_qs,  u"recitation;"_qs, u"the"_qs,
                                   u"question"_qs, u"of"_qs,     u"patience"_qs,    u"and"_qs,
                                   u"answer"_qs,   u"café"_qs,   u"(12)"_qs,        u"50%"_qs,
                                   u"a_b"_qs,      u"[note]"_qs, u"\"quoted\""_qs,  u"Ali's"_qs};
    return words;
}

// Words with the zero-width non-joiner, diacritics and Persian digits; "2026" is ASCII only, so a
// value made of it alone is described as Latin.
const QStringList& persianWords() {
    static const QStringList words{u"پرسش"_qs,
                                   u"پاسخ"_qs,
                                   u"نیکی‌کردن"_qs,
                                   u"و"_qs,
                                   u"صبر،"_qs,
                                   u"دانش"_qs,
                                   u"کتاب"_qs,
                                   u"آیهٔ"_qs,
                                   u"قرآن"_qs,
                                   u"می‌شود."_qs,
                                   u"۱۲۳۴"_qs,
                                   u"ئ"_qs,
                                   u"مؤمن"_qs,
                                   u"إسلام"_qs,
                                   u"يكي"_qs,
                                   u"«نقل»"_qs,
                                   u"رَحْمَة"_qs,
                                   u"2026"_qs};
    return words;
}

// Text of exactly `length` characters from the words, with a CR LF now and then.
QString wordsText(QRandomGenerator& random, const QStringList& words, int length) {
    // Adds a separator and a whole word until the length is reached, then truncates, so the last
    // word (or a CR LF) may be cut. Example: length 5, "the" then "Quran" gives "the Quran", cut
    // to "the Q".
    QString text;
    text.reserve(length + 32);
    while (text.size() < length) {
        if (!text.isEmpty())
            text += random.bounded(12) == 0 ? u"\r\n"_qs : u" "_qs;
        text += words.at(int(random.bounded(int(words.size()))));
    }
    text.truncate(length);
    return text;
}

// Sorts a value into null, empty or text, and calls text Latin when every UTF-16 unit is at most
// 0xFF; the length is counted in UTF-16 units.
QString describeValue(const QVariant& value) {
    if (value.isNull())
        return u"no value"_qs;
    const QString text = value.toString();
    if (text.isEmpty())
        return u"empty text"_qs;
    const bool latin = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    return u"%1 text of %2 characters"_qs.arg(latin ? u"Latin"_qs : u"Persian"_qs).arg(text.size());
}

// Compares by null-ness and text only, so a number read back equals its text in the model, while
// null and empty text differ.
bool sameValue(const QVariant& a, const QVariant& b) {
    return a.isNull() == b.isNull() && a.toString() == b.toString();
}

// Reads a field of the checker's dump: a whole field of \N is null; a backslash before n, r or t
// gives LF, CR or tab, before any other character gives that character (two backslashes give one),
// and a lone backslash at the end stays. Example: a\tb gives a, tab, b.
QVariant unescape(const QString& field) {
    if (field == QLatin1String("\\N"))
        return QVariant();
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) != u'\\' || i + 1 == field.size()) {
            text.append(field.at(i));
            continue;
        }
        const QChar escaped = field.at(++i);
        text.append(escaped == u'n' ? u'\n' : escaped == u'r' ? u'\r' : escaped == u't' ? u'\t' : escaped);
    }
    return text;
}

// Reports only the first difference: the row count first, then the field count of each row, then
// the values; rows and fields are counted from 1.
QString compareRows(const Rows& read, const Rows& model, const QString& reader) {
    if (read.size() != model.size())
        return u"%1 reads %2 rows, the model has %3"_qs.arg(reader).arg(read.size()).arg(model.size());
    for (qsizetype r = 0; r < model.size(); ++r) {
        if (read.at(r).size() != model.at(r).size())
            return u"%1 reads %2 fields in row %3"_qs.arg(reader).arg(read.at(r).size()).arg(r + 1);
        for (qsizetype c = 0; c < model.at(r).size(); ++c)
            if (!sameValue(read.at(r).at(c), model.at(r).at(c)))
                return u"%1, row %2 field %3: read %4, wanted %5"_qs.arg(reader).arg(r + 1).arg(c + 1).arg(
                    describe(read.at(r)), describe(model.at(r)));
    }
    return {};
}

}  // namespace

QString fixturesFolder() {
    return QStringLiteral(MAAREF_FIXTURES_DIR);
}

// The jar sits in the tools folder next to the fixtures folder.
QString checkerJar() {
    return QStringLiteral(MAAREF_FIXTURES_DIR "/../tools/jetcheck.jar");
}

// Each value becomes its first 24 characters plus its whole length, so a 3000-character text shows
// 24 characters then …(3000); null shows as NULL.
QString describe(const QVector<QVariant>& row) {
    QStringList parts;
    for (const QVariant& value : row)
        parts.append(value.isNull() ? u"NULL"_qs
                                    : value.toString().left(24) + u"…("_qs +
                                          QString::number(value.toString().size()) + u')');
    return parts.join(u" | "_qs);
}

// Notes why the checker cannot run; a non-empty missing_ keeps started false, and Run then skips
// every check against the checker.
Checker::Checker() {
    if (!QFileInfo::exists(checkerJar()))
        missing_ = u"the Jet checker %1 is missing"_qs.arg(checkerJar());
    else if (QStandardPaths::findExecutable(u"java"_qs).isEmpty())
        missing_ = u"java is not installed; the Jet checker needs it"_qs;
}

// Closing the input ends the serve loop; the process gets 10 s to exit before it is killed and
// waited for again.
Checker::~Checker() {
    if (java_) {
        java_->closeWriteChannel();
        if (!java_->waitForFinished(10000))
            java_->kill();
        java_->waitForFinished(10000);
    }
}

// Keeps a running process; when none runs, or the last one has exited, it starts a new one. Merged
// channels put the checker's error text into the output that command reads.
bool Checker::started() {
    if (!missing_.isEmpty())
        return false;
    if (java_ && java_->state() == QProcess::Running)
        return true;
    java_ = std::make_unique<QProcess>();
    java_->setProcessChannelMode(QProcess::MergedChannels);
    java_->start(u"java"_qs, {u"-jar"_qs, checkerJar(), u"serve"_qs});
    return java_->waitForStarted(kWaitMs);
}

// Sends one line, then reads whole lines until one starts with "end "; its rest is the status, and
// the lines before it are the output. Clearing first leaves the output empty after a failure.
int Checker::command(const QString& line, QByteArray* output) {
    output->clear();
    if (!started())
        return -1;
    java_->write(line.toUtf8() + '\n');
    QByteArray pending;
    for (;;) {
        while (!java_->canReadLine())
            if (!java_->waitForReadyRead(kWaitMs))
                return -1;
        while (java_->canReadLine()) {
            const QByteArray got = java_->readLine();
            if (got.startsWith("end ")) {
                *output = pending;
                return got.mid(4).trimmed().toInt();
            }
            pending += got;
        }
    }
}

QString Checker::verify(const QString& path) {
    QByteArray output;
    // Passes only when the status is 0 and the output starts with "ok".
    const int status = command(u"verify\t"_qs + path, &output);
    if (status == 0 && output.startsWith("ok"))
        return {};
    return u"verify (status %1): %2"_qs.arg(status).arg(QString::fromUtf8(output).trimmed());
}

// The checker writes the rows to <path>.dump. Removing that file first keeps a stale dump from
// being read when the checker writes none. The first line holds the column names; each following
// line is one row of tab-separated, escaped fields, so a table without rows gives no rows.
std::optional<Rows> Checker::dump(const QString& path, const QString& table, QString* error) {
    const QString out = path + u".dump"_qs;
    QFile::remove(out);
    QByteArray output;
    const int status = command(u"dump\t%1\t%2\t%3"_qs.arg(path, table, out), &output);
    QFile file(out);
    if (status != 0 || !file.open(QIODevice::ReadOnly)) {
        *error = u"dump (status %1): %2"_qs.arg(status).arg(QString::fromUtf8(output).trimmed());
        return std::nullopt;
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    file.close();
    QFile::remove(out);
    // Drops the empty piece that the final newline leaves after split.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty())
        lines.removeFirst();  // the column names
    Rows rows;
    for (const QString& line : lines) {
        QVector<QVariant> row;
        for (const QString& field : line.split(u'\t')) row.append(unescape(field));
        rows.append(row);
    }
    return rows;
}

// Of 20 draws, 2 give None, 2 Empty, 4 Inline, 5 OnePage and 7 Chain.
Size drawSize(QRandomGenerator& random) {
    const int draw = int(random.bounded(20));
    return draw < 2    ? Size::None
           : draw < 4  ? Size::Empty
           : draw < 8  ? Size::Inline
           : draw < 13 ? Size::OnePage
                       : Size::Chain;
}

// One value in three is Latin. For a text field (most > 0), Inline takes 1 to min(most, 30)
// characters; OnePage and Chain take most minus 0 to min(most, 40)-1, at least 1. Example: most
// 255 gives 216 to 255 characters.
QVariant makeValue(QRandomGenerator& random, Size size, int most) {
    const bool latin = random.bounded(3) == 0;
    const QStringList& words = latin ? latinWords() : persianWords();
    if (most > 0) {  // a text field: up to its size
        switch (size) {
            case Size::None:
                return QVariant();
            case Size::Empty:
                return QString(u""_qs);
            case Size::Inline:
                return wordsText(random, words, 1 + int(random.bounded(std::min(most, 30))));
            default:
                return wordsText(random, words, std::max(1, most - int(random.bounded(std::min(most, 40)))));
        }
    }
    switch (size) {
        case Size::None:
            return QVariant();
        case Size::Empty:
            return QString(u""_qs);
        // Memo values: Latin texts of 1 to 60 characters, Persian ones of 1 to 30.
        case Size::Inline:  // at most 64 bytes: kept in the row
            return wordsText(random, words, 1 + int(random.bounded(latin ? 60 : 30)));
        case Size::OnePage:  // one long-value row: compressed Latin up to 1,024 characters
            // Latin texts of 70 to 1969 characters, Persian ones of 40 to 2029.
            return latin ? wordsText(random, words, 70 + int(random.bounded(1900)))
                         : wordsText(random, words, 40 + int(random.bounded(1990)));
        case Size::Chain: {
            // 2 to 60 pages, the shorter chains more often.
            const int pages =
                random.bounded(2) == 0 ? 2 + int(random.bounded(5)) : 7 + int(random.bounded(54));
            // Example: 2 pages give 4081 to 8144 bytes, that is 2040 to 4072 characters.
            const int bytes = pages * kLongValuePiece - int(random.bounded(kLongValuePiece - 8));
            return wordsText(random, words, bytes / 2);  // UTF-16: two bytes a character
        }
    }
    return QVariant();
}

// Rows and fields are shown from 1. An edit describes values.value(0), which is null when values
// is empty, as apply then writes.
QString Step::describe() const {
    switch (kind) {
        case Edit:
            return u"edit row %1, changeable field %2: %3"_qs.arg(position + 1)
                .arg(column + 1)
                .arg(describeValue(values.value(0)));
        case Insert: {
            QStringList parts;
            for (const QVariant& v : values) parts.append(describeValue(v));
            return u"insert: %1"_qs.arg(parts.join(u", "_qs));
        }
        case Delete:
            return u"delete row %1"_qs.arg(position + 1);
    }
    return {};
}

Run::Run(Target target, QString folder, Checker& checker)
    : target_(std::move(target)), folder_(std::move(folder)), checker_(checker) {}

Run::~Run() = default;

QStringList Run::changeable() const {
    QStringList names;
    for (const int c : changeable_) names.append(table_->columns().at(c).name);
    return names;
}

// Only a column named kholase counts as limited, by its display width; every other changeable
// column is treated as a memo. `column` indexes changeable_, not the table.
int Run::mostCharacters(int column) const {
    const ColumnInfo& info = table_->columns().at(changeable_.at(column));
    return info.name == QLatin1String("kholase") ? info.displayWidth : 0;
}

QString Run::start() {
    QDir().mkpath(folder_);
    const QString source =
        QFileInfo(target_.file).isAbsolute() ? target_.file : fixturesFolder() + u'/' + target_.file;
    path_ = folder_ + u'/' + QFileInfo(source).fileName();
    // QFile::copy does not overwrite, so a copy left by an earlier run is removed first. Owner
    // read and write let a read-only fixture be changed.
    QFile::remove(path_);
    if (!QFile::copy(source, path_) || !QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner))
        return u"%1 cannot be copied"_qs.arg(source);
    try {
        connection_ = openJetDatabase(path_);
        table_ = connection_->openTable(target_.table);
        keys_ = table_->selectKeys(nullptr);
        // Every column except ID (in any case) and the fixed ones may be changed.
        for (qsizetype c = 0; c < table_->columns().size(); ++c) {
            const QString& name = table_->columns().at(c).name;
            if (name.compare(u"ID"_qs, Qt::CaseInsensitive) != 0 && !target_.fixedColumns.contains(name))
                changeable_.append(int(c));
        }
        // The model comes from the checker's dump when it can run, otherwise from this program's
        // own reading. Either way its rows are matched with keys_ by position.
        if (checker_.missing().isEmpty()) {
            QString error;
            const std::optional<Rows> rows = checker_.dump(path_, target_.table, &error);
            if (!rows)
                return error;
            model_ = *rows;
        } else {
            for (const RowKey key : keys_) model_.append(table_->fetch(key));
        }
    } catch (const Exception& e) {
        return e.message();
    }
    if (model_.size() != qsizetype(keys_.size()))
        return u"the checker reads %1 rows, this program %2"_qs.arg(model_.size()).arg(keys_.size());
    return check();
}

// Bends the step to what the table allows: additions and deletions become edits when the target
// forbids them; an empty table forces an insert; an edit without values writes null. Position and
// column are taken modulo. Example: position 200 with 7 rows gives 200 % 7 = 4, row 5.
QString Run::apply(Step step) {
    if (changeable_.isEmpty())
        return u"no field can be changed"_qs;
    if (!target_.addsAndDeletes && step.kind != Step::Edit)
        step.kind = Step::Edit;
    if (keys_.empty() && step.kind != Step::Insert)
        step.kind = Step::Insert;
    if (step.kind == Step::Edit && step.values.isEmpty())
        step.values.append(QVariant());
    if (!keys_.empty())
        step.position = int(quint32(step.position) % quint32(keys_.size()));
    step.column = int(quint32(step.column) % quint32(changeable_.size()));
    // Recorded before applying, so a failure report ends with the step that failed.
    steps_.append(step.describe());
    try {
        const int columns = int(table_->columns().size());
        if (step.kind == Step::Edit) {
            const RowKey key = keys_[size_t(step.position)];
            const int column = changeable_.at(step.column);
            const RecordValues original = table_->fetch(key);
            RecordValues values = original;
            values[column] = step.values.first();
            QVector<bool> changed(columns, false);
            changed[column] = true;
            // Only the edited column is marked changed, and the original row is passed with the
            // new one.
            table_->update(key, original, values, changed);
            model_[step.position][column] = step.values.first();
        } else if (step.kind == Step::Insert) {
            // Columns that cannot be changed stay null and unmarked. After the insert, the model
            // takes them as this program reads them back, such as the number the database assigns.
            // values.value(i) gives null when the step has fewer values.
            RecordValues values(columns);
            QVector<bool> changed(columns, false);
            for (qsizetype i = 0; i < changeable_.size(); ++i) {
                values[changeable_.at(i)] = step.values.value(i);
                changed[changeable_.at(i)] = true;
            }
            const RowKey key = table_->insert(values, changed);
            keys_.push_back(key);
            // The number the database gives is taken as this program reads it.
            const RecordValues read = table_->fetch(key);
            for (qsizetype c = 0; c < columns; ++c)
                if (!changed.at(c))
                    values[c] = read.at(c);
            model_.append(values);
        } else {
            // The row is fetched to pass its values to remove. keys_ and model_ lose the same
            // position, so they stay aligned.
            const RowKey key = keys_[size_t(step.position)];
            table_->remove(key, table_->fetch(key));
            keys_.erase(keys_.begin() + step.position);
            model_.removeAt(step.position);
        }
    } catch (const Exception& e) {
        return u"refused: %1"_qs.arg(e.message());
    }
    return check();
}

// Without the checker there is nothing to check after a step; only finish compares.
QString Run::check() {
    if (!checker_.missing().isEmpty())
        return {};
    if (const QString found = checker_.verify(path_); !found.isEmpty())
        return found;
    QString error;
    const std::optional<Rows> rows = checker_.dump(path_, target_.table, &error);
    if (!rows)
        return error;
    return compareRows(*rows, model_, u"the checker"_qs);
}

QString Run::finish() {
    // The table goes before its connection. Reopening makes the comparison rest on what was
    // written to the file.
    table_.reset();
    connection_.reset();
    try {
        const auto connection = openJetDatabase(path_);
        const auto table = connection->openTable(target_.table);
        Rows rows;
        for (const RowKey key : table->selectKeys(nullptr)) rows.append(table->fetch(key));
        return compareRows(rows, model_, u"this program"_qs);
    } catch (const Exception& e) {
        return e.message();
    }
}

}  // namespace maaref::jetrun
