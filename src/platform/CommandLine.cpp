#include "CommandLine.h"

#include "DataFolder.h"
#include "DatabaseFile.h"
#include "Exception.h"
#include "TApplication.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <cstdio>

namespace maaref {

namespace {
void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

const QString kProgram = QStringLiteral("maaref");

// The parser with the program's options; help and version are looked up by their long names.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and end.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the program's version and end.")};
    QCommandLineOption dataFolder{
        QStringLiteral("data-folder"),
        QStringLiteral("Open oloom.mdb in the user's data folder (%1), putting a copy of the installed "
                       "sample database there on first start. The desktop's menu starts the reader so.")
            .arg(DataFolder::path())};

    Parser() {
        parser.setApplicationDescription(
            QStringLiteral("A reader for a Persian database of questions and answers on Quranic teachings.\n"
                           "Without FILE it opens oloom.mdb in the current folder."));
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(dataFolder);
        parser.addPositionalArgument(
            QStringLiteral("FILE"),
            QStringLiteral(
                "The questions database to open (SQLite 3, or Access/Jet to read) instead of oloom.mdb."),
            QStringLiteral("[FILE]"));
    }

    // Prints the help or the version when asked for; the exit code then.
    std::optional<int> answered() const {
        if (parser.isSet(help)) {
            // The program's own name, also before the application object knows its file.
            QString text = parser.helpText();
            text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                         QStringLiteral("Usage: ") + kProgram);
            print(stdout, text);
            return 0;
        }
        if (parser.isSet(version)) {
            print(stdout, QStringLiteral("%1 %2\n").arg(kProgram, QStringLiteral(MAAREF_VERSION)));
            return 0;
        }
        return std::nullopt;
    }
};
}  // namespace

std::optional<int> CommandLine::answer(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    Parser p;
    p.parser.parse(arguments);
    return p.answered();
}

std::optional<int> CommandLine::apply(TApplication& application) {
    const QString& program = kProgram;
    Parser p;
    QCommandLineParser& parser = p.parser;
    if (!parser.parse(QCoreApplication::arguments())) {
        print(stderr, QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(program, parser.errorText()));
        return 1;
    }
    if (const auto code = p.answered())
        return code;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        print(stderr, QStringLiteral("%1: one database file at a time, not %2\nTry '%1 --help'.\n")
                          .arg(program)
                          .arg(files.size()));
        return 1;
    }
    if (files.size() == 1 && files.first().isEmpty()) {
        print(stderr, QStringLiteral("%1: the file name is empty\nTry '%1 --help'.\n").arg(program));
        return 1;
    }

    if (!files.isEmpty()) {
        setDatabaseFile(files.first());
    } else if (parser.isSet(p.dataFolder)) {
        QString database;
        try {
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
