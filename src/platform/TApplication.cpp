#include "TApplication.h"

#include "ErrorReport.h"
#include "Exception.h"
#include "FontSubstitutes.h"
#include "MessageBox.h"
#include "WindowPlacement.h"

#include <QIcon>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

namespace maaref {

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title_(applicationTitleFromPath(QCoreApplication::applicationFilePath())) {
    // The window's own picture is the whole look: no style sheet or palette from the desktop
    // theme should change it.
    setQuitOnLastWindowClosed(true);
    // The desktop entry installed with the program, which the desktop matches to the window.
    setDesktopFileName(QStringLiteral(MAAREF_APP_ID));
    // The plain look of the controls, the same on every desktop.
    if (QStyle* plain = QStyleFactory::create(QStringLiteral("Windows"))) {
        setStyle(plain);
        setPalette(plain->standardPalette());
    }
    installFontSubstitutes();
    // The program's main icon, when the program carries one: the task-bar entry's, and the icon of
    // every window that sets none of its own.
    const QIcon icon(QStringLiteral(":/MAINICON"));
    if (!icon.availableSizes().isEmpty())
        setWindowIcon(icon);
    StoreWait::setObserver(&heldInput_);
}

TApplication::~TApplication() {
    StoreWait::setObserver(nullptr);
}

void reportCurrentError() {
    auto* application = qobject_cast<TApplication*>(QCoreApplication::instance());
    if (!application)
        throw;
    application->handleCurrentException();
}

TApplication* TApplication::instance() {
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleCurrentException();
        return false;
    }
}

void TApplication::handleCurrentException() {
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        showException(error);
    } catch (const std::exception& error) {
        showException(Exception(QString::fromLocal8Bit(error.what())));
    }
}

void TApplication::showException(const Exception& error) {
    MessageBoxRequest request;
    request.caption = title_;
    request.text = errorReportText(error.message());
    // What the user gave after the failing command was meant for a window the failure changed:
    // it is dropped rather than carried out, or typed into this report.
    if (heldInput_.drop() > 0)
        request.text += QStringLiteral("\n\nWhat was typed or pressed after this was not carried out.");
    request.icon = QMessageBox::Critical;
    request.buttons = QMessageBox::Ok;
    request.direction = Qt::LeftToRight;
    MessageBox::show(request, nullptr);
}

void TApplication::reportTopLevel(const Exception& error) {
    failed_ = true;
    MessageBoxRequest request;
    request.caption = QStringLiteral("Application Error");
    request.text = topLevelReportText(error);
    request.icon = QMessageBox::Critical;
    request.buttons = QMessageBox::Ok;
    MessageBox::show(request, nullptr);
}

int TApplication::run() {
    if (failed_ || !mainForm_)
        return 1;
    placeAtDesktopCentre(*mainForm_);
    mainForm_->show();
    const int code = exec();
    delete mainForm_;
    mainForm_ = nullptr;
    return code;
}

}  // namespace maaref
