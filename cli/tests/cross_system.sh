#!/usr/bin/env bash
# What hshield makes on Linux opens with hshield.exe under wine, and the reverse, byte for byte:
# a file whose name is outside ASCII and whose bytes a text mode would change (its stored name and
# type come back too), and a text block (text with CR LF, LF and Ctrl+Z).
# Usage: cross_system.sh LINUX_HSHIELD WINE_SH HSHIELD_EXE
set -euo pipefail
linux=$1 wine_sh=$2 exe=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# wine reads file names and arguments in the locale's character set.
export LC_ALL=C.UTF-8
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
windows() { "$wine_sh" "$exe" "$@" </dev/null; }

printf 'correct horse 7!\n' >pw
name='résumé — 日本語.pdf'
{
  printf 'a\r\nb\nc\x1a d\0e\xff\r'
  head -c 3000000 /dev/urandom
} >"$name"
printf 'line one\r\nline two\nCtrl+Z \x1a and ünïcödé\n' >text.txt
mkdir from-linux from-windows

# Files: each system opens what the other sealed, into a folder, under the stored name.
"$linux" encrypt --password-file pw -o linux.hshield "$name"
windows decrypt --password-file pw -C from-linux linux.hshield || fail "hshield.exe could not open Linux's container"
cmp -s "$name" "from-linux/$name" || fail "Linux's container opened differently under Windows: $(ls from-linux)"
windows encrypt --password-file pw -o windows.hshield "$name" || fail "hshield.exe could not seal"
"$linux" decrypt --password-file pw -C from-windows windows.hshield || fail "Linux could not open hshield.exe's container"
cmp -s "$name" "from-windows/$name" || fail "hshield.exe's container opened differently on Linux: $(ls from-windows)"

# Text blocks, both ways.
"$linux" encrypt-text --password-file pw -i text.txt -o linux-block.txt
windows decrypt-text --password-file pw -i linux-block.txt -o linux-text.txt || fail "hshield.exe could not open Linux's block"
cmp -s text.txt linux-text.txt || fail "Linux's block opened differently under Windows"
windows encrypt-text --password-file pw -i text.txt -o windows-block.txt || fail "hshield.exe could not seal a text"
"$linux" decrypt-text --password-file pw -i windows-block.txt -o windows-text.txt || fail "Linux could not open hshield.exe's block"
cmp -s text.txt windows-text.txt || fail "hshield.exe's block opened differently on Linux"
exit "$failed"
