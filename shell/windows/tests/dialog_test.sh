#!/usr/bin/env bash
# helion-shield.exe started under wine on a virtual display, for each state of the registry the
# web view's loader reads: where no runtime is registered (or only 0.0.0.0), the task dialog shows
# with its texts and no other window, and once it is dismissed with Return the program ends with
# 101; where a runtime is claimed (per user, or per machine in either registry view), no dialog
# shows and the program ends with 101 and the failure line. The released program shows the same dialog
# without the automation build's record of its texts.
# Usage: dialog_test.sh WINE_SH AUTOMATION_EXE RELEASE_EXE ARTIFACTS_DIR
set -euo pipefail
automation_exe=$2 release_exe=$3 artifacts=$4
mkdir -p "$artifacts"
# A wine prefix and a display of the test's own ($1 is the build's wrapper, whose prefix has no
# display): $work, $wine_sh, DISPLAY and visible_titled.
# shellcheck source=SCRIPTDIR/../../../cmake/windows/wine_display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../cmake/windows/wine_display.sh"

client_key='Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
clear_registry() {
  "$wine_sh" reg delete "HKCU\\$client_key" /f </dev/null >/dev/null 2>&1 || true
  for view in 32 64; do
    "$wine_sh" reg delete "HKLM\\$client_key" /reg:$view /f </dev/null >/dev/null 2>&1 || true
  done
}

failed=0
fail() {
  echo "FAIL [$case_name]: $*" >&2
  failed=1
}

# start EXE: runs it in the background with the dialog's record going to $work/texts.
start() {
  rm -f "$work/texts" "$work/stderr"
  HS_TASK_DIALOG_TEXTS='Z:'"${work//\//\\}"'\texts' timeout 120 "$wine_sh" "$1" \
    </dev/null >/dev/null 2>"$work/stderr" &
  program=$!
}

finish() {
  status=0
  wait "$program" || status=$?
  # The C runtime writes a text-mode stream: lines end in CR LF.
  sed -i 's/\r$//' "$work/stderr"
  [ "$status" -eq 101 ] || fail "exit status $status, want 101 (stderr: $(cat "$work/stderr"))"
}

# expect_dialog EXE RECORDED SCREENSHOT
expect_dialog() {
  start "$1"
  windows=
  for _ in $(seq 600); do
    windows=$(visible_titled)
    [ -n "$windows" ] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$windows" ]; then
    fail "no window titled Helion Shield appeared"
  else
    [ "$(wc -l <<<"$windows")" -eq 1 ] || fail "more than one window: $windows"
    [ -z "$3" ] || import -window root "$3"
    xdotool key --window "$windows" Return 2>/dev/null || xdotool key Return
  fi
  finish
  grep -qxF "error while running the application: the WebView2 Runtime is not installed for this user" \
    "$work/stderr" || fail "stderr lacks the failure line: $(cat "$work/stderr")"
  if [ "$2" = recorded ]; then
    local want
    want=$(printf '%s\n' 'title: Helion Shield' 'instruction: Could not find the WebView2 Runtime.' \
      'content: Make sure it is installed, or download it from <A HREF="https://developer.microsoft.com/microsoft-edge/webview2/">the WebView2 download page</A>.\n\nYou may have it installed on another user account, but it is not available for this one.')
    [ "$(cat "$work/texts" 2>/dev/null)" = "$want" ] ||
      fail "dialog texts: $(cat "$work/texts" 2>/dev/null || echo none recorded)"
  elif [ -e "$work/texts" ]; then
    fail "the released program recorded the dialog's texts"
  fi
}

# expect_failure_line EXE VERSION: ends on its own (a dialog would hold it until the timeout).
expect_failure_line() {
  start "$1"
  finish
  grep -qxF "error while running the application: the WebView2 Runtime $2 is registered, but this build has no web view backend to load it with" \
    "$work/stderr" || fail "stderr: $(cat "$work/stderr")"
  [ ! -e "$work/texts" ] || fail "a dialog was shown: $(cat "$work/texts")"
}

# Case name | registry value written first ("root view version", or none) | expectation
while IFS='|' read -r case_name value expect; do
  clear_registry
  if [ "$value" != none ]; then
    read -r root view version <<<"$value"
    "$wine_sh" reg add "$root\\$client_key" /v pv /t REG_SZ /d "$version" /reg:"$view" /f \
      </dev/null >/dev/null 2>&1 || fail "reg add failed"
  fi
  case $expect in
  dialog) expect_dialog "$automation_exe" recorded "$artifacts/missing-runtime-dialog.png" ;;
  dialog-release) expect_dialog "$release_exe" none "" ;;
  line) expect_failure_line "$automation_exe" "${value##* }" ;;
  esac
done <<'CASES'
nothing registered|none|dialog
nothing registered, released build|none|dialog-release
removed runtime left 0.0.0.0|HKCU 64 0.0.0.0|dialog
per-user runtime claimed|HKCU 64 120.0.2210.144|line
per-machine runtime claimed, 32-bit view|HKLM 32 119.0.2151.58|line
per-machine runtime claimed, 64-bit view|HKLM 64 121.0.2277.83|line
CASES
exit "$failed"
