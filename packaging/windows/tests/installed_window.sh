#!/usr/bin/env bash
# The installed window program under wine on a virtual display: after a silent install, a .hshield
# file opened through its association (as a double click in Explorer would, through the shell's
# "start") starts helion-shield.exe, which with no web view runtime shows the missing-runtime task
# dialog as its only window; Return dismisses it and the program ends with 101. Then a silent
# uninstall.
# Usage: installed_window.sh MSI
set -euo pipefail
msi=$1
# A wine prefix and a display of the test's own: $work, $wine_sh, DISPLAY and visible_titled.
# shellcheck source=SCRIPTDIR/../../../cmake/windows/wine_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../cmake/windows/wine_display.sh"

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

timeout 300 "$wine_sh" msiexec /i "$(windows_path "$msi")" /qn </dev/null ||
  { echo "FAIL: msiexec /i ended with status $?" >&2; exit 1; }

# What the association is given: a file whose name has a space, from the Linux side.
printf 'HELIONSHIELD' >"$work/a sealed file.hshield"
status_file=$work/status
(
  status=0
  timeout 120 "$wine_sh" start /wait /unix "$work/a sealed file.hshield" </dev/null >/dev/null \
    2>"$work/stderr" || status=$?
  echo "$status" >"$status_file"
) &
opener=$!

windows=
for _ in $(seq 600); do
  windows=$(visible_titled)
  [ -n "$windows" ] && break
  [ ! -e "$status_file" ] || break
  sleep 0.1
done
if [ -z "$windows" ]; then
  fail "no window titled Helion Shield appeared (stderr: $(cat "$work/stderr"))"
  # Whatever shows instead (wine's "no program is associated" message) would hold start.
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
else
  [ "$(wc -l <<<"$windows")" -eq 1 ] || fail "more than one window: $windows"
  xdotool key --window "$windows" Return 2>/dev/null || xdotool key Return
fi
wait "$opener"
# start /wait ends with the status of what it started.
[ "$(cat "$status_file")" = 101 ] ||
  fail "the program ended with status $(cat "$status_file"), want 101 (stderr: $(cat "$work/stderr"))"

timeout 300 "$wine_sh" msiexec /x "$(windows_path "$msi")" /qn </dev/null ||
  fail "msiexec /x ended with status $?"
exit "$failed"
