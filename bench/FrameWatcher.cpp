// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameWatcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

// The process's own environment; start copies it for the child, leaving out any QT_QPA_PLATFORM
// entry.
extern char** environ;

namespace bench {
namespace {

using namespace std::chrono_literals;

// A capture of a window that has just gone away fails; that must not end the benchmark.
int lastXError = 0;
// Installed as the Xlib error handler. It keeps the error code for capture to check and returns 0,
// so Xlib carries on after a failed request.
int recordXError(Display*, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

// Gives fractional milliseconds, so sub-millisecond captures still add up in captureTotal.
double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// VmHWM is the process's peak resident set, in kB. The number follows the six-character tag, and
// strtol skips the blanks before it. The result is 0 when the file or the line cannot be read, as
// after the process has been reaped.
long peakRssKbOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Does not block. It is true only when this call reaps the ended child; once its status has been
// collected, waitpid no longer returns the pid.
bool exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

// SubstructureNotify on the root window delivers the MapNotify of every top-level window to
// waitForWindow. XSync makes the selection take effect before any program is started, so no early
// map is missed.
FrameWatcher::FrameWatcher(int width, int height) : width_(width), height_(height) {
    display_ = XOpenDisplay(nullptr);
    if (!display_)
        throw std::runtime_error("cannot open the X display (is DISPLAY set to a running Xvfb?)");
    XSetErrorHandler(recordXError);
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

FrameWatcher::~FrameWatcher() {
    XCloseDisplay(display_);
}

// The child gets this process's environment with QT_QPA_PLATFORM forced to xcb, so a Qt program
// draws on the watched X display.
pid_t FrameWatcher::start(const Program& program) const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The copy is needed because argv must hold non-const char*.
    std::string path = program.path;
    char* argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, program.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Follows the open of fd 1, so stderr goes to the same log file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Applied in the child before exec, so relative paths the program opens resolve in its folder.
    posix_spawn_file_actions_addchdir_np(&actions, program.folder.c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno, hence strerror(rc).
    if (rc != 0)
        throw std::runtime_error("cannot start " + program.path + ": " + std::strerror(rc));
    return pid;
}

// Asks with SIGTERM and polls for the exit up to 200 × 10 ms = 2 s. After that it sends SIGKILL
// and waits blocking, so the child is reaped either way.
void FrameWatcher::stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (exited(pid))
            return;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// The cheap size check comes before the _NET_WM_PID round trip. A window of another size, or one
// whose PID property is missing or belongs to another process, is passed over.
unsigned long FrameWatcher::waitForWindow(pid_t pid, Clock::time_point deadline) {
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    // Polling the X connection's socket wakes the loop when new events arrive.
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    while (Clock::now() < deadline) {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != MapNotify)
                continue;
            const Window window = event.xmap.window;
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, window, &attributes) || attributes.width != width_ ||
                attributes.height != height_)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            // Xlib hands back 32-bit-format property items as C longs, hence the unsigned long
            // read of the single CARDINAL.
            const bool ours = XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                                 &format, &items, &after, &data) == Success &&
                              data && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid;
            if (data)
                XFree(data);
            if (ours)
                return window;
        }
        if (exited(pid))
            return 0;
        // At most 1 ms between batches, so the exit and the deadline are checked often even when
        // the display is quiet.
        poll(&fd, 1, 1);
    }
    return 0;
}

