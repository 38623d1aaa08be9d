// SPDX-License-Identifier: GPL-3.0-or-later
// The installed reader: `cmake --install` into a temporary DESTDIR, started the way its desktop
// entry starts it, with HOME and XDG_DATA_HOME in a temporary folder. It works in the user's data
// folder, starting from a copy of the installed sample, and never writes the installed file.
#include "Places.h"
#include "SqliteFixture.h"
#include "XSession.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace e2e;

namespace {

QByteArray digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// The value of `key` in the [Desktop Entry] group of a desktop entry file.
QString desktopEntryValue(const QString& file, const QString& key) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    return {};
}

}  // namespace

class TestE2eInstall : public QObject {
    Q_OBJECT
    std::unique_ptr<XDisplay> display_;
    QTemporaryDir destdir_;
    QString prefix_, sample_, entry_;
    QByteArray sampleDigest_;
    QStringList command_;  // the entry's Exec line, without a file

    // The installed reader started as the menu starts it, in `home` with `xdgDataHome`.
    std::unique_ptr<Reader> startFromMenu(const QString& home, const QString& xdgDataHome) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), xdgDataHome);
        return std::make_unique<Reader>(*display_, home, command_, env);
    }

private slots:
    void initTestCase() {
        display_ = std::make_unique<XDisplay>(true);
        QVERIFY2(display_->ok(), qPrintable(display_->error()));
        QVERIFY(destdir_.isValid());
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), destdir_.path());
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(MAAREF_BUILD_DIR),
                                                QStringLiteral("--prefix"), QStringLiteral("/usr")});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());

        prefix_ = destdir_.filePath(QStringLiteral("usr"));
        sample_ = prefix_ + QStringLiteral("/share/maaref/oloom.mdb");
        entry_ = prefix_ + QStringLiteral("/share/applications/" MAAREF_APP_ID ".desktop");
        for (const QString& file :
             {sample_, entry_, prefix_ + QStringLiteral("/bin/maaref"),
              prefix_ + QStringLiteral("/share/metainfo/" MAAREF_APP_ID ".metainfo.xml"),
              prefix_ + QStringLiteral("/share/icons/hicolor/256x256/apps/maaref.png"),
              prefix_ + QStringLiteral("/share/icons/hicolor/16x16/apps/maaref.png"),
              prefix_ + QStringLiteral("/share/man/man1/maaref.1.gz")})
            QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        sampleDigest_ = digest(sample_);
        // No type of the shared MIME database is widened: the package owns none.
        QVERIFY(!QFileInfo::exists(prefix_ + QStringLiteral("/share/mime")));

        // The Exec line, its program found among the installed ones, its file field left empty as
        // when the entry is started without a file.
        QStringList exec =
            desktopEntryValue(entry_, QStringLiteral("Exec")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY(!exec.isEmpty());
        exec.removeAll(QStringLiteral("%f"));
        exec[0] = QStandardPaths::findExecutable(exec[0], {prefix_ + QStringLiteral("/bin")});
        QVERIFY2(!exec[0].isEmpty(), "the entry's program is not among the installed ones");
        command_ = exec;
    }

    // The first start from the menu copies the sample into the data folder and shows its records;
    // the window's class is the one the entry names, so the desktop ties them together.
    void firstStartShowsTheSampleFromTheDataFolder_data() {
        QTest::addColumn<QString>("xdgDataHome");  // relative to the temporary home; empty: unset
        QTest::addColumn<QString>("dataFolder");
        QTest::newRow("XDG_DATA_HOME set") << QStringLiteral("data") << QStringLiteral("data/maaref");
        QTest::newRow("XDG_DATA_HOME empty") << QString() << QStringLiteral(".local/share/maaref");
    }
    void firstStartShowsTheSampleFromTheDataFolder() {
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, dataFolder);
        QTemporaryDir home;
        auto reader =
            startFromMenu(home.path(), xdgDataHome.isEmpty() ? QString() : home.filePath(xdgDataHome));
        QVERIFY2(reader->waitForMainWindow(), qPrintable(reader->output()));

        const QString database = home.filePath(dataFolder + QStringLiteral("/oloom.mdb"));
        QVERIFY2(QFile::exists(database), qPrintable(database));
        const QVariantList questions = fixture::OtherProgram(database).column(QStringLiteral("porsesh"));
        QVERIFY(questions.size() > 1);
        QCOMPARE(reader->copyText(place::question), questions.first().toString());
        reader->click(place::next);
        QCOMPARE(reader->copyText(place::question), questions.at(1).toString());
        QVERIFY2(!QFile::exists(home.filePath(QStringLiteral("oloom.mdb"))),
                 "a file was made in the start folder");

        const QString wmClass = display_->tool(
            QStringLiteral("xprop"), {QStringLiteral("-id"), reader->windowId(), QStringLiteral("WM_CLASS")});
        const QString startupClass = desktopEntryValue(entry_, QStringLiteral("StartupWMClass"));
        QVERIFY(!startupClass.isEmpty());
        QVERIFY2(wmClass.contains(QStringLiteral(", \"%1\"").arg(startupClass)), qPrintable(wmClass));

        // Under the real Persian locale the window's title reaches the desktop as Persian text.
        const QString title =
            display_->tool(QStringLiteral("xprop"), {QStringLiteral("-id"), reader->windowId(),
                                                     QStringLiteral("-notype"), QStringLiteral("WM_NAME")});
        QVERIFY2(title.contains(QStringLiteral("ولیندو معارف قرآن")), qPrintable(title));

        reader->click(place::closeSpot);
        QCOMPARE(reader->waitForExit(), 0);
        QCOMPARE(digest(sample_), sampleDigest_);
    }

    // In a plain desktop (openbox, no GNOME or KDE), xdg-open finds the reader for an Access file by
    // the type `file` gives it, through the installed entry as dpkg's trigger indexes it.
    void xdgOpenOfAnAccessFileStartsTheReader() {
        const QString fixture = QStringLiteral(MAAREF_FIXTURES_DIR "/jet4-table1.mdb");
        if (!QFile::exists(fixture))
            QSKIP(qPrintable(QStringLiteral("the shared Jet fixture %1 is missing").arg(fixture)));
        const QString applications = prefix_ + QStringLiteral("/share/applications");
        QCOMPARE(QProcess::execute(QStringLiteral("update-desktop-database"), {applications}), 0);

        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("my questions.mdb"));
        QVERIFY(QFile::copy(fixture, file));
        QProcessEnvironment env = display_->environment();
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP", "LC_ALL", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), QStringLiteral("fa_IR.UTF-8"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), prefix_ + QStringLiteral("/share:/usr/share"));
        env.insert(QStringLiteral("PATH"),
                   prefix_ + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
        QProcess open;
        open.setProcessEnvironment(env);
        open.setProcessChannelMode(QProcess::MergedChannels);
        open.start(QStringLiteral("xdg-open"), {file});
        QVERIFY(open.waitForStarted());

        // The reader's window, and the process that shows it, started on that file.
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(window = display_
                           ->tool(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--class"), QStringLiteral("maaref")})
                           .trimmed())
                 .isEmpty(),
            20000);
        const QString pid = display_
                                ->tool(QStringLiteral("xdotool"),
                                       {QStringLiteral("getwindowpid"), window.section(u'\n', 0, 0)})
                                .trimmed();
        QVERIFY(!pid.isEmpty());
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QVERIFY(commandLine.open(QIODevice::ReadOnly));
        const QList<QByteArray> arguments = commandLine.readAll().split('\0');
        QVERIFY2(arguments.contains(QFile::encodeName(file)), commandLine.fileName().toUtf8().constData());
        QVERIFY(QFileInfo(arguments.first())
                    .canonicalFilePath()
                    .startsWith(QFileInfo(prefix_).canonicalFilePath()));

        // A press on the close hot-spot.
        display_->tool(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QStringLiteral("--window"), window.section(u'\n', 0, 0),
                        QString::number(place::closeSpot.x()), QString::number(place::closeSpot.y()),
                        QStringLiteral("click"), QStringLiteral("1")});
        QVERIFY(open.waitForFinished(15000));
        QVERIFY2(open.exitCode() == 0, open.readAll().constData());
    }

    // An edit made from the menu is kept in the data folder: the next start shows it, and neither
    // the installed sample nor the user's file is replaced by the other.
    void editSurvivesARestart() {
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("xdg-data"));
        const QString database = data + QStringLiteral("/maaref/oloom.mdb");
        const QString added = QStringLiteral(" افزوده شد");
        QString edited;
        {
            auto reader = startFromMenu(home.path(), data);
            QVERIFY2(reader->waitForMainWindow(), qPrintable(reader->output()));
            edited =
                fixture::OtherProgram(database).column(QStringLiteral("pasokh")).first().toString() + added;
            reader->click(place::answer);
            reader->key(QStringLiteral("ctrl+End"));
            reader->type(added);
            reader->click(place::closeSpot);
            QCOMPARE(reader->waitForExit(), 0);
        }
        QCOMPARE(fixture::OtherProgram(database).column(QStringLiteral("pasokh")).first().toString(), edited);
        {
            auto reader = startFromMenu(home.path(), data);
            QVERIFY2(reader->waitForMainWindow(), qPrintable(reader->output()));
            QVERIFY(reader->copyText(place::answer).endsWith(added));
            reader->click(place::closeSpot);
            QCOMPARE(reader->waitForExit(), 0);
        }
        QCOMPARE(fixture::OtherProgram(database).column(QStringLiteral("pasokh")).first().toString(), edited);
        QCOMPARE(fixture::OtherProgram(database).integrity(), QStringLiteral("ok"));
        QCOMPARE(digest(sample_), sampleDigest_);
    }
};

QTEST_GUILESS_MAIN(TestE2eInstall)
#include "tst_e2e_install.moc"
