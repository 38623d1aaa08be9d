// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "DataFolder.h"
#include "DatabaseFile.h"
#include "Exception.h"
#include "PasswordDialog.h"
#include "ServerConnection.h"
#include "ServerLogin.h"
#include "TApplication.h"
#include "TableCopy.h"
#include "Translations.h"
#include "WindowSystem.h"

#include <unistd.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <cstdio>
#include <vector>

namespace maaref {

namespace {
// Encodes the text in the locale's 8-bit encoding and flushes at once, so a bar drawn with a
// carriage return shows before the next record, and lines written to standard output and standard
// error appear in the order they were written.
void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The name that every message and the help's usage line use, whatever path the program was started
// by.
const QString kProgram = QStringLiteral("maaref");

// How far a copy has come, on standard error: on a terminal a bar redrawn in place with the time
// left, otherwise a plain line now and then (the first after the first record).
class CopyProgressReport : public CopyProgress {
public:
    // Whether standard error is a terminal is decided once, here. The clock starts with the
    // report, so every time it measures includes opening the source and the destination.
    CopyProgressReport() : terminal_(::isatty(STDERR_FILENO) == 1) { clock_.start(); }
    // The bar is drawn without a newline, so its line is ended here, and only if a bar was drawn.
    // `copyTable` scopes the report so that this happens before the summary is printed.
    ~CopyProgressReport() override {
        if (drawn_)
            std::fputs("\n", stderr);
    }
    // `done` counts the records copied out of `total`. The call with `done == total` is always
    // drawn in both modes, whatever the time since the last drawing.
    void progress(qint64 done, qint64 total) override {
        const qint64 now = clock_.elapsed();
        const bool last = done == total;
        // The rate is taken from the first record on, once it has run a second: opening the source
        // and the destination would make the first estimates far too long.
        if (firstAt_ < 0)
            firstAt_ = now;
        if (terminal_) {
            // On a terminal the bar is redrawn at most every 100 ms, except for the last record.
            if (!last && now - shown_ < 100)
                return;
            shown_ = now;
            const int width = 30;
            // With a width of 30, `done` 250 of `total` 1000 gives 7 '#' and 23 '-'. A total of 0
            // gives a full bar rather than dividing by zero.
            const int filled = total > 0 ? int(done * width / total) : width;
            QString bar = QString(filled, u'#') + QString(width - filled, u'-');
            QString left;
            // The time left is the time spent per record since the first record, times the records
            // still to come, rounded up to whole seconds. For example, with `firstAt_` 500, now
            // 2500, `done` 101 and `total` 1001: 2000 × 900 / 100 = 18000 ms, shown as 18 s.
            // Requiring `done > 1` keeps the divisor above zero.
            if (done > 1 && !last && now - firstAt_ >= 1000)
                left = QCoreApplication::translate("CommandLine", ", %1 left")
                           .arg(duration(((now - firstAt_) * (total - done) / (done - 1) + 999) / 1000));
            // The carriage return goes back to the start of the line, and the escape sequence
            // clears what is left of it, so a shorter text leaves no characters from the longer
            // one before it.
            print(stderr, QStringLiteral("\r[%1] %2\x1b[K")
                              .arg(bar, QCoreApplication::translate("CommandLine", "%1/%2 records%3")
                                            .arg(done)
                                            .arg(total)
                                            .arg(left)));
            drawn_ = true;
            return;
        }
        // Without a terminal, a line is printed for the first record, for the last one, and
        // otherwise at most every two seconds.
        if (done != 1 && !last && now - shown_ < 2000)
            return;
        shown_ = now;
        print(stderr,
              QCoreApplication::translate("CommandLine", "copied %1 of %2 records").arg(done).arg(total) +
                  u'\n');
    }

private:
    // Whole seconds as text: 45 gives "45 s", and 125 gives "2 min 5 s".
    static QString duration(qint64 seconds) {
        if (seconds < 60)
            return QCoreApplication::translate("CommandLine", "%1 s").arg(seconds);
        return QCoreApplication::translate("CommandLine", "%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
    }
    bool terminal_;
    bool drawn_ = false;
    QElapsedTimer clock_;
    // Milliseconds since the report began at the last drawing. Starting at 0, a terminal skips any
    // record reported within the first 100 ms, unless it is the last.
    qint64 shown_ = 0;
    // -1 until the first record is reported.
    qint64 firstAt_ = -1;
};

// A file named on the command line as the copy names it: absolute, a file:// URL as its file.
QString copyPlace(const QString& argument);

// The parser with the program's options; help and version are looked up by their long names.
struct Parser {
    // Declared before the options but filled only by the constructor. The option texts are
    // translated when a Parser is made, so translations must be installed by then.
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QCoreApplication::translate("CommandLine", "Show this help and end.")};
    QCommandLineOption version{
        {QStringLiteral("v"), QStringLiteral("version")},
        QCoreApplication::translate("CommandLine", "Show the program's version and end.")};
    // The help text holds the data folder's path as it is when the Parser is made.
    QCommandLineOption dataFolder{
        QStringLiteral("data-folder"),
        QCoreApplication::translate(
            "CommandLine",
            "Open oloom.mdb in the user's data folder (%1), putting a copy of the installed "
            "sample database there on first start. The desktop's menu starts the reader so.")
            .arg(DataFolder::path())};

