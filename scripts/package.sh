#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package maaref_<version>_<arch>.deb in the top folder with CPack, and checks it
# with lintian, which must report no error.
#   bash scripts/package.sh        then: sudo apt install ./maaref_*.deb
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-package"
bash "$root/scripts/setup-debian.sh"
# Debian's hardening flags, all of them (bindnow and PIE too), as dpkg-buildflags gives them; CMake
# takes no CPPFLAGS, so the preprocessor's go with the compiler's. _FORTIFY_SOURCE at level 3
# (GCC 12 and later) also checks the calls whose buffer sizes are only known at run time (memcpy and
# memset here; at level 2 none of the program's calls is checked). lintian's informational
# hardening-no-fortify-functions stays: it counts only read and pread, whose buffers here are the
# store's own, of sizes no compiler can see.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cflags=${cflags/_FORTIFY_SOURCE=2/_FORTIFY_SOURCE=3}
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DMAAREF_DEBIAN_DOCS=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$cflags" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j"$(nproc)" --target maaref sample_db manpage debian_changelog
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
deb=$(ls "$build"/package/maaref_*.deb)
cp "$deb" "$root/"
deb="$root/$(basename "$deb")"
echo "$deb"
# lintian exits non-zero on errors; warnings and notes are shown for information.
lintian --fail-on error --tag-display-limit 0 "$deb"
