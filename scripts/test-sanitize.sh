#!/usr/bin/env bash
# Builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan) and runs
# them; any memory error, leak or undefined behaviour fails its test.
#   bash scripts/test-sanitize.sh [ctest arguments...]
# End-to-end tests that drive the program under Xvfb (names with e2e or xvfb) are left out: they
# are slow under the sanitizers and test the same code as the unit tests.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup-debian.sh"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DMAAREF_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j"$(nproc)"
# Full stacks for allocations (Qt has no frame pointers), so that the suppressions can name Qt's frames.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$root/build-asan" --output-on-failure --timeout 600 -E 'e2e|xvfb' "$@"
