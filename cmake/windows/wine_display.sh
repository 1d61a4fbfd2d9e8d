# Sourced by the tests that open windows under wine: a temporary folder ($work, removed at exit),
# a wine prefix of the test's own in it run through $wine_sh, and a virtual display of its own
# (Xvfb, in DISPLAY). The build's prefix cannot serve: wine's desktop opens on the display of the
# first program of a prefix, and the build's prefix is already running without one. The prefix is
# made on first use, without offering to install wine's Mono and Gecko. Descriptors beyond the
# standard three are closed, as in the build's wrapper.
# shellcheck shell=bash
work=$(mktemp -d)
wine_sh=$work/wine.sh
cat >"$wine_sh" <<WINE_SH
#!/bin/sh
exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
WINEPREFIX='$work/prefix' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' exec wine "\$@"
WINE_SH
chmod +x "$wine_sh"

Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb=$!
wine_display_cleanup() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap wine_display_cleanup EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || {
  echo "Xvfb did not start" >&2
  exit 1
}
DISPLAY=:$(cat "$work/display")
export DISPLAY

# The ids of the visible windows titled exactly "Helion Shield", one a line.
visible_titled() { xdotool search --onlyvisible --name '^Helion Shield$' 2>/dev/null || true; }
