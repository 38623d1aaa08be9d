// SPDX-License-Identifier: GPL-3.0-or-later
// Runs of edits, additions and deletions on a copy of a Jet file, each step checked against a
// model of the table: by the independent checker (jetcheck serve: verify, and dump compared with
// the model) and, at the end, by this program reading the file afresh. Shared by the random-run
// test and the fuzz target that takes its steps from the fuzzer's bytes.
#pragma once

#include "Provider.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

namespace maaref::jetrun {

using Rows = QVector<QVector<QVariant>>;

// The folder of the Jet fixtures and the independent checker beside the project.
QString fixturesFolder();
QString checkerJar();

// One jetcheck serve process for many checks.
class Checker {
public:
    Checker();
    ~Checker();
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // Why the checker cannot run (no Java, no jar), or empty when it can.
    const QString& missing() const { return missing_; }
    // What verify finds wrong with the file, or an empty text when it finds nothing.
    QString verify(const QString& path);
    // The rows of `table` as the checker reads them; nullopt (with `error` set) when it cannot.
    std::optional<Rows> dump(const QString& path, const QString& table, QString* error);

private:
    // Sends one command; returns its exit status and output (-1 when the process failed).
    int command(const QString& line, QByteArray* output);
    bool started();

    QString missing_;
    std::unique_ptr<QProcess> java_;
};

// The kinds of values a step writes, by the room they take in the file.
enum class Size { None, Empty, Inline, OnePage, Chain };

// What each fixture lets a run do.
struct Target {
    QString file;   // the file to copy (a fixture's name, or a path)
    QString table;  // the table changed
    bool addsAndDeletes = true;
    QStringList fixedColumns;  // columns never changed (a key, a field of an index not kept)
};

struct Step {
    enum Kind { Edit, Insert, Delete } kind = Edit;
    int position = 0;          // in the model's rows (taken modulo their number)
    int column = 0;            // edit: among the changeable columns (modulo)
    QVector<QVariant> values;  // edit: values.first(); insert: a value per changeable column
    QString describe() const;
};

// A value of size class `size` for a column that holds at most `most` characters (0: a memo):
// compressible Latin text or Persian text, with line breaks now and then.
QVariant makeValue(QRandomGenerator& random, Size size, int most);
// A size class drawn so that every class comes often, chains of 2 to 60 pages among them.
Size drawSize(QRandomGenerator& random);

class Run {
public:
    // Works on a copy of `target` in `folder`, checked by `checker` after every step (its verify
    // and dump, when it can run).
    Run(Target target, QString folder, Checker& checker);
    ~Run();

    // Copies the file and reads the model: an empty text, or what went wrong.
    QString start();
    // Applies a step (taken modulo what the table has) and checks the file. Returns what went wrong.
    QString apply(Step step);
    // Opens the file afresh and compares what this program reads with the model.
    QString finish();

    const Rows& model() const { return model_; }
    const QString& path() const { return path_; }
    const QStringList& steps() const { return steps_; }
    // The names of the columns a step may change.
    QStringList changeable() const;
    // The most characters column `column` (among the changeable ones) holds; 0 for a memo.
    int mostCharacters(int column) const;
    int rowCount() const { return int(model_.size()); }
    bool addsAndDeletes() const { return target_.addsAndDeletes; }

private:
    QString check();

    Target target_;
    QString folder_;
    Checker& checker_;
    QString path_;
    std::unique_ptr<DatabaseConnection> connection_;
    std::unique_ptr<TableProvider> table_;
    std::vector<RowKey> keys_;
    QVector<int> changeable_;  // column numbers
    Rows model_;
    QStringList steps_;
};

// Describes a row of values briefly, for failure reports.
QString describe(const QVector<QVariant>& row);

}  // namespace maaref::jetrun
