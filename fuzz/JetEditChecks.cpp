// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzz check of changes to Jet files, and the list of every check (the text checks first).
#include "FuzzChecks.h"
#include "JetEditRun.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace maaref::fuzz {

QString checkJetEdits(std::string_view input) {
    if (!QFileInfo::exists(jetrun::fixturesFolder() + QStringLiteral("/jet4-table1.mdb")))
        return {};                   // nothing to edit: the fixtures are beside the project only
    static jetrun::Checker checker;  // one checker process for every input
    static QTemporaryDir folder;
    static int runs = 0;
    const auto byte = [&](size_t at) { return at < input.size() ? quint32(uchar(input[at])) : 0u; };
    jetrun::Run run({QStringLiteral("jet4-table1.mdb"), QStringLiteral("Table1"), true, {}},
                    folder.filePath(QString::number(++runs)), checker);
    auto failure = [&](const QString& what) {
        return QStringLiteral("%1\nsteps:\n  %2").arg(what, run.steps().join(QStringLiteral("\n  ")));
    };
    if (const QString found = run.start(); !found.isEmpty())
        return failure(found);
    // Each step takes three bytes: its kind, the row, and the field with the size of its value;
    // the texts are drawn from the step's bytes.
    constexpr size_t kMostSteps = 16;
    for (size_t at = 0; at + 3 <= input.size() && at / 3 < kMostSteps; at += 3) {
        jetrun::Step step;
        const quint32 kind = byte(at) % 20;
        step.kind = kind < 13 ? jetrun::Step::Edit : kind < 17 ? jetrun::Step::Insert : jetrun::Step::Delete;
        step.position = int(byte(at + 1));
        step.column = int(byte(at + 2) & 7);
        QRandomGenerator random(byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2));
        const auto size = jetrun::Size((byte(at + 2) >> 3) % 5);
        const int columns = int(run.changeable().size());
        if (step.kind == jetrun::Step::Edit)
            step.values.append(jetrun::makeValue(random, size, run.mostCharacters(step.column % columns)));
        else if (step.kind == jetrun::Step::Insert)
            for (int c = 0; c < columns; ++c)
                step.values.append(
                    jetrun::makeValue(random, jetrun::Size((int(size) + c) % 5), run.mostCharacters(c)));
        if (const QString found = run.apply(step); !found.isEmpty())
            return failure(found);
    }
    if (const QString found = run.finish(); !found.isEmpty())
        return failure(found);
    return {};
}

const std::vector<Target>& targets() {
    static const std::vector<Target> all = [] {
        std::vector<Target> list = textTargets();
        list.push_back({"jet_edits", &checkJetEdits});
        return list;
    }();
    return all;
}

}  // namespace maaref::fuzz
