// SPDX-License-Identifier: GPL-3.0-or-later
// Times a program from its start to the first frame on the X display that shows what it settles on.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace bench {

// Watches the X display for the program's top-level window of the given size. The picture the
// window settles on is learnt once (captureReference); every timed run then ends at the first
// capture that matches it, so a frame drawn before the data is ready does not count.
class FrameWatcher {
public:
    struct Program {
        std::string path;
        std::string folder;  // its current folder
        std::string log;     // its stdout and stderr go here
    };
    struct Run {
        double mappedMs = 0;   // start to the window being mapped
        double frameMs = 0;    // start to the first frame that matches the reference
        long peakRssKb = 0;    // the process's VmHWM shortly after that frame
        int captures = 0;      // captures taken after mapping, to judge the resolution
        double captureMs = 0;  // mean time of one capture
    };

    struct Responsiveness {
        double busyMs = 0;        // the click to the last change of the picture
        double longestGapMs = 0;  // the longest time between two changes of the picture meanwhile
        int changes = 0;          // pictures that differed from the one before
        double captureMs = 0;     // mean time of one capture, the resolution of the gaps
        double clickMs = 0;       // how long sending the click took, within busyMs
    };

    // Connects to $DISPLAY; throws std::runtime_error when there is none.
    FrameWatcher(int width, int height);
    ~FrameWatcher();
    FrameWatcher(const FrameWatcher&) = delete;
    FrameWatcher& operator=(const FrameWatcher&) = delete;

    // Starts the program, waits until its window shows the same picture for `settle`, keeps that
    // picture as the reference and ends the program. Throws when the window never settles.
    void captureReference(const Program& program, std::chrono::milliseconds settle);
    // One timed start; throws when the window does not reach the reference within the timeout.
    Run timedRun(const Program& program);
    // Starts the program, waits for the reference picture, clicks at each of `clicks` (window
    // coordinates, through the XTest extension) and watches the window until its picture has not changed for
    // `quiet`: how long it kept changing and the longest gap between two changes. A window whose
    // loop is blocked shows no change at all until it is free again.
    Responsiveness clickAndWatch(const Program& program, const std::vector<std::pair<int, int>>& clicks,
                                 std::chrono::milliseconds quiet);
    // Prints every capture of the timed runs (time, pixels differing from the reference) to stderr.
    void setVerbose(bool on) { verbose_ = on; }
    // Writes the reference as a PPM picture, to check by eye what was waited for.
    void saveReference(const std::string& path) const;

    // Pixels that may differ from the reference and still count as the same frame (the caret).
    static constexpr int kTolerance = 100;

private:
    using Clock = std::chrono::steady_clock;
    pid_t start(const Program& program) const;
    static void stop(pid_t pid);
    // Waits for the program's window of the watched size to be mapped; 0 on timeout.
    unsigned long waitForWindow(pid_t pid, Clock::time_point deadline);
    bool capture(unsigned long window, std::vector<std::uint32_t>& pixels);
    int difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) const;

    _XDisplay* display_ = nullptr;
    int width_;
    int height_;
    std::vector<std::uint32_t> reference_;
    bool verbose_ = false;
};

}  // namespace bench
