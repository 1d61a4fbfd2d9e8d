#!/usr/bin/env bash
# The Windows installer: what it holds (hshield.exe for 64-bit Windows under Program Files with its
# copyright file and notices, the version, the fixed upgrade code, the PATH entry), then under wine
# a silent install, the installed program's --version and a file's round trip through it, and a
# silent uninstall that takes the file and the PATH entry away.
# Usage: check_msi.sh MSI VERSION WINEPREFIX
set -euo pipefail
# wine's lasting processes (its services, a console host) would inherit any other descriptor, and
# with it a lock or a pipe the caller waits on.
exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-
msi=$1 version=$2
export WINEPREFIX=$3 WINEDEBUG=-all
upgrade_code='{FF22A4A3-6AEB-43D4-81AB-DDEEB92CADD6}'
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}
table() { msiinfo export "$msi" "$1" | tr -d '\r'; }

expected='Helion Shield/bin/hshield.exe
Helion Shield/share/doc/helion-shield/copyright
Helion Shield/share/doc/helion-shield/third-party-notices.txt'
[ "$(msiextract -l "$msi" | tr -d '\r' | sort)" = "$expected" ] ||
  fail "the MSI should hold hshield.exe and its notices, it lists: $(msiextract -l "$msi")"
grep -q '^Template: x64;' <(msiinfo suminfo "$msi") || fail "the MSI is not for 64-bit Windows"
grep -qP '^INSTALLDIR\tProgramFiles64Folder\tHelion Shield$' <(table Directory) ||
  fail "nothing is installed under Program Files\\Helion Shield"
# 256: msidbComponentAttributes64bit.
grep -qP '^Hshield\t\{[0-9A-F-]+\}\tBINDIR\t256\t' <(table Component) ||
  fail "the component is not a 64-bit one: $(table Component | tail -n +4)"
grep -qxP "ProductVersion\t$version" <(table Property) || fail "ProductVersion is not $version"
grep -qxP "UpgradeCode\t$upgrade_code" <(table Property) || fail "UpgradeCode is not $upgrade_code"
grep -qxP 'PathEntry\t=-\*PATH\t\[~\];\[BINDIR\]\tHshield' <(table Environment) ||
  fail "no PATH entry: $(table Environment)"
for action in WriteEnvironmentStrings RemoveEnvironmentStrings; do
  grep -qP "^$action\t" <(table InstallExecuteSequence) || fail "$action is not scheduled"
done
[ "$failed" -eq 0 ] || exit 1

folder="$WINEPREFIX/drive_c/Program Files/Helion Shield"
installed="$folder/bin/hshield.exe"
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
path_value() { wine reg query "$environment" /v PATH 2>/dev/null | tr -d '\r'; }
windows_msi=$(winepath -w "$msi")
# A product left installed by an interrupted run would turn the install into a repair.
wine msiexec /x "$windows_msi" /qn >/dev/null 2>&1 || true

wine msiexec /i "$windows_msi" /qn || fail "msiexec /i ended with status $?"
[ -f "$installed" ] || fail "nothing at $installed after the install"
shown=$(wine 'C:\Program Files\Helion Shield\bin\hshield.exe' --version | tr -d '\r') ||
  fail "the installed hshield.exe --version failed"
[[ "$shown" == "hshield $version"* ]] || fail "the installed hshield.exe shows: $shown"
# The version text names the installed copyright file and notices.
for doc in copyright third-party-notices.txt; do
  grep -qF "C:\\Program Files\\Helion Shield\\share\\doc\\helion-shield\\$doc" <<<"$shown" ||
    fail "the version text does not name the installed $doc: $shown"
  [ -s "$folder/share/doc/helion-shield/$doc" ] || fail "$doc is not installed"
done
# A file sealed and opened again by the installed program comes back as it was.
trip=$(mktemp -d)
printf 'a\r\nb\x1a c\0' >"$trip/file.bin"
printf 'correct horse 7!\n' >"$trip/pw"
(
  cd "$trip"
  wine 'C:\Program Files\Helion Shield\bin\hshield.exe' encrypt --password-file pw file.bin &&
    mkdir back &&
    wine 'C:\Program Files\Helion Shield\bin\hshield.exe' decrypt --password-file pw -C back \
      file.bin.hshield
) </dev/null >/dev/null 2>&1 || fail "the installed hshield.exe could not seal and open a file"
cmp -s "$trip/file.bin" "$trip/back/file.bin" || fail "the installed hshield.exe's round trip changed the file"
rm -rf "$trip"
grep -qF 'C:\Program Files\Helion Shield\bin' <<<"$(path_value)" ||
  fail "PATH lacks the folder after the install: $(path_value)"

wine msiexec /x "$windows_msi" /qn || fail "msiexec /x ended with status $?"
[ ! -e "$installed" ] || fail "$installed is still there after the uninstall"
! grep -qF 'Helion Shield' <<<"$(path_value)" ||
  fail "PATH keeps the folder after the uninstall: $(path_value)"
exit "$failed"