    // Takes its URI as the option's own value, not as a positional argument.
    QCommandLineOption prepareServer{
        QStringLiteral("prepare-server"),
        QCoreApplication::translate(
            "CommandLine",
            "Set the questions table (Table1) of the PostgreSQL database URI up for fast folded "
            "searches, as far as the role may: the pg_trgm extension, this program's folding "
            "function, a stored folded copy of each question field and a trigram index on each "
            "copy. Says what it did and what it could not do, and ends."),
        QStringLiteral("URI")};
    // A flag without a value: SOURCE and DEST are read from the positional arguments by
    // `copyTable`.
    QCommandLineOption copy{
        QStringLiteral("copy"),
        QCoreApplication::translate(
            "CommandLine",
            "Copy the questions table (Table1) of SOURCE to DEST and end; each is an Access (Jet 4) "
            "file, an SQLite file or a PostgreSQL URI. The records keep the source's order and "
            "arrive all or none. A DEST that does not exist is made as a new SQLite file (an "
            "Access file is never made); a server gets the table when it has none, and is then "
            "set up as --prepare-server sets it up. A password is looked for only where libpq "
            "looks (~/.pgpass, PGPASSWORD, a service file). Usage: --copy SOURCE DEST.")};
    QCommandLineOption replace{
        QStringLiteral("replace"),
        QCoreApplication::translate(
            "CommandLine",
            "With --copy: delete the records DEST's table holds, in the same step; without it a "
            "table that holds records is refused.")};

    // The options are added in the order the help lists them.
    Parser() {
        parser.setApplicationDescription(QCoreApplication::translate(
            "CommandLine",
            "A reader for a Persian database of questions and answers on Quranic teachings.\n"
            "Without FILE it opens oloom.mdb in the current folder."));
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(dataFolder);
        parser.addOption(prepareServer);
        parser.addOption(copy);
        parser.addOption(replace);
        parser.addPositionalArgument(
            QStringLiteral("FILE"),
            QCoreApplication::translate(
                "CommandLine",
                "The questions database to open instead of oloom.mdb, read and written: SQLite 3, "
                "or Access 2000 (Jet 4), which is changed in place after a copy of it as it was "
                "is kept beside it (NAME-original.mdb for NAME.mdb). An Access file that is "
                "read-only, open in Access, password-protected, of a later format or with "
                "indexes this program does not keep is only read. A file:// URL stands for "
                "its file. A PostgreSQL URI (postgresql://user@host:port/dbname, or "
                "postgresql:///dbname?host=/run/postgresql) opens the table Table1 on that server "
                "instead; a password is looked for where libpq looks (~/.pgpass, PGPASSWORD, a "
                "service file), else asked for."),
            QStringLiteral("[FILE]"));
    }

