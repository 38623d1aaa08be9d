#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan) and runs
# them; any memory error, leak or undefined behaviour fails its test.
#   bash scripts/test-sanitize.sh [ctest arguments...]
# End-to-end tests that drive the program under Xvfb (names with e2e or xvfb) are left out: they
# are slow under the sanitizers and test the same code as the unit tests; so are the checks of the
# desktop entry and the metadata (names ending in _valid), which run the desktop's tools, no program
# of ours; and the Jet writer's test, which preloads a fault injector into a second program (the
# sanitizer's runtime must come first among the preloaded libraries, so it cannot run there).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-asan"
skip='e2e|xvfb|_valid$|^tst_jetwriter$'
bash "$root/scripts/setup-debian.sh"
# -O1 -g1: quicker to build than -O2 -g, and the reports still name every function and line.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DBUILD_TESTING=ON -DMAAREF_SANITIZE=ON >/dev/null
if [ $# -eq 0 ]; then
  # Every unit test's program in one target, so that they build side by side.
  cmake --build "$build" -j"$(nproc)" --target maaref_unit_test_programs
else
  # Only the test programs that run here (each is named as its test) and what they depend on.
  mapfile -t tests < <(ctest --test-dir "$build" -N -E "$skip" "$@" | sed -n 's/^ *Test *#[0-9]*: //p')
  if [ ${#tests[@]} -eq 0 ]; then
    echo "test-sanitize: no test selected" >&2
    exit 1
  fi
  # A test that runs another test's program (the same program under another locale, say) has no
  # target of its own: only the names that are targets are built.
  mapfile -t known < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
  targets=()
  for t in "${tests[@]}"; do
    printf '%s\n' "${known[@]}" | grep -qx -- "$t" && targets+=("$t")
  done
  cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
fi
# Full stacks for allocations (Qt has no frame pointers), so that the suppressions can name Qt's frames.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$build" --output-on-failure --timeout 600 -j"$(nproc)" -E "$skip" "$@"
