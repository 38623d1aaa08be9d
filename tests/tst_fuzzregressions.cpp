// SPDX-License-Identifier: GPL-3.0-or-later
// Replays the fuzz targets' seed corpus, with the inputs that once broke them, through their checks.
#include "FuzzChecks.h"

#include <QtTest>

using maaref::fuzz::Check;

class TestFuzzRegressions : public QObject {
    Q_OBJECT
private slots:
    void corpus_data();
    void corpus();
};

void TestFuzzRegressions::corpus_data() {
    QTest::addColumn<QString>("file");
    // The check function travels through the test data as a void* and is cast back to Check before
    // it is called.
    QTest::addColumn<void*>("check");
    for (const auto& target : maaref::fuzz::targets()) {
        // Each target's inputs are in a folder named after it under fuzz/corpus in the source
        // tree.
        const QDir folder(QStringLiteral(MAAREF_SOURCE_DIR "/fuzz/corpus/") +
                          QString::fromLatin1(target.name));
        const QStringList files = folder.entryList(QDir::Files, QDir::Name);
        // A missing or emptied corpus would otherwise pass without checking anything.
        QVERIFY2(files.size() >= 10, qPrintable(folder.path()));
        for (const QString& file : files)
            QTest::addRow("%s/%s", target.name, qPrintable(file))
                << folder.filePath(file) << reinterpret_cast<void*>(target.check);
    }
}

void TestFuzzRegressions::corpus() {
    QFETCH(QString, file);
    QFETCH(void*, check);
    QFile input(file);
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QByteArray bytes = input.readAll();
    QString broken;
    try {
        // A check returns an empty string when the input passes, or else what broke.
        broken = reinterpret_cast<Check>(check)(std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const std::exception& e) {
        broken = QStringLiteral("escaped with %1").arg(QString::fromUtf8(e.what()));
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
