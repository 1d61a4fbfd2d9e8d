#!/usr/bin/env bash
# Runs the suite that needs a console under wine, in a wine prefix and on a virtual display of its
# own (wine_display.sh). wine makes a console only through its desktop, and the build's prefix's
# desktop was started without a display by the programs run before, so it can give none.
# Usage: console_suite.sh PROGRAM [ARGS...]
set -u
# shellcheck source=../../cmake/windows/wine_display.sh
source "$(dirname "$0")/../../cmake/windows/wine_display.sh"
# The first program makes the prefix and starts its services: they get none of the caller's pipes.
"$wine_sh" cmd /c exit </dev/null >/dev/null 2>&1 || true
status=0
"$wine_sh" "$@" || status=$?
exit "$status"