// lastXError is reset first, so an error raised by this XGetImage round trip, such as the window
// having gone away, makes the capture count as failed.
bool FrameWatcher::capture(unsigned long window, std::vector<std::uint32_t>& pixels) {
    lastXError = 0;
    XImage* image =
        XGetImage(display_, window, 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
    if (!image)
        return false;
    pixels.resize(size_t(width_) * size_t(height_));
    // With 32 bits per pixel, each row can be copied raw, stepping by bytes_per_line to skip row
    // padding. Any other depth goes pixel by pixel through XGetPixel.
    const bool flat = image->bits_per_pixel == 32;
    for (int y = 0; y < height_; ++y) {
        if (flat) {
            std::memcpy(&pixels[size_t(y) * size_t(width_)],
                        image->data + ptrdiff_t(y) * image->bytes_per_line, size_t(width_) * 4);
        } else {
            for (int x = 0; x < width_; ++x)
                pixels[size_t(y) * size_t(width_) + size_t(x)] = std::uint32_t(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return lastXError == 0;
}

// Only the low 24 RGB bits are compared; the top byte is ignored. Vectors of different sizes count
// as wholly different. For example, an 865×682 capture against an empty vector gives 589,930, far
// above kTolerance.
int FrameWatcher::difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) const {
    if (a.size() != b.size())
        return int(a.size() + b.size());
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += ((a[i] ^ b[i]) & 0xFFFFFFu) != 0;
    return count;
}

// The window wait and the settling share one 180 s deadline from the start.
void FrameWatcher::captureReference(const Program& program, std::chrono::milliseconds settle) {
    const auto startTime = Clock::now();
    const auto deadline = startTime + 180s;
    const pid_t pid = start(program);
    const Window window = waitForWindow(pid, deadline);
    if (!window) {
        stop(pid);
        throw std::runtime_error(program.path + " showed no " + std::to_string(width_) + "x" +
                                 std::to_string(height_) + " window (see " + program.log + ")");
    }
    std::vector<std::uint32_t> last, now;
    auto stableSince = Clock::now();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        if (!capture(window, now))
            continue;
        // An unpainted window is one colour; it must not pass for a settled picture.
        const bool painted = std::any_of(
            now.begin(), now.end(), [&](std::uint32_t p) { return ((p ^ now.front()) & 0xFFFFFFu) != 0; });
        // A picture that is unpainted or changed beyond kTolerance restarts the settle clock and
        // becomes the one compared against. A failed capture is skipped without touching the
        // clock.
        if (!painted || difference(now, last) > kTolerance) {
            stableSince = Clock::now();
            last.swap(now);
            continue;
        }
        if (Clock::now() - stableSince >= settle) {
            // The kept picture is the one that began the stable stretch, which every later capture
            // matched within kTolerance.
            reference_ = last;
            stop(pid);
            return;
        }
    }
    stop(pid);
    throw std::runtime_error(program.path + ": the window did not settle on one picture");
}

FrameWatcher::Run FrameWatcher::timedRun(const Program& program) {
    Run run;
    // The clock starts before the spawn, so mappedMs and frameMs include process start-up.
    const auto startTime = Clock::now();
    const auto deadline = startTime + 180s;
    const pid_t pid = start(program);
    const Window window = waitForWindow(pid, deadline);
    if (!window) {
        stop(pid);
        throw std::runtime_error(program.path + " showed no window (see " + program.log + ")");
    }
    run.mappedMs = millisecondsSince(startTime);
    if (verbose_)
        std::fprintf(stderr, "  %s: %.1f ms, window mapped\n", program.path.c_str(), run.mappedMs);
    std::vector<std::uint32_t> pixels;
    double captureTotal = 0;
    bool matched = false;
    while (!matched && Clock::now() < deadline) {
        const auto before = Clock::now();
        const bool ok = capture(window, pixels);
        captureTotal += millisecondsSince(before);
        ++run.captures;
        const int differing = ok ? difference(pixels, reference_) : -1;
        if (verbose_)
            std::fprintf(stderr, "  %s: %.1f ms, %d pixels differ\n", program.path.c_str(),
                         millisecondsSince(startTime), differing);
        if (ok && differing <= kTolerance) {
            run.frameMs = millisecondsSince(startTime);
            matched = true;
        } else if (exited(pid)) {
            throw std::runtime_error(program.path + " ended before its window was ready (see " + program.log +
                                     ")");
        } else {
            // Captures run nearly back to back, so frameMs is late by at most about one captureMs.
            std::this_thread::sleep_for(1ms);
        }
    }
    run.captureMs = captureTotal / run.captures;
    if (!matched) {
        stop(pid);
        throw std::runtime_error(program.path + ": the window never showed the reference picture");
    }
    // The pause lets memory touched just after the first matching frame count in VmHWM before the
    // process is stopped.
    std::this_thread::sleep_for(500ms);
    run.peakRssKb = peakRssKbOf(pid);
    stop(pid);
    return run;
}

FrameWatcher::Responsiveness FrameWatcher::clickAndWatch(const Program& program,
                                                         const std::vector<std::pair<int, int>>& clicks,
                                                         std::chrono::milliseconds quiet) {
    // One 600 s deadline covers the window wait, reaching the reference and the watching.
    const auto deadline = Clock::now() + 600s;
    // The pointer left over a flat button would light it up, and the reference would never show.
    const auto pointerAway = [] { return std::system("xdotool mousemove 0 0") == 0; };
    pointerAway();
    const pid_t pid = start(program);
    const Window window = waitForWindow(pid, deadline);
    if (!window) {
        stop(pid);
        throw std::runtime_error(program.path + " showed no window (see " + program.log + ")");
    }
    std::vector<std::uint32_t> pixels, last;
    // A capture may fail or differ while the program is still loading; it is retried every 5 ms
    // until it matches or the program exits.
    while (!(capture(window, pixels) && difference(pixels, reference_) <= kTolerance)) {
        if (exited(pid) || Clock::now() > deadline) {
            stop(pid);
            throw std::runtime_error(program.path + ": the window never showed the reference picture");
        }
        std::this_thread::sleep_for(5ms);
    }
    std::this_thread::sleep_for(300ms);
    // Clicks go in through the XTest extension from this process, so no program start comes
    // between the click and the clock.
    const auto pointerTo = [&](int x, int y) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
        // Screen -1 lets XTest move the pointer on the current screen to the root coordinates
        // translated from the window.
        XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
        XSync(display_, False);
    };
    const auto click = [&] {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    };
    // Every click but the last is made here, 50 ms apart, before the clock starts.
    for (size_t i = 0; i + 1 < clicks.size(); ++i) {
        pointerTo(clicks[i].first, clicks[i].second);
        click();
        std::this_thread::sleep_for(50ms);
    }
    // The pointer goes over the last place first (a flat button lights up), then the click: the
    // work starts with it, and from here on every change of the picture is a repaint.
    if (!clicks.empty()) {
        pointerTo(clicks.back().first, clicks.back().second);
        std::this_thread::sleep_for(100ms);
    }
    // This baseline, taken after the pointer has moved over the last place, is what the first
    // change after the click is measured against.
    capture(window, last);
    const auto clicked = Clock::now();
    if (!clicks.empty())
        click();
    Responsiveness r;
    r.clickMs = millisecondsSince(clicked);
    auto lastChange = clicked;
    double captureTotal = 0;
    int captures = 0;
    // Watching ends after `quiet` with no change, at the deadline, or at the first failed capture.
    while (Clock::now() - lastChange < quiet && Clock::now() < deadline) {
        const auto before = Clock::now();
        if (!capture(window, pixels))
            break;
        captureTotal += millisecondsSince(before);
        ++captures;
        if (difference(pixels, last) > kTolerance) {  // not the caret blinking
            const auto now = Clock::now();
            r.longestGapMs =
                std::max(r.longestGapMs, std::chrono::duration<double, std::milli>(now - lastChange).count());
            lastChange = now;
            ++r.changes;
            last.swap(pixels);
        }
        std::this_thread::sleep_for(2ms);
    }
    // busyMs and longestGapMs are both 0 when nothing changed. For changes at 40 ms and 250 ms
    // after the click, the gaps are 40 and 210, so longestGapMs is 210 and busyMs is 250.
    r.busyMs = std::chrono::duration<double, std::milli>(lastChange - clicked).count();
    r.captureMs = captures ? captureTotal / captures : 0;
    stop(pid);
    // The pointer is moved away again, so the next program does not start under it.
    pointerAway();
    return r;
}

// Writes binary PPM (P6, maxval 255), taking R, G and B from bits 16–23, 8–15 and 0–7 of each
// pixel. Before captureReference has run, only the header is written.
void FrameWatcher::saveReference(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width_ << ' ' << height_ << "\n255\n";
    for (const std::uint32_t p : reference_) {
        const char rgb[3] = {char((p >> 16) & 0xFF), char((p >> 8) & 0xFF), char(p & 0xFF)};
        out.write(rgb, 3);
    }
}

}  // namespace bench
