// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: which database file to open, --help and --version.
//
//   maaref                 oloom.mdb in the current folder
//   maaref FILE            FILE (SQLite 3 or Access/Jet), by the same rules and reports; a file://
//                          URL (what some file managers pass) stands for its file
//   maaref URI             the table Table1 of a PostgreSQL database (postgresql://…, postgres://…)
//   maaref --prepare-server URI   sets that table up for fast searches, and ends
//   maaref --data-folder   oloom.mdb in the user's data folder, a copy of the installed sample
//                          put there on first start (how the desktop's menu starts the reader)
#pragma once

#include <QStringList>
#include <optional>

namespace maaref {

class TApplication;

class CommandLine {
public:
    // Reads the program's arguments before the application object exists, so that nothing here
    // needs a display: --help and --version are answered (exit code 0); a wrong argument, or no
    // window system to show the window on, is told on standard error (exit code 1). Nothing is
    // returned when the program should go on. The window system's own options (-platform,
    // -display, -style ...) are left for the application object.
    static std::optional<int> answer(int argc, char** argv);

    // Chooses the database file the window will open, from the application's arguments. A sample
    // that cannot be copied into the data folder is shown by the default error report, and the
    // program goes on (the missing file is then reported when the store opens).
    static std::optional<int> apply(TApplication& application);

    // The names of the program's own options (short and long), as --help lists them.
    static QStringList optionNames();

    // `arguments` without the window system's own options and their values.
    static QStringList withoutWindowSystemOptions(const QStringList& arguments);

    // The file a FILE argument names: a file:// URL's local file with its %-escapes decoded, any
    // other argument as it is.
    static QString fileOfArgument(const QString& argument);
};

}  // namespace maaref
