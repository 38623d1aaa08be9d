// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: the message loop, the default error report and the main window.
#pragma once

#include "Exception.h"
#include "HeldInput.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <exception>
#include <memory>

namespace maaref {

// Hands the error being handled (call from a catch block) to the application's default error
// report and returns, so that it does not unwind through Qt's event delivery. Without a
// TApplication there is no report to show it, so it is thrown on.
void reportCurrentError();

// Runs a user command; what it raises goes to the error report and the event ends normally.
// `beforeReport` runs first when the command fails (to take the focus back, say).
template <typename Command, typename BeforeReport>
void guarded(Command command, BeforeReport beforeReport) {
    try {
        command();
    } catch (...) {
        beforeReport();
        reportCurrentError();
    }
}

template <typename Command>
void guarded(Command command) {
    guarded(command, [] {});
}

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The application object, or null when the running one is not a TApplication.
    static TApplication* instance();

    // Derived from the program file's name; the caption of the default error report.
    QString title() const { return title_; }

    // The input to the main window kept while a search runs beside it or the store waits.
    HeldInput& heldInput() { return heldInput_; }

    // Catches what a handler raises inside the message loop and reports it; the loop goes on.
    bool notify(QObject* receiver, QEvent* event) override;

    // The default error report for the error being handled (call from a catch block), or for
    // `error`. EAbort is silent.
    void handleCurrentException();
    void showException(const Exception& error);

    // Creates the main window; an error that escapes its creation is shown by the top-level
    // report and makes run() end the program with exit code 1.
    template <typename Form>
    void createForm(Form*& global);

    // Shows the main window centred on the desktop, runs the loop, destroys the window.
    // Returns the exit code.
    int run();

    // The icon of every window that sets none of its own, and of the task-bar entry.
    static QIcon programIcon();

private:
    void reportTopLevel(const Exception& error);
    void loadTranslations();

    QString title_;
    HeldInput heldInput_;
    QWidget* mainForm_ = nullptr;
    bool failed_ = false;
};

template <typename Form>
void TApplication::createForm(Form*& global) {
    try {
        auto* form = new Form();
        if (!mainForm_)
            mainForm_ = form;
    } catch (const Exception& error) {
        global = nullptr;
        reportTopLevel(error);
    }
}

}  // namespace maaref
