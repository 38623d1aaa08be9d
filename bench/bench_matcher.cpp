// SPDX-License-Identifier: GPL-3.0-or-later
// The matcher alone on one thread, over the texts of a file (one a line), as SQLite hands them over:
//     bench_matcher <texts.txt> <phrase> [--runs N]
// Prints the lines matched, the median time and the speed, and checks every answer against the
// matcher's full scan (folding every character), which it times once too.
#include "TextMatcher.h"

#include <time.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

using namespace maaref;

namespace {

// This thread's processor time in milliseconds: on a shared machine, what the work itself took.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_matcher <texts.txt> <phrase> [--runs N]\n");
        return 2;
    }
    const int runs = argc >= 5 && std::string(argv[3]) == "--runs" ? std::max(1, std::atoi(argv[4])) : 5;
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string data = whole.str();
    std::vector<std::string_view> lines;
    for (size_t at = 0; at < data.size();) {
        size_t end = data.find('\n', at);
        if (end == std::string::npos)
            end = data.size();
        lines.emplace_back(data.data() + at, end - at);
        at = end + 1;
    }
    const TextMatcher matcher(QStringLiteral("%%1%").arg(QString::fromUtf8(argv[2])));
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms, cpu;
    long matched = 0;
    for (int r = 0; r <= runs; ++r) {
        const auto start = Clock::now();
        const double cpuStart = cpuMs();
        long count = 0;
        for (const std::string_view line : lines) count += matcher.matchesUtf8(line);
        if (r > 0) {
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            cpu.push_back(cpuMs() - cpuStart);
        }
        matched = count;
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    const auto start = Clock::now();
    long full = 0, differ = 0;
    for (const std::string_view line : lines) {
        const bool f = matcher.matchesUtf8ByFullScan(line);
        full += f;
        differ += f != matcher.matchesUtf8(line);
    }
    const double fullMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double median = ms[ms.size() / 2];
    const double cpuMedian = cpu[cpu.size() / 2];
    std::printf(
        "%zu texts, %.1f MB: %ld matched in %.1f ms (processor %.1f ms, %.2f GB/s); full scan %ld in "
        "%.1f ms; %ld differ\n",
        lines.size(), double(data.size()) / 1e6, matched, median, cpuMedian,
        double(data.size()) / cpuMedian / 1e6, full, fullMs, differ);
    return differ == 0 ? 0 : 1;
}
