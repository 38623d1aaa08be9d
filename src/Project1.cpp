// The program's entry: initialise, create the main window, run the message loop.
#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
    maaref::TApplication Application(argc, argv);
    Application.createForm(Form1);
    return Application.run();
}
