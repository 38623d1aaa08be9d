#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the format of the sources (scripts/check-format.sh), builds everything with warnings as
# errors and runs every test, then builds the unit tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs them again (scripts/test-sanitize.sh).
#   bash scripts/test.sh [ctest arguments...]
# The ctest arguments select among the normal tests only; the sanitizer stage always runs whole.
set -euo pipefail
# The Access-file tests fail when what they need is missing; only a developer skips them by hand.
unset MAAREF_SKIP_ACCESS_TESTS
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup-debian.sh"
# The sources as .clang-format has them; a difference fails before anything is built.
bash "$root/scripts/check-format.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DMAAREF_WERROR=ON >/dev/null
cmake --build "$root/build" -j"$(nproc)"
# The tests run side by side, one per CPU (each end-to-end test starts an X server of its own).
ctest --test-dir "$root/build" --output-on-failure --timeout 300 -j"$(nproc)" "$@"
bash "$root/scripts/test-sanitize.sh"
