// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line as a user meets it: the options --help and the manual page tell
// of are the ones it has, a wrong option or a start without a display ends with a message and
// exit code 1 (never an abort), and a file:// URL stands for its file.
#include "CommandLine.h"

#include <QRegularExpression>
#include <QtTest>

using maaref::CommandLine;

namespace {

struct Run {
    int code = -1;
    bool crashed = false;
    QString out, err;
};

// The built program with `arguments`, in an environment without any display unless `env` adds one.
Run runProgram(const QStringList& arguments, const QStringList& env = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    for (const QString& pair : env)
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MAAREF_BINARY), arguments);
    Run run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.code = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// An English locale, whatever the test command's is.
const QStringList kEnglish{QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("LC_ALL=en_US.UTF-8"),
                           QStringLiteral("LANGUAGE=")};

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The options a text lists, by their names without dashes: in --help's lines "  -h, --help  ...",
// in the manual page's .TP items "\-h", "\-\-help".
QSet<QString> optionsOfHelp(const QString& help) {
    QSet<QString> names;
    static const QRegularExpression line(QStringLiteral("^\\s+(-[^\\s].*?)(\\s{2,}|$)"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression name(QStringLiteral("--?([A-Za-z][A-Za-z0-9-]*)"));
    for (auto lines = line.globalMatch(help); lines.hasNext();) {
        const QString options = lines.next().captured(1);
        for (auto names_ = name.globalMatch(options); names_.hasNext();)
            names.insert(names_.next().captured(1));
    }
    return names;
}

QSet<QString> optionsOfManualPage(const QString& page) {
    // The items of the OPTIONS section: a .TP line, then the line that names the option.
    const qsizetype start = page.indexOf(QStringLiteral("\n.SH OPTIONS"));
    const qsizetype end = page.indexOf(QStringLiteral("\n.SH "), start + 1);
    const QStringList lines = page.mid(start, end - start).split(QLatin1Char('\n'));
    static const QRegularExpression name(QStringLiteral("\\\\-(?:\\\\-)?([A-Za-z][A-Za-z0-9\\\\-]*)"));
    QSet<QString> names;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i) != QLatin1String(".TP"))
            continue;
        for (auto found = name.globalMatch(lines.at(i + 1)); found.hasNext();) {
            QString option = found.next().captured(1);
            names.insert(option.remove(QStringLiteral("\\")));
        }
    }
    return names;
}

}  // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    // --help, the manual page and the program agree on the options, none more, none fewer.
    void helpAndManualPageListTheProgramsOptions() {
        const QStringList names = CommandLine::optionNames();
        const QSet<QString> program(names.cbegin(), names.cend());
        QVERIFY(program.contains(QStringLiteral("data-folder")));

        const Run help = runProgram({QStringLiteral("--help")}, kEnglish);
        QCOMPARE(help.code, 0);
        QCOMPARE(optionsOfHelp(help.out), program);
        QVERIFY2(help.out.startsWith(QLatin1String("Usage: maaref ")), qPrintable(help.out));

        const QString page = readText(QStringLiteral(MAAREF_SOURCE_DIR "/desktop/maaref.1"));
        QVERIFY(!page.isEmpty());
        QCOMPARE(optionsOfManualPage(page), program);
        // The synopsis names every long option too.
        const QString synopsis =
            page.section(QStringLiteral(".SH SYNOPSIS"), 1).section(QStringLiteral(".SH"), 0, 0);
        for (const QString& name : names)
            if (name.size() > 1)
                QVERIFY2(synopsis.contains(QStringLiteral("\\-\\-") +
                                           QString(name).replace(QLatin1Char('-'), QStringLiteral("\\-"))),
                         qPrintable(name));
    }

    // Neither the help nor the manual page says Access files are only read; both tell of the copy
    // kept beside a file before its first change.
    void helpAndManualPageTellAccessFilesAreWritten() {
        const Run help = runProgram({QStringLiteral("--help")}, kEnglish);
        const QString page = readText(QStringLiteral(MAAREF_SOURCE_DIR "/desktop/maaref.1"));
        QString pageText = page;
        pageText.remove(QStringLiteral("\\"));
        for (const QString& text : {help.out.simplified(), pageText.simplified()}) {
            QVERIFY2(text.contains(QStringLiteral("-original")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("Access/Jet to read")) &&
                         !text.contains(QStringLiteral("Access/Jet file is read only")),
                     qPrintable(text));
        }
    }

    // The command line is read before the window system is needed: a wrong option, or no display,
    // ends with a message on standard error and exit code 1; help and version need no display.
    void endsWithAMessageNotAnAbort_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");  // in standard error; empty: nothing there

        QTest::newRow("unknown option, a display")
            << QStringList{QStringLiteral("--bogus")}
            << QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")} << 1 << QStringLiteral("bogus");
        QTest::newRow("no display") << QStringList{} << QStringList{} << 1
                                    << QStringLiteral("DISPLAY is not set");
        QTest::newRow("a display that is not there")
            << QStringList{} << QStringList{QStringLiteral("DISPLAY=:987")} << 1
            << QStringLiteral("cannot open the display :987");
        QTest::newRow("-display that is not there")
            << QStringList{QStringLiteral("-display"), QStringLiteral(":986")} << QStringList{} << 1
            << QStringLiteral("cannot open the display :986");
        QTest::newRow("version among Qt's options")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                           QStringLiteral("-reverse"), QStringLiteral("--version")}
            << QStringList{} << 0 << QString();
    }
    void endsWithAMessageNotAnAbort() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, env);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Run run = runProgram(arguments, env);
        QVERIFY2(!run.crashed, qPrintable(run.err));
        QCOMPARE(run.code, code);
        if (message.isEmpty())
            QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        else
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    // Under a Persian locale, whichever of the variables names it, the command line speaks Persian
    // before any display is reached: the help (every option still listed by its name), a wrong
    // option, a start without a display and a copy that is refused.
    void persianUnderAPersianLocale_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("persian");  // in standard output when the code is 0, else in error

        const QStringList help{QStringLiteral("--help")};
        const QString helpText = QStringLiteral("این راهنما را نشان می‌دهد");
        QTest::newRow("help, LANG") << help
                                    << QStringList{QStringLiteral("LANG=fa_IR.UTF-8"),
                                                   QStringLiteral("LC_ALL="), QStringLiteral("LC_MESSAGES="),
                                                   QStringLiteral("LANGUAGE=")}
                                    << 0 << helpText;
        QTest::newRow("help, LC_ALL")
            << help
            << QStringList{QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("LC_ALL=fa_IR.UTF-8"),
                           QStringLiteral("LC_MESSAGES="), QStringLiteral("LANGUAGE=")}
            << 0 << helpText;
        QTest::newRow("help, LC_MESSAGES")
            << help
            << QStringList{QStringLiteral("LANG=en_US.UTF-8"), QStringLiteral("LC_ALL="),
                           QStringLiteral("LC_MESSAGES=fa_IR.UTF-8"), QStringLiteral("LANGUAGE=")}
            << 0 << helpText;
        const QStringList persian{QStringLiteral("LANG=fa_IR.UTF-8"), QStringLiteral("LC_ALL=fa_IR.UTF-8"),
                                  QStringLiteral("LANGUAGE=")};
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")}
                                        << persian + QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")}
                                        << 1 << QStringLiteral("را بیازمایید");
        QTest::newRow("two files") << QStringList{QStringLiteral("a.mdb"), QStringLiteral("b.mdb")} << persian
                                   << 1 << QStringLiteral("هر بار یک پروندهٔ پایگاه داده، نه 2 پرونده");
        QTest::newRow("no display") << QStringList{} << persian << 1
                                    << QStringLiteral("نمایشگری برای نشان دادن پنجره نیست");
        // A copy's own refusal, told before either file is opened.
        const QString readme = QStringLiteral(MAAREF_SOURCE_DIR "/README.md");
        QTest::newRow("copy onto itself")
            << QStringList{QStringLiteral("--copy"), readme, readme} << persian << 1
            << QStringLiteral("مبدأ و مقصد یک پایگاه داده‌اند");
    }
    void persianUnderAPersianLocale() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, env);
        QFETCH(int, code);
        QFETCH(QString, persian);
        const Run run = runProgram(arguments, env);
        QVERIFY2(!run.crashed, qPrintable(run.err));
        QCOMPARE(run.code, code);
        const QString& text = code == 0 ? run.out : run.err;
        QVERIFY2(text.contains(persian), qPrintable(text));
        if (code != 0)
            return;
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        // The same options, by the same names, as under any other locale; the usage line names the
        // program.
        const QStringList names = CommandLine::optionNames();
        QCOMPARE(optionsOfHelp(run.out), QSet<QString>(names.cbegin(), names.cend()));
        QVERIFY2(run.out.section(QLatin1Char('\n'), 0, 0).contains(QLatin1String(" maaref ")),
                 qPrintable(run.out));
    }

    void windowSystemOptionsAreLeftForQt_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("kept");
        const QString program = QStringLiteral("maaref");
        QTest::newRow("options with values") << QStringList{program,
                                                            QStringLiteral("-platform"),
                                                            QStringLiteral("xcb"),
                                                            QStringLiteral("--display"),
                                                            QStringLiteral(":1"),
                                                            QStringLiteral("-style=fusion"),
                                                            QStringLiteral("q.mdb")}
                                             << QStringList{program, QStringLiteral("q.mdb")};
        QTest::newRow("flags, and ours kept")
            << QStringList{program, QStringLiteral("-reverse"), QStringLiteral("--data-folder"),
                           QStringLiteral("-h")}
            << QStringList{program, QStringLiteral("--data-folder"), QStringLiteral("-h")};
        QTest::newRow("after --, a file")
            << QStringList{program, QStringLiteral("--"), QStringLiteral("-reverse")}
            << QStringList{program, QStringLiteral("--"), QStringLiteral("-reverse")};
        QTest::newRow("unknown option kept") << QStringList{program, QStringLiteral("--bogus")}
                                             << QStringList{program, QStringLiteral("--bogus")};
    }
    void windowSystemOptionsAreLeftForQt() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, kept);
        QCOMPARE(CommandLine::withoutWindowSystemOptions(arguments), kept);
    }

    // What some file managers pass as FILE.
    void fileUrlStandsForItsFile_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("file");
        QTest::newRow("escaped blank and Persian")
            << QStringLiteral("file:///home/u/%D9%BE%D8%B1%D8%B3%D8%B4%20ها.mdb")
            << QStringLiteral("/home/u/پرسش ها.mdb");
        QTest::newRow("escaped percent")
            << QStringLiteral("file:///tmp/100%25.mdb") << QStringLiteral("/tmp/100%.mdb");
        QTest::newRow("plain path with an escape-like name")
            << QStringLiteral("/tmp/a%20b.mdb") << QStringLiteral("/tmp/a%20b.mdb");
        QTest::newRow("relative name") << QStringLiteral("oloom.mdb") << QStringLiteral("oloom.mdb");
        QTest::newRow("web address is no file")
            << QStringLiteral("https://example.org/a.mdb") << QStringLiteral("https://example.org/a.mdb");
    }
    void fileUrlStandsForItsFile() {
        QFETCH(QString, argument);
        QFETCH(QString, file);
        QCOMPARE(CommandLine::fileOfArgument(argument), file);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
