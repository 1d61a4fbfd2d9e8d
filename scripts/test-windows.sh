#!/usr/bin/env bash
# The Windows lane: builds the engine, hshield.exe and its MSI, and the window program's core and
# helion-shield.exe for 64-bit Windows with mingw-w64 into build-windows/, and runs their tests under
# wine. Installs what is missing first (the cross compilers, wine, and OpenSSL and
# brotli built for Windows from Debian's sources into a cache: see scripts/windows/third_party.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

# g++, brotli and node for the window's page set, which is built and compressed on this machine;
# xdotool and imagemagick to find, dismiss and photograph the window program's dialog.
bash scripts/deps.sh mingw-w64 wine wine64 cmake dpkg-dev wixl msitools xvfb xauth \
  g++ libbrotli-dev nodejs npm xdotool imagemagick

prefix=$(bash scripts/windows/third_party.sh)

# The Linux hshield, when the Linux lane (the test command) has built it, for the checks across
# the two systems.
linux_hshield=
if [ -x build/cli/hshield ]; then
  linux_hshield=$PWD/build/cli/hshield
else
  echo "test-windows.sh: no build/cli/hshield (run the test command first): the checks across the two systems are left out" >&2
fi

build="build-windows"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/windows/toolchain.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHS_WINDOWS_PREFIX="$prefix" \
  -DHS_LINUX_HSHIELD="$linux_hshield" >/dev/null

# One wine server for the whole run, started apart from ctest: a server started inside ctest
# would inherit its pipes and hold it open at the end.
export WINEPREFIX=$PWD/$build/wineprefix WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
# A server still running for this prefix (an earlier run's, lingering) is ended first: it may be
# serving a removed folder whose place the new prefix took.
fresh_server() {
  wineserver -k 2>/dev/null && wineserver -w
  wineserver -p || true
}
fresh_server
trap 'wineserver -k 2>/dev/null || true' EXIT
# The first start makes the prefix. When wine cannot start a program here, nothing after it can
# pass: say what wine said, once more after a fresh server, then stop.
warm_up() { wine cmd /c exit >"$WINEPREFIX.warm-up.log" 2>&1; }
if ! warm_up; then
  echo "test-windows.sh: wine could not start a program in $WINEPREFIX; it said:" >&2
  cat "$WINEPREFIX.warm-up.log" >&2
  fresh_server
  if ! warm_up; then
    echo "test-windows.sh: wine failed again; it said:" >&2
    cat "$WINEPREFIX.warm-up.log" >&2
    # A prefix takes about 700 MB: the room left belongs in the report.
    df -h "$WINEPREFIX" >&2
    exit 1
  fi
fi

cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure --timeout 600 --output-junit windows-results.xml
