#!/usr/bin/env bash
# Runs the suite that needs a console under wine, on the display xvfb-run gives it, in a wine
# prefix of its own. wine makes a console only through its desktop, and a desktop started without
# a display (as the build's prefix's is, by the programs run before) can give none: so this
# prefix's server is ended before and after, and its desktop always starts on this display.
# Usage: console_suite.sh PREFIX PROGRAM [ARGS...]
set -u
# wine's lasting processes would inherit any other descriptor, and with it a lock or a pipe.
exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
shift
[ -n "${DISPLAY:-}" ] || {
  echo "no display: run under xvfb-run" >&2
  exit 1
}
stop_server() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
stop_server
mkdir -p "$WINEPREFIX"
# The first program of a prefix makes it (once, a few seconds) and starts its services; they get
# no pipe of the caller's.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
status=0
wine "$@" || status=$?
stop_server
exit "$status"
