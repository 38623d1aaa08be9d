// SPDX-License-Identifier: GPL-3.0-or-later
// The program's entry: initialise, choose the database file from the command line, create the
// main window, run the message loop.
#include "CommandLine.h"
#include "DatabaseFile.h"
#include "SingleWindow.h"
#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
    // The command line is read, and --help and --version answered, before the window system is
    // reached; a wrong argument or no display ends the program here with exit code 1.
    if (const auto code = maaref::CommandLine::answer(argc, argv))
        return *code;
    maaref::TApplication Application(argc, argv);
    if (const auto code = maaref::CommandLine::apply(Application))
        return *code;
    // A file that already has its window gets it to the front, and no second window edits it.
    maaref::SingleWindow single(maaref::databaseFilePath(QStringLiteral("oloom.mdb")));
    if (single.handOver())
        return 0;
    Application.createForm(Form1);
    // (Two starts within the same moment may both open a window; the later one then answers.)
    if (Form1)
        single.listen(Form1);
    return Application.run();
}