    // A wrong argument: the message on standard error, and exit code 1.
    static int refuse(const QString& why) {
        // Prints, for example, "maaref: the file name is empty" followed by "Try 'maaref
        // --help'.", and gives the exit code 1.
        print(stderr, QStringLiteral("%1: %2\n%3\n")
                          .arg(kProgram, why,
                               QCoreApplication::translate("CommandLine", "Try '%1 --help'.").arg(kProgram)));
        return 1;
    }

    // Parses `arguments` (the program's, without the window system's options); the exit code when
    // the program ends here.
    std::optional<int> parse(const QStringList& arguments) {
        // Unknown options and options missing their value are refused with the parser's own
        // message.
        if (!parser.parse(arguments))
            return refuse(parser.errorText());
        // Help, version, server preparation and copying each end the program here with their own
        // exit code.
        if (const auto code = answered())
            return code;
        const QStringList files = parser.positionalArguments();
        if (parser.isSet(copy))
            return std::nullopt;  // answered() took them
        // For example, "maaref a.mdb b.mdb" is refused with "one database file at a time, not 2".
        if (files.size() > 1)
            return refuse(QCoreApplication::translate("CommandLine", "one database file at a time, not %1")
                              .arg(files.size()));
        // An argument given as an empty string is refused rather than opened as a file with no
        // name.
        if (files.size() == 1 && files.first().isEmpty())
            return refuse(QCoreApplication::translate("CommandLine", "the file name is empty"));
        return std::nullopt;
    }

    // Prints the help or the version when asked for; the exit code then.
    std::optional<int> answered() const {
        // The options are checked in this order: help, prepare-server, version, copy, then a stray
        // replace. So "--help --version" prints only the help.
        if (parser.isSet(help)) {
            // The program's own name, also before the application object knows its file: the
            // usage line names the program as it was started.
            QString text = parser.helpText();
            // QCommandLineParser names the program in its usage line by the path it was started
            // with. That path is replaced with the program's name only if it is found before the
            // first newline. For example, "/usr/bin/maaref" becomes "maaref".
            const QString started = QCoreApplication::arguments().value(0);
            const qsizetype at = started.isEmpty() ? -1 : text.indexOf(started);
            if (at >= 0 && at < text.indexOf(u'\n'))
                text.replace(at, started.size(), kProgram);
            print(stdout, text);
            return 0;
        }
        if (parser.isSet(prepareServer)) {
            const QString uri = parser.value(prepareServer);
            // The URI is checked before anything is attempted, so a file name given here is
            // refused at once.
            if (!isServerUri(uri)) {
                print(stderr, QStringLiteral("%1: %2\n")
                                  .arg(kProgram, QCoreApplication::translate(
                                                     "CommandLine",
                                                     "--prepare-server takes a postgresql:// URI, not '%1'")
                                                     .arg(uri)));
                return 1;
            }
            try {
                QStringList report;
                // The table is always Table1. The report is printed whether or not every step
                // succeeded, and the exit code is 0 only when all of them did.
                const bool complete = maaref::prepareServer(uri, QStringLiteral("Table1"), report);
                print(stdout, report.join(u'\n') + u'\n');
                return complete ? 0 : 1;
            } catch (const Exception& error) {
                print(stderr, QStringLiteral("%1: %2\n").arg(kProgram, error.message()));
                return 1;
            }
        }
        // The version text comes from the MAAREF_VERSION macro set at build time.
        if (parser.isSet(version)) {
            print(stdout, QStringLiteral("%1 %2\n").arg(kProgram, QStringLiteral(MAAREF_VERSION)));
            return 0;
        }
        if (parser.isSet(copy))
            return copyTable();
        // --replace alone is refused, since only copying reads it.
        if (parser.isSet(replace))
            return refuse(QCoreApplication::translate("CommandLine", "--replace goes with --copy"));
        return std::nullopt;
    }

