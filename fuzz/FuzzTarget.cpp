// SPDX-License-Identifier: GPL-3.0-or-later
// The libFuzzer entry of one target; MAAREF_FUZZ_TARGET names which check it runs.
#include "FuzzChecks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Searches the check list for the name in MAAREF_FUZZ_TARGET; with MAAREF_FUZZ_TEXT_ONLY defined,
// only the text checks are searched, so jet_edits cannot be chosen there.
maaref::fuzz::Check chosenCheck() {
#ifdef MAAREF_FUZZ_TEXT_ONLY
    for (const auto& target : maaref::fuzz::textTargets())
#else
    for (const auto& target : maaref::fuzz::targets())
#endif
        if (std::strcmp(target.name, MAAREF_FUZZ_TARGET) == 0)
            return target.check;
    std::fprintf(stderr, "no fuzz check named %s\n", MAAREF_FUZZ_TARGET);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the lookup (and its abort on an unknown name) happens once, on the first input.
    static const maaref::fuzz::Check check = chosenCheck();
    const QString broken = check(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", MAAREF_FUZZ_TARGET, broken.toUtf8().constData());
        // Printing first and then aborting makes libFuzzer keep the input as a crash.
        std::abort();
    }
    return 0;
}
