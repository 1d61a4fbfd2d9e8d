#!/usr/bin/env bash
# Checks the programs inside a Debian package as users get them: unpacked, they take no
# automation and no test switch, they are hardened, and --version and --help answer without a
# display. Usage: check_deb.sh DEB SOURCE_DIR CF_PROTECTION(ON/OFF) VERSION
set -euo pipefail
deb=$1 source_dir=$2 cf_protection=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

root=$work/root
dpkg-deb -x "$deb" "$root"
binaries=()
for name in hshield helion-shield; do
  binary=$root/usr/bin/$name
  if [ -x "$binary" ]; then binaries+=("$binary"); else fail "usr/bin/$name is not in the package"; fi
done

for binary in "${binaries[@]}"; do
  name=$(basename "$binary")
  strings -a "$binary" >"$work/strings"
  # WebDriver may drive the window only in builds for the suites: neither the call that allows
  # it nor the signal a session starts with may be referenced.
  for word in webkit_web_context_set_automation_allowed automation-started; do
    if grep -qF "$word" "$work/strings"; then fail "$name refers to $word: automation is built in"; fi
  done
  # Environment switches for the tests exist only in those builds.
  found=$(grep -oE '(HS|HSHIELD)_TEST_[A-Z0-9_]+' "$work/strings" | sort -u | tr '\n' ' ' || true)
  [ -z "$found" ] || fail "$name reads test switches: $found"
done

if [ ${#binaries[@]} -gt 0 ]; then
  list=$(IFS=';' && echo "${binaries[*]}")
  cmake "-DBINARIES=$list" -DREADELF="$(command -v readelf)" -DOBJDUMP="$(command -v objdump)" \
    -DCF_PROTECTION="$cf_protection" -DFORTIFY=1 -P "$source_dir/cmake/check-hardening.cmake" ||
    fail "the packaged programs are not hardened (above)"
fi

# Both programs answer --version and --help from the unpacked tree, with no display.
run() { env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$@" 2>&1; }
for name in hshield helion-shield; do
  binary=$root/usr/bin/$name
  [ -x "$binary" ] || continue
  out=$(run "$binary" --version) || fail "$name --version failed: $out"
  [[ "$out" == "$name $version"* ]] || fail "$name --version says '$out', not '$name $version'"
  out=$(run "$binary" --help) || fail "$name --help failed: $out"
  grep -q -- '--version' <<<"$out" || fail "$name --help lists no --version: $out"
done
out=$(run "$root/usr/bin/hshield" --help || true)
grep -q encrypt-text <<<"$out" || fail "hshield --help lists no encrypt-text"

[ $status -eq 0 ] && echo "the packaged programs: no automation, no test switch, hardened, answer"
exit $status
