// The program's command line: which database file to open, --help and --version.
//
//   maaref                 oloom.mdb in the current folder
//   maaref FILE            FILE (SQLite 3 or Access/Jet), by the same rules and reports
//   maaref --data-folder   oloom.mdb in the user's data folder, a copy of the installed sample
//                          put there on first start (how the desktop's menu starts the reader)
#pragma once

#include <optional>

namespace maaref {

class TApplication;

class CommandLine {
public:
    // Answers --help and --version straight from the program's arguments, before the
    // application object exists, so that they need no display: the exit code, or nothing when
    // neither was asked for. Arguments it does not know may be the window system's, and wait for
    // apply().
    static std::optional<int> answer(int argc, char** argv);

    // Reads the application's arguments and chooses the database file the window will open.
    // --help and --version print to standard output and give exit code 0; a wrong argument is
    // told on standard error and gives exit code 1: the program then ends without a window.
    // A sample that cannot be copied into the data folder is shown by the default error report,
    // and the program goes on (the missing file is then reported when the store opens).
    static std::optional<int> apply(TApplication& application);
};

}  // namespace maaref
