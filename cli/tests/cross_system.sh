#!/usr/bin/env bash
# What hshield makes on Linux opens with hshield.exe under wine, and the reverse, byte for byte:
# a file whose name is outside ASCII and whose bytes a text mode would change (its stored name and
# type come back too), a text block (text with CR LF, LF and Ctrl+Z), and a sparse file past 4 GiB
# streamed through pipes.
# Usage: cross_system.sh LINUX_HSHIELD WINE_SH HSHIELD_EXE
set -euo pipefail
linux=$1 wine_sh=$2 exe=$3
work=$(mktemp -d)
held=$work
trap 'rm -rf "$work" "$held"' EXIT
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

# A sparse file past 4 GiB, both ways, streamed so that only its few written blocks reach the disk:
# one system seals it by name (its size and positions past 32 bits) to stdout, the other opens
# that from stdin to stdout, and the result is compared with the file. Marks at its start, across
# the 4 GiB line and at its end catch a position or a size cut to 32 bits; the CR LF and Ctrl+Z in
# them catch a pipe in text mode.
big=sparse.bin
size=$(((4 << 30) + (3 << 20)))
truncate -s "$size" "$big"
mark() { printf '%b' "$2" | dd of="$big" bs=1 seek="$1" conv=notrunc status=none; }
mark 0 'start\r\n\x1a'
mark $(((4 << 30) - 5)) 'past 4 GiB\r\n\x1a'
mark $((size - 6)) '\x1aend\r\n'
# A decryption to stdout holds all its output in a temporary until it is verified: 4 GiB that
# /dev/shm keeps in memory, where it has room, rather than on the disk.
if [ "$(df -k --output=avail /dev/shm 2>/dev/null | tail -n 1)" -gt $((6 << 20)) ] 2>/dev/null; then
  held=$(mktemp -d -p /dev/shm)
fi
# hshield.exe's temporary folder is the prefix's (wine sets TEMP from the registry, never from the
# environment), but cmd passes a TEMP set in it on to the program it starts. Where a path holds a
# character cmd would read, the program runs directly and holds its output in the prefix's folder.
windows_from_stdin() {
  case "$exe$held" in
    *[[:space:]\&\|\<\>^%\(\)\"]*) "$wine_sh" "$exe" "$@" ;;
    *)
      local folder="Z:${held//\//\\}"
      "$wine_sh" cmd /c "set TEMP=$folder&& set TMP=$folder&& Z:${exe//\//\\} $*"
      ;;
  esac
}
if ! windows encrypt --password-file pw -o - "$big" |
  TMPDIR=$held "$linux" decrypt --password-file pw -o - - | cmp - "$big"; then
  fail "a sparse file past 4 GiB sealed by hshield.exe opened differently on Linux (exit statuses: seal, open, cmp: ${PIPESTATUS[*]})"
fi
if ! "$linux" encrypt --password-file pw -o - "$big" |
  windows_from_stdin decrypt --password-file pw -o - - | cmp - "$big"; then
  fail "a sparse file past 4 GiB sealed on Linux opened differently under hshield.exe (exit statuses: seal, open, cmp: ${PIPESTATUS[*]})"
fi
exit "$failed"
