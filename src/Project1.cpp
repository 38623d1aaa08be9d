// The program's entry: initialise, choose the database file from the command line, create the
// main window, run the message loop.
#include "CommandLine.h"
#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
    // --help and --version are answered before the window system is reached.
    if (const auto code = maaref::CommandLine::answer(argc, argv))
        return *code;
    maaref::TApplication Application(argc, argv);
    if (const auto code = maaref::CommandLine::apply(Application))
        return *code;
    Application.createForm(Form1);
    return Application.run();
}
