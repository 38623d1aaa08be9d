// SPDX-License-Identifier: GPL-3.0-or-later
#include "TApplication.h"

#include "ErrorReport.h"
#include "Exception.h"
#include "FontSubstitutes.h"
#include "LayoutDirection.h"
#include "MessageBox.h"
#include "Translations.h"
#include "WindowPlacement.h"

#include <QDir>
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
    setWindowIcon(programIcon());
    loadTranslations();
    StoreWait::setObserver(&heldInput_);
}

QIcon TApplication::programIcon() {
    // The menu's icon, from the desktop's theme where it is installed, else the sizes the program
    // carries; the program's main icon where it carries neither.
    QIcon bundled;
    const QDir sizes(QStringLiteral(":/appicon"));
    for (const QString& file : sizes.entryList(QDir::Files)) bundled.addFile(sizes.filePath(file));
    if (bundled.availableSizes().isEmpty())
        bundled = QIcon(QStringLiteral(":/MAINICON"));
    return QIcon::fromTheme(QStringLiteral("maaref"), bundled);
}

void TApplication::loadTranslations() {
    // Qt's own texts (the buttons of the message boxes, the text boxes' menus) and the program's,
    // in the language of the user's locale; none under a locale they are not translated for.
    // The layout direction stays the program's to set (the window's follows the locale, the
    // error reports read left to right): Qt's translations would otherwise turn it.
    setLayoutDirection(Qt::LeftToRight);
    installTranslations(*this);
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
        request.text += QStringLiteral("\n\n") +
                        QCoreApplication::translate(
                            "TApplication", "What was typed or pressed after this was not carried out.");
    request.icon = QMessageBox::Critical;
    request.buttons = QMessageBox::Ok;
    // Left to right, as the report always reads; a message given in Persian reads right to left.
    request.direction = paragraphDirection(request.text, Qt::LeftToRight);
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
