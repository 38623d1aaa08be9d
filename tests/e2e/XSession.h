// SPDX-License-Identifier: GPL-3.0-or-later
// Drives the real reader in a private X display: Xvfb (and openbox where a window manager is
// wanted) started and stopped by the test, real pointer presses and keys through xdotool, screen
// captures through Xlib, the clipboard through xclip.
#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace e2e {

// One private X server, with or without a window manager. The screen is 1280×900×24.
class XDisplay {
public:
    explicit XDisplay(bool windowManager = true);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    static QSize screenSize() { return {1280, 900}; }
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QString name() const { return name_; }  // ":N"
    bool hasWindowManager() const { return windowManager_ != nullptr; }

    // Runs an X tool (xdotool, xprop, xclip …) on this display; returns its standard output.
    QString tool(const QString& program, const QStringList& args, int timeoutMs = 10000) const;
    // The screen's pixels in `area` (screen coordinates), as drawn now.
    QImage grab(const QRect& area) const;

    // The keyboard's locked XKB group: 0 for the first layout (us), 1 for the second (ir).
    int keyboardGroup() const;
    void setKeyboardGroup(int group) const;

    void setClipboard(const QString& text) const;
    QString clipboard() const;

    QProcessEnvironment environment() const;

private:
    QString name_;
    QString error_;
    QTemporaryDir runtime_;
    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> windowManager_;
    void* display_ = nullptr;  // the harness's own Xlib connection, for captures
};

// A top-level window of the reader's process, as the X server sees it.
struct XWindow {
    QString id;
    QRect geometry;  // screen coordinates
};

// build/maaref started in a folder of its own on an XDisplay.
class Reader {
public:
    // `folder` holds oloom.mdb (or not); `lang` is the locale the program starts under.
    Reader(XDisplay& display, const QString& folder, const QString& lang = QStringLiteral("fa_IR.UTF-8"));
    // `command` (a program file and its arguments) started in `folder`, with `environment` added to
    // the display's.
    Reader(XDisplay& display, const QString& folder, const QStringList& command,
           const QProcessEnvironment& environment, const QString& lang = QStringLiteral("fa_IR.UTF-8"));
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The mapped windows of the process (the main window and any message box), newest last.
    QList<XWindow> windows() const;
    // Waits until a mapped window of `size` is there; an empty id when none came in time.
    XWindow waitForWindow(const QSize& size, int timeoutMs = 15000) const;
    // Waits for the main window (865×682) and for it to be drawn.
    bool waitForMainWindow(int timeoutMs = 15000);
    // Waits for an error report shown before the main window (the process's only window, captioned
    // with the application's title), answers it with Return and waits for it to go: an empty text
    // when all went so, else what went otherwise.
    QString answerReportBeforeWindow();
    QRect geometry() const { return main_.geometry; }
    QString windowId() const { return main_.id; }

    // A press and release of `button` at a point of the main window.
    void click(const QPoint& windowPoint, int button = 1) const;
    // Presses keys (xdotool key names: "ctrl+a", "Return", "Down").
    void key(const QString& keys) const;
    // Types text as a user would, letter by letter (any script).
    void type(const QString& text) const;
    // The text of the box under `windowPoint`: a press in it, Ctrl+A, Ctrl+C, then the clipboard.
    QString copyText(const QPoint& windowPoint) const;
    // The main window's pixels in `windowArea`.
    QImage grab(const QRect& windowArea) const;
    // "Normal", "Iconic" or "Withdrawn", from the window's WM_STATE.
    QString windowState() const;

    bool running() const { return process_.state() != QProcess::NotRunning; }
    // Waits for the process to end; its exit code, or -1 when it did not end normally in time.
    int waitForExit(int timeoutMs = 10000);
    QString output();

private:
    XDisplay& display_;
    QProcess process_;
    XWindow main_;
};

// The background picture the window draws, as the program decodes it.
QImage backgroundPicture();
// A glyph of a speed button ("SpeedButton2"), as stored.
QImage glyphPicture(const QString& button);
// The number of pixels where the two pictures differ, or -1 when their sizes differ.
int differingPixels(const QImage& a, const QImage& b);

}  // namespace e2e
