// SPDX-License-Identifier: GPL-3.0-or-later
// The user's data folder: where it is, and the first start's copy of the installed sample, which
// never replaces the user's own file.
#include "DataFolder.h"
#include "Exception.h"

#include <QtTest>

using maaref::DataFolder;

namespace {
// Reads a whole file for comparison. A file that cannot be opened, whether missing or a broken
// link, reads as an empty array, so before and after comparisons still work on such entries.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates any existing file. A failed open is recorded as a test failure, but QVERIFY only
// returns from this helper, so the calling test carries on.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
}  // namespace

// One temporary home is shared by every case: HOME points at it once in initTestCase, and each
// case sets XDG_DATA_HOME itself, so the data folder is chosen per case.
class TestDataFolder : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    // Path of the read-only sample that prepareDatabase copies from. It is set in initTestCase and
    // reused by the later cases.
    QString sample_;

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // HOME is redirected so the default data folder, ~/.local/share, falls under the temporary
        // directory and not the real home.
        qputenv("HOME", QFile::encodeName(home_.path()));
        // The installed sample is read-only, as under /usr/share.
        sample_ = home_.filePath(QStringLiteral("installed/oloom.mdb"));
        QVERIFY(QDir().mkpath(home_.filePath(QStringLiteral("installed"))));
        // The literal holds an embedded NUL. QByteArrayLiteral takes its size from the literal, so
        // the bytes after the NUL are written too and must survive the copy.
        write(sample_, QByteArrayLiteral("SQLite format 3\0the sample"));
        // Every write bit is removed, so the last check of firstStartCopiesTheSampleWritable can
        // show that the copy gained owner write while the sample did not.
        QVERIFY(QFile::setPermissions(
            sample_, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }

    void folderFollowsXdgDataHome_data() {
        QTest::addColumn<QByteArray>("xdgDataHome");
        QTest::addColumn<QString>("expected");  // under the temporary home
        // When set, the folder is the variable's value plus maaref. An empty value, set through
        // qputenv with an empty array, must give the default under HOME.
        QTest::newRow("set") << QByteArray("/elsewhere/data") << QStringLiteral("/elsewhere/data/maaref");
        QTest::newRow("empty: the default") << QByteArray() << QStringLiteral("~/.local/share/maaref");
    }
    void folderFollowsXdgDataHome() {
        QFETCH(QByteArray, xdgDataHome);
        QFETCH(QString, expected);
        qputenv("XDG_DATA_HOME", xdgDataHome);
        // Only the default row holds "~". Replacing it gives, for example, <temporary
        // home>/.local/share/maaref.
        expected.replace(QStringLiteral("~"), home_.path());
        QCOMPARE(DataFolder::path(), expected);
    }

    void firstStartCopiesTheSampleWritable() {
        // A fresh data home with no maaref folder yet, so prepareDatabase must create the folder
        // as well as the file.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("first"))));
        const QString database = DataFolder::prepareDatabase(sample_);
        QCOMPARE(database, home_.filePath(QStringLiteral("first/maaref/oloom.mdb")));
        QCOMPARE(contents(database), contents(sample_));
        // The user's file and the folder made for it are the user's alone (0600, 0700), though the
        // sample is readable by all.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Group, other and owner read/write bits are masked and compared with owner read/write
        // alone, which means mode 0600 in those bits. Owner execute is outside the mask and is not
        // checked.
        QCOMPARE(
            QFileInfo(database).permissions() & (others | QFileDevice::ReadOwner | QFileDevice::WriteOwner),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The containing folder must have no group or other bits, so only its owner can list or
        // enter it.
        QCOMPARE(QFileInfo(QFileInfo(database).path()).permissions() & others, QFileDevice::Permissions());
        QVERIFY(QFileInfo(sample_).permissions() & QFileDevice::ReadOther);
        // No temporary ".part" file may be left next to the copy after a successful first start.
        QVERIFY(!QFile::exists(database + QStringLiteral(".part")));
        // The sample still lacks owner write: making the copy does not change the sample's own
        // mode.
        QVERIFY(!(QFileInfo(sample_).permissions() & QFileDevice::WriteOwner));
    }

    // The user's file, whatever it holds (even nothing, or a broken link), is never replaced.
    void userFileIsNeverReplaced_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("edited database") << QStringLiteral("file");
        QTest::newRow("empty file") << QStringLiteral("empty");
        QTest::newRow("link to a missing file") << QStringLiteral("link");
    }
    void userFileIsNeverReplaced() {
        QFETCH(QString, kind);
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        // The folder and the user's entry are made beforehand, so prepareDatabase finds an
        // existing file at its target.
        QVERIFY(QDir().mkpath(data.filePath(QStringLiteral("maaref"))));
        const QString database = data.filePath(QStringLiteral("maaref/oloom.mdb"));
        // A dangling symlink exists as an entry even though its target does not. The link must be
        // kept, not replaced by a copy.
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(data.filePath(QStringLiteral("gone.mdb")), database));
        else
            write(database,
                  kind == QLatin1String("file") ? QByteArrayLiteral("the user's edits") : QByteArray());
        const QByteArray before = contents(database);

        // The target path is returned even when nothing is copied.
        QCOMPARE(DataFolder::prepareDatabase(sample_), database);
        QCOMPARE(contents(database), before);
        // For the link row the entry must still be a symlink, so it was not overwritten by a
        // regular file.
        QCOMPARE(QFileInfo(database).isSymLink(), kind == QLatin1String("link"));
    }

    // A copy that cannot be made names both files and the cause, and leaves nothing behind.
    void failedCopyIsReportedAndLeavesNothing_data() {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<bool>("folderIsAFile");
        QTest::addColumn<QString>("cause");
        QTest::newRow("sample not installed")
            << QStringLiteral("missing/oloom.mdb") << false << QStringLiteral("the sample is not installed");
        // An empty sample means the installed sample is used, so the only fault in this row is the
        // data folder.
        QTest::newRow("data folder is a file") << QString() << true << QStringLiteral("cannot be made");
    }
    void failedCopyIsReportedAndLeavesNothing() {
        QFETCH(QString, sample);
        QFETCH(bool, folderIsAFile);
        QFETCH(QString, cause);
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        // A regular file named maaref stands where the folder belongs, so the folder cannot be
        // created.
        if (folderIsAFile)
            write(data.filePath(QStringLiteral("maaref")), "not a folder");
        // Relative sample names resolve under the temporary home, where "missing/oloom.mdb" never
        // exists.
        const QString from = sample.isEmpty() ? sample_ : home_.filePath(sample);
        try {
            DataFolder::prepareDatabase(from);
            QFAIL("no error");
        } catch (const maaref::Exception& error) {
            QVERIFY2(error.message().contains(from), qPrintable(error.message()));
            QVERIFY2(error.message().contains(data.filePath(QStringLiteral("maaref/oloom.mdb"))),
                     qPrintable(error.message()));
            QVERIFY2(error.message().contains(cause), qPrintable(error.message()));
        }
        // After a failure neither the target nor a leftover ".part" file may exist.
        QVERIFY(!QFile::exists(data.filePath(QStringLiteral("maaref/oloom.mdb"))));
        QVERIFY(!QFile::exists(data.filePath(QStringLiteral("maaref/oloom.mdb.part"))));
    }
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
