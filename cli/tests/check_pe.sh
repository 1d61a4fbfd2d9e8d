#!/usr/bin/env bash
# hshield.exe's PE headers, read on the build machine: loaded at a random address anywhere in the
# 64-bit space, data never executable, a console program, a version resource that names the
# product and its version, and one manifest that asks for the UTF-8 code page and long paths.
# Usage: check_pe.sh EXE VERSION OBJDUMP WINDRES
set -euo pipefail
exe=$1 version=$2 objdump=$3 windres=$4
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

headers=$("$objdump" -p "$exe")
for flag in DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
  grep -qxP "\t+$flag" <<<"$headers" || fail "DllCharacteristics lacks $flag"
done
grep -qP '^Subsystem\t+00000003\t\(Windows CUI\)$' <<<"$headers" ||
  fail "not a console program: $(grep '^Subsystem' <<<"$headers")"

resource=$("$windres" --input-format=coff --output-format=rc "$exe") || fail "no resources to read"
IFS=. read -r major minor patch <<<"$version"
for line in "FILEVERSION $major, $minor, $patch, 0" "PRODUCTVERSION $major, $minor, $patch, 0" \
  "VALUE \"ProductName\", \"Helion Shield\"" "VALUE \"ProductVersion\", \"$version\"" \
  "VALUE \"FileVersion\", \"$version\"" "VALUE \"OriginalFilename\", \"hshield.exe\""; do
  grep -qF "$line" <<<"$resource" || fail "the version resource lacks: $line"
done
if [ "$(grep -c ' 24 /\* RT_MANIFEST \*/$' <<<"$resource" || true)" -ne 1 ] ||
  ! grep -q '^1 24 /\* RT_MANIFEST \*/$' <<<"$resource"; then
  fail "want exactly one manifest, resource 1"
fi
for setting in '>UTF-8</activeCodePage>' '>true</longPathAware>' 'level=""asInvoker""'; do
  grep -qF "$setting" <<<"$resource" || fail "the manifest lacks $setting"
done
[ "$failed" -eq 0 ] || echo "$resource" >&2
exit "$failed"