    int copyTable() const {
        const QStringList places = parser.positionalArguments();
        // Exactly two names are needed: with one or three, the message counts them.
        if (places.size() != 2)
            return refuse(
                QCoreApplication::translate("CommandLine", "--copy takes a SOURCE and a DEST, not %1 names")
                    .arg(places.size()));
        for (const QString& place : places)
            if (place.isEmpty())
                return refuse(QCoreApplication::translate("CommandLine", "--copy: a name is empty"));
        const QString source = copyPlace(places.at(0));
        const QString destination = copyPlace(places.at(1));
        try {
            CopyOutcome outcome;
            {
                // The report lives only in this block, so its destructor ends the bar's line
                // before the summary is printed.
                CopyProgressReport progress;
                outcome = copyQuestionTable(source, destination, parser.isSet(replace), &progress);
            }
            if (!outcome.report.isEmpty())
                print(stdout, outcome.report.join(u'\n') + u'\n');
            // The summary names the places as typed, not as the absolute paths, and gives the
            // seconds with one decimal, as in "in 3.4 s".
            print(stdout,
                  QCoreApplication::translate("CommandLine", "copied %1 records from %2 to %3 in %4 s")
                          .arg(QString::number(outcome.records), places.at(0), places.at(1),
                               QString::number(outcome.seconds, 'f', 1)) +
                      u'\n');
            return 0;
        } catch (const Exception& error) {
            // The message is checked both for the English word and for its translation, since the
            // server's login messages may reach here in the user's language.
            QString message = error.message();
            // The command line has no dialog to ask for a password with.
            if (message.contains(QLatin1String("password")) ||
                message.contains(QCoreApplication::translate(
                    "CommandLine", "password",
                    "The word for a password as the messages about a server's login hold it.")))
                message =
                    QCoreApplication::translate(
                        "CommandLine",
                        "%1 (the command line asks for no password: put it in ~/.pgpass, PGPASSWORD or a "
                        "service file)")
                        .arg(message);
            print(stderr, QStringLiteral("%1: %2\n").arg(kProgram, message));
            return 1;
        }
    }
};
// Used by `copyTable` for both SOURCE and DEST: a server URI is returned unchanged, anything else
// as an absolute file path.
QString copyPlace(const QString& argument) {
    if (isServerUri(argument))
        return argument;
    return QFileInfo(CommandLine::fileOfArgument(argument)).absoluteFilePath();
}

}  // namespace

namespace {
// The window system's options that QGuiApplication, QApplication and the X11 plug-in take from the
// command line, with and without a value.
const QSet<QString> kWindowSystemOptionsWithValue = {QStringLiteral("platform"),
                                                     QStringLiteral("platformpluginpath"),
                                                     QStringLiteral("platformtheme"),
                                                     QStringLiteral("plugin"),
                                                     QStringLiteral("qwindowgeometry"),
                                                     QStringLiteral("geometry"),
                                                     QStringLiteral("qwindowicon"),
                                                     QStringLiteral("icon"),
                                                     QStringLiteral("qwindowtitle"),
                                                     QStringLiteral("title"),
                                                     QStringLiteral("session"),
                                                     QStringLiteral("display"),
                                                     QStringLiteral("name"),
                                                     QStringLiteral("visual"),
                                                     QStringLiteral("style"),
                                                     QStringLiteral("stylesheet"),
                                                     QStringLiteral("qmljsdebugger")};
// Window-system options that take no value: each is removed on its own.
const QSet<QString> kWindowSystemFlags = {QStringLiteral("reverse"),     QStringLiteral("nograb"),
                                          QStringLiteral("dograb"),      QStringLiteral("sync"),
                                          QStringLiteral("widgetcount"), QStringLiteral("testability")};
}  // namespace

// Keeps the program's name, every argument after "--", a lone "-" and every argument not starting
// with a dash. The window-system options are removed, in one-dash or two-dash form, with their
// values. For example, [maaref, -platform, offscreen, --style=Fusion, -reverse, a.db] becomes
// [maaref, a.db].
QStringList CommandLine::withoutWindowSystemOptions(const QStringList& arguments) {
    QStringList kept;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (i == 0 || optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument.size() < 2) {
            kept.append(argument);
            continue;
        }
        // "--" itself is kept, so the parser also treats what follows as positional arguments.
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            kept.append(argument);
            continue;
        }
        // The option's name without its one or two leading dashes.
        QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        // In the name=value form the value is part of the same argument, so only that argument is
        // dropped. "dialogs" and "fontengine" are recognised only in this form.
        if (equals >= 0) {
            if (kWindowSystemOptionsWithValue.contains(name.left(equals)) ||
                name.startsWith(QLatin1String("dialogs=")) || name.startsWith(QLatin1String("fontengine=")))
                continue;
        } else if (kWindowSystemOptionsWithValue.contains(name)) {
            // Skips the value that follows the option. When the option is the last argument, the
            // loop simply ends.
            ++i;  // and its value
            continue;
        } else if (kWindowSystemFlags.contains(name)) {
            continue;
        }
        // The program's own options, and unknown ones, are kept for the parser to accept or
        // refuse.
        kept.append(argument);
    }
    return kept;
}

