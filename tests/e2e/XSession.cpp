// SPDX-License-Identifier: GPL-3.0-or-later
#include "XSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {

namespace {

// The header keeps the Xlib connection as void* so it need not include Xlib; each use casts it
// back here.
Display* xdisplay(void* d) {
    return static_cast<Display*>(d);
}

void pause(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
}

// Display n counts as taken when an X server's socket or lock file for n exists.
bool displayTaken(int n) {
    return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n));
}

}  // namespace

XDisplay::XDisplay(bool windowManager) {
    // A display number of our own: start from one derived from the process id, skip the taken.
    int n = 200 + int(getpid() % 500);
    for (int tries = 0; tries < 20 && !display_; ++tries, ++n) {
        if (displayTaken(n))
            continue;
        name_ = QStringLiteral(":%1").arg(n);
        server_ = std::make_unique<QProcess>();
        // The server's errors reach the test's own error output; its standard output is discarded.
        server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_->setStandardOutputFile(QProcess::nullDevice());
        server_->start(QStringLiteral("Xvfb"),
                       {name_, QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(screenSize().width()).arg(screenSize().height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // A server that cannot start at all ends the constructor at once with error_ set, without
        // trying further numbers.
        if (!server_->waitForStarted(5000)) {
            error_ = QStringLiteral("Xvfb cannot be started (is it installed?)");
            return;
        }
        const QByteArray displayName = name_.toLocal8Bit();
        QDeadlineTimer deadline(10000);
        // XOpenDisplay is retried every 50 ms for up to 10 s, and only while the server process
        // still runs, so a server that exits ends the wait early.
        while (!deadline.hasExpired() && server_->state() == QProcess::Running) {
            display_ = XOpenDisplay(displayName.constData());
            if (display_)
                break;
            pause(50);
        }
        // The server that gave no connection is killed before the next number is tried; server_ is
        // then replaced by a new process.
        if (!display_) {
            server_->kill();
            server_->waitForFinished(2000);
        }
    }
    // Reached after 20 numbers without a connection; ok() is false from here on.
    if (!display_) {
        error_ = QStringLiteral("no private X display could be started");
        return;
    }
    // A desktop with a Persian layout beside the English one, as a Persian reader has it: the
    // program selects it while active, and Persian letters are typed from the keymap itself (a
    // letter missing from the keymap would be typed through a remapped key, which races with the
    // program's reading of the keymap).
    tool(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us,ir")});
    if (windowManager) {
        windowManager_ = std::make_unique<QProcess>();
        // The window manager gets the display's environment, so it runs on this private server.
        windowManager_->setProcessEnvironment(environment());
        windowManager_->setStandardOutputFile(QProcess::nullDevice());
        windowManager_->setStandardErrorFile(QProcess::nullDevice());
        windowManager_->start(QStringLiteral("openbox"), {});
        // Managing once it announces itself on the root window.
        QDeadlineTimer deadline(10000);
        // xprop prints a "window id" for _NET_SUPPORTING_WM_CHECK once a window manager has set
        // that property on the root window; it is polled every 50 ms for up to 10 s.
        while (!deadline.hasExpired() &&
               !tool(QStringLiteral("xprop"),
                     {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QStringLiteral("window id")))
            pause(50);
        // Only error_ is set; the openbox process is left running and is stopped by the
        // destructor.
        if (deadline.hasExpired())
            error_ = QStringLiteral("the window manager did not start");
    }
}

// The harness's own connection is closed first; then the window manager is stopped before the
// server, each asked to terminate and killed after 5 s.
XDisplay::~XDisplay() {
    if (display_)
        XCloseDisplay(xdisplay(display_));
    for (auto* p : {windowManager_.get(), server_.get()}) {
        if (p && p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
    }
}

QProcessEnvironment XDisplay::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing these keeps a platform choice inherited from the test's own environment from
    // steering Qt programs away from DISPLAY.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DISPLAY"), name_);
    // The XDG folders point into runtime_, so settings and caches written by the programs stay
    // private and are removed with the XDisplay.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), runtime_.filePath(QStringLiteral("cache")));
    return env;
}

QString XDisplay::tool(const QString& program, const QStringList& args, int timeoutMs) const {
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(program, args);
    // A program that runs past timeoutMs is killed; whatever it wrote before is still returned,
    // and a program that cannot start gives an empty text.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QImage XDisplay::grab(const QRect& area) const {
    // With no connection, or when XGetImage fails, a null QImage is returned.
    Display* d = xdisplay(display_);
    if (!d)
        return {};
    XImage* x = XGetImage(d, DefaultRootWindow(d), area.x(), area.y(), unsigned(area.width()),
                          unsigned(area.height()), AllPlanes, ZPixmap);
    if (!x)
        return {};
    QImage out(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int c = 0; c < area.width(); ++c) {
            const unsigned long p = XGetPixel(x, c, y);
            // Each pixel is split as red in bits 16–23, green 8–15 and blue 0–7, the layout of the
            // 24-bit screen Xvfb was started with: 0x336699 becomes qRgb(0x33, 0x66, 0x99).
            line[c] = qRgb(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
        }
    }
    XDestroyImage(x);
    return out;
}

int XDisplay::keyboardGroup() const {
    XkbStateRec state;
    // -1 when there is no connection or the XKB state cannot be read.
    if (!display_ || XkbGetState(xdisplay(display_), XkbUseCoreKbd, &state) != Success)
        return -1;
    return state.locked_group;
}

void XDisplay::setKeyboardGroup(int group) const {
    if (!display_)
        return;
    XkbLockGroup(xdisplay(display_), XkbUseCoreKbd, unsigned(group));
    // XSync sends the request and waits for the server, so the new group is in effect when the
    // call returns.
    XSync(xdisplay(display_), False);
}

void XDisplay::setClipboard(const QString& text) const {
    // xclip stays behind as the selection's owner until someone else takes it.
    QProcess p;
    p.setProcessEnvironment(environment());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral("xclip"),
            {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
    p.waitForStarted(5000);
    p.write(text.toUtf8());
    // Closing the write channel ends xclip's input; only then does it take the selection.
    p.closeWriteChannel();
    p.waitForFinished(5000);
}

QString XDisplay::clipboard() const {
    // Limited to 5 s; an empty text when xclip gives nothing.
    return tool(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 5000);
}

Reader::Reader(XDisplay& display, const QString& folder, const QString& lang)
    : Reader(display, folder, {QStringLiteral(MAAREF_BINARY)}, QProcessEnvironment(), lang) {}

Reader::Reader(XDisplay& display, const QString& folder, const QStringList& command,
               const QProcessEnvironment& environment, const QString& lang)
    : display_(display) {
    // The pointer waits in the screen's corner, away from where the window will open.
    display.tool(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    QProcessEnvironment env = display.environment();
    // Variables in `environment` override those of the display's environment with the same name.
    for (const QString& name : environment.keys()) env.insert(name, environment.value(name));
    // LC_ALL would override LANG and LANGUAGE would choose translations on its own, so both go and
    // `lang` alone sets the locale.
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LANG"), lang);
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(folder);
    // Merged channels make output() return standard output and errors together.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // `command` must hold at least the program file; the rest are its arguments.
    process_.start(command.first(), command.mid(1));
    process_.waitForStarted(5000);
}

Reader::~Reader() {
    if (process_.state() != QProcess::NotRunning) {
        // The process is killed outright, not asked to end.
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QList<XWindow> Reader::windows() const {
    QList<XWindow> out;
    const QString ids = display_.tool(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--pid"), QString::number(process_.processId())});
    for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString shell = display_.tool(
            QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        int values[4] = {0, 0, 0, 0};
        const char* keys[4] = {"X", "Y", "WIDTH", "HEIGHT"};
        // Each key is matched as a whole line of xdotool's shell output; "X=207", "Y=109",
        // "WIDTH=865", "HEIGHT=682" give QRect(207, 109, 865, 682), and a missing key leaves 0.
        for (int k = 0; k < 4; ++k) {
            const auto m = QRegularExpression(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(keys[k])),
                                              QRegularExpression::MultilineOption)
                               .match(shell);
            if (m.hasMatch())
                values[k] = m.captured(1).toInt();
        }
        out.append({id, QRect(values[0], values[1], values[2], values[3])});
    }
    return out;
}

XWindow Reader::waitForWindow(const QSize& size, int timeoutMs) const {
    QDeadlineTimer deadline(timeoutMs);
    // Polls every 50 ms and gives up early once the process has ended.
    while (!deadline.hasExpired() && running()) {
        for (const XWindow& w : windows())
            if (w.geometry.size() == size)
                return w;
        pause(50);
    }
    return {};
}

QString Reader::answerReportBeforeWindow() {
    QList<XWindow> shown;
    QDeadlineTimer deadline(15000);
    while ((shown = windows()).isEmpty()) {
        if (deadline.hasExpired() || !running())
            return QStringLiteral("no window came");
        pause(50);
    }
    if (shown.size() != 1)
        return QStringLiteral("%1 windows came, not one").arg(shown.size());
    // 865×682 is the main window's size, so a single window of that size means no report came
    // before it.
    if (shown.first().geometry.size() == QSize(865, 682))
        return QStringLiteral("the window came before the report");
    // The _NET_WM_NAME property must contain the quoted application title, "maaref".
    if (!display_
             .tool(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), shown.first().id, QStringLiteral("_NET_WM_NAME")})
             .contains(QStringLiteral("\"maaref\"")))
        return QStringLiteral("the report's caption is not the application's title");
    key(QStringLiteral("Return"));
    deadline.setRemainingTime(5000);
    while (!deadline.hasExpired()) {
        const QList<XWindow> now = windows();
        // Done once no window is left or a different window is first, that is, the report has
        // gone.
        if (now.isEmpty() || now.first().id != shown.first().id)
            return {};
        pause(50);
    }
    return QStringLiteral("the report stayed after Return");
}

bool Reader::waitForMainWindow(int timeoutMs) {
    // The deadline starts before waitForWindow, so the later waits get only what remains of
    // timeoutMs.
    QDeadlineTimer deadline(timeoutMs);
    main_ = waitForWindow(QSize(865, 682), timeoutMs);
    if (main_.id.isEmpty())
        return false;
    // Drawn once two captures a moment apart agree and the picture is there.
    QImage last;
    while (!deadline.hasExpired()) {
        const QImage now = display_.grab(main_.geometry);
        // Two captures 100 ms apart must be equal, and the window's top-left 40×40 pixels must
        // match the background picture's exactly.
        if (!last.isNull() && now == last &&
            differingPixels(now.copy(0, 0, 40, 40), backgroundPicture().copy(0, 0, 40, 40)) == 0)
            break;
        last = now;
        pause(100);
    }
    if (deadline.hasExpired())
        return false;
    // Keys go where the user's would once the window manager has made the window active.
    if (display_.hasWindowManager()) {
        // Waits until xdotool reports the main window as the active one.
        while (!deadline.hasExpired() &&
               display_.tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed() !=
                   main_.id)
            pause(50);
    }
    return !deadline.hasExpired();
}

void Reader::click(const QPoint& windowPoint, int button) const {
    // Window-relative to screen coordinates: place::next (496, 625) in a window at (207, 109) is
    // pressed at (703, 734).
    const QPoint p = main_.geometry.topLeft() + windowPoint;
    display_.tool(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                   QStringLiteral("click"), QString::number(button)});
}

void Reader::key(const QString& keys) const {
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
    // Space-separated key names become separate arguments, so "ctrl+a ctrl+c" is two presses, 30
    // ms apart.
    args += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    display_.tool(QStringLiteral("xdotool"), args);
}

void Reader::type(const QString& text) const {
    // 40 ms per letter, and 30 s before xdotool is stopped, so long texts can finish.
    display_.tool(QStringLiteral("xdotool"),
                  {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text}, 30000);
}

QString Reader::copyText(const QPoint& windowPoint) const {
    static int round = 0;
    // The counter makes each call's sentinel distinct from those of earlier calls, and the leading
    // \x01 keeps it unlike text a box would hold.
    const QString sentinel = QStringLiteral("\x01nothing copied %1").arg(++round);
    display_.setClipboard(sentinel);
    click(windowPoint);
    key(QStringLiteral("ctrl+a ctrl+c"));
    QDeadlineTimer deadline(5000);
    QString text;
    while (!deadline.hasExpired()) {
        text = display_.clipboard();
        // Any change from the sentinel is the copied text; after 5 s without a change the sentinel
        // itself is returned.
        if (text != sentinel)
            return text;
        pause(50);
    }
    return text;
}

QImage Reader::grab(const QRect& windowArea) const {
    // Window-relative area moved by the window's top-left into screen coordinates.
    return display_.grab(windowArea.translated(main_.geometry.topLeft()));
}

QString Reader::windowState() const {
    const QString text =
        display_.tool(QStringLiteral("xprop"), {QStringLiteral("-id"), main_.id, QStringLiteral("WM_STATE")});
    // xprop writes the state as "window state: Normal"; an empty text when no such line comes.
    const auto m = QRegularExpression(QStringLiteral("window state: (\\w+)")).match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

int Reader::waitForExit(int timeoutMs) {
    // -1 when the process does not end within timeoutMs or ends by a crash; else its exit code.
    if (!process_.waitForFinished(timeoutMs) || process_.exitStatus() != QProcess::NormalExit)
        return -1;
    return process_.exitCode();
}

QString Reader::output() {
    // Everything the process has written so far on its merged channels.
    return QString::fromLocal8Bit(process_.readAll());
}

QImage backgroundPicture() {
    // Decoded once per process and converted to RGB32, the format grabs have, so comparisons see
    // like pixels.
    static const QImage picture =
        QImage(QStringLiteral(MAAREF_SOURCE_DIR "/src/form/pictures/background.jpg"))
            .convertToFormat(QImage::Format_RGB32);
    return picture;
}

QImage glyphPicture(const QString& button) {
    return QImage(QStringLiteral(MAAREF_SOURCE_DIR "/src/form/pictures/%1.bmp").arg(button))
        .convertToFormat(QImage::Format_RGB32);
}

int differingPixels(const QImage& a, const QImage& b) {
    // Sizes are checked first because the loop walks both pictures by a's dimensions.
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
        // The mask drops the alpha byte, so only red, green and blue are compared.
        for (int c = 0; c < x.width(); ++c) count += (p[c] & 0xffffff) != (q[c] & 0xffffff);
    }
    return count;
}

}  // namespace e2e