// The "file:" prefix is matched without regard to case. A URL that strict parsing rejects, or one
// that names no local file, is returned exactly as typed.
QString CommandLine::fileOfArgument(const QString& argument) {
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            return url.toLocalFile();
    }
    return argument;
}

// Makes a throwaway Parser just to read its option names. Each option gives its short names before
// its long one: "h" and "help", "v" and "version", then the long-only names.
QStringList CommandLine::optionNames() {
    const Parser p;
    QStringList names;
    for (const QCommandLineOption* option :
         {&p.help, &p.version, &p.dataFolder, &p.prepareServer, &p.copy, &p.replace})
        names.append(option->names());
    return names;
}

std::optional<int> CommandLine::answer(int argc, char** argv) {
    // An application object without a display, for the time the command line is read: the help,
    // the refusals and the store's messages are then in the user's language. It ends before the
    // window's own application object begins.
    // Its own copy of the arguments: it may take some of them out, which the window's must see.
    std::vector<char*> own(argv, argv + argc);
    // A null pointer after the last argument, as argv has one at argv[argc].
    own.push_back(nullptr);
    // `count` and `own` are declared before `reading`, so they outlive it: QCoreApplication needs
    // its argc and argv to stay valid while it exists. The copy leaves the caller's argc and argv
    // untouched.
    int count = argc;
    QCoreApplication reading(count, own.data());
    installTranslations(reading);
    QStringList arguments;
    // The full arguments, window-system options included, read from the caller's argv rather than
    // from the copy the application object may have changed.
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    Parser p;
    // The parser sees the arguments without the window-system options, which it would otherwise
    // refuse as unknown.
    if (const auto code = p.parse(withoutWindowSystemOptions(arguments)))
        return code;
    // Checked only after help, version, copying and server preparation have had their turn, so
    // those work without any display.
    if (const auto problem = windowSystemProblem(arguments)) {
        print(stderr, QStringLiteral("%1: %2\n").arg(kProgram, *problem));
        return 1;
    }
    return std::nullopt;
}

std::optional<int> CommandLine::apply(TApplication& application) {
    // Parses again, from what the window's application object left, and refuses anything wrong on
    // its own terms.
    Parser p;
    QCommandLineParser& parser = p.parser;
    // What is left once the application object has taken its own options; answer() has already
    // refused anything wrong, but apply() holds on its own.
    if (const auto code = p.parse(QCoreApplication::arguments()))
        return code;
    const QStringList files = parser.positionalArguments();

    // A server may ask for a password that libpq finds nowhere: the dialog asks the user.
    PasswordDialog::install();
    // A FILE argument takes precedence over --data-folder. With neither, no database file is set
    // here.
    if (!files.isEmpty()) {
        setDatabaseFile(fileOfArgument(files.first()));
    } else if (parser.isSet(p.dataFolder)) {
        QString database;
        try {
            // If the sample cannot be placed, the error is shown and the path the database would
            // have in the data folder is still chosen.
            database = DataFolder::prepareDatabase();
        } catch (const Exception& error) {
            application.showException(error);
            database = QDir(DataFolder::path()).filePath(QStringLiteral("oloom.mdb"));
        }
        setDatabaseFile(database);
    }
    return std::nullopt;
}

}  // namespace maaref
