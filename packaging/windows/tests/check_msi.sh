#!/usr/bin/env bash
# The Windows installer: what it holds (hshield.exe and helion-shield.exe for 64-bit Windows under
# Program Files with their copyright file and notices, the version, the fixed upgrade code, the PATH
# entry, the Start-menu shortcut and the .hshield association), then under wine a silent install,
# the installed program's --version and a file's round trip through it, the shortcut and the
# association as Windows keeps them, and a silent uninstall that takes them all away.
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

expected='Helion Shield/bin/helion-shield.exe
Helion Shield/bin/hshield.exe
Helion Shield/share/doc/helion-shield/copyright
Helion Shield/share/doc/helion-shield/third-party-notices.txt'
[ "$(msiextract -l "$msi" | tr -d '\r' | sort)" = "$expected" ] ||
  fail "the MSI should hold the two programs and their notices, it lists: $(msiextract -l "$msi")"
grep -q '^Template: x64;' <(msiinfo suminfo "$msi") || fail "the MSI is not for 64-bit Windows"
grep -qP '^INSTALLDIR\tProgramFiles64Folder\tHelion Shield$' <(table Directory) ||
  fail "nothing is installed under Program Files\\Helion Shield"
# 256: msidbComponentAttributes64bit.
for component in Hshield Window; do
  grep -qP "^$component\t\\{[0-9A-F-]+\\}\tBINDIR\t256\t" <(table Component) ||
    fail "no 64-bit component $component in bin: $(table Component | tail -n +4)"
done
grep -qxP "ProductVersion\t$version" <(table Property) || fail "ProductVersion is not $version"
grep -qxP "UpgradeCode\t$upgrade_code" <(table Property) || fail "UpgradeCode is not $upgrade_code"
grep -qxP 'PathEntry\t=-\*PATH\t\[~\];\[BINDIR\]\tHshield' <(table Environment) ||
  fail "no PATH entry: $(table Environment)"
for action in WriteEnvironmentStrings RemoveEnvironmentStrings; do
  grep -qP "^$action\t" <(table InstallExecuteSequence) || fail "$action is not scheduled"
done
# The shortcut: to the window program's file, in bin, with the icon Windows Installer keeps of it
# (columns: Arguments, Description, Hotkey, Icon_, IconIndex, ShowCmd, WkDir).
grep -qP '^StartMenuShortcut\tProgramMenuFolder\tHelion Shield\tWindow\t\[#HelionShieldExe\]\t\t\t\tHelionShield\.exe\t0\t\tBINDIR\t' \
  <(table Shortcut) || fail "no Start-menu shortcut to the window program: $(table Shortcut)"
# The Icon table's row as its stream (exporting the table would write the stream out).
grep -qxF Icon.HelionShield.exe <(msiinfo streams "$msi") ||
  fail "no icon for the shortcut: $(msiinfo streams "$msi")"
# The association, in the classes root (0: HKLM\Software\Classes in a per-machine install), with
# the window program's component. Key | value name | value.
while IFS='|' read -r key name value; do
  grep -qxF "$(printf '0\t%s\t%s\t%s\tWindow' "$key" "$name" "$value")" <(table Registry | cut -f2-) ||
    fail "no registry row $key [$name] = $value: $(table Registry | tail -n +4)"
done <<'ROWS'
.hshield||HelionShield.Container
.hshield|Content Type|application/x-helionshield
HelionShield.Container||Helion Shield container
HelionShield.Container\DefaultIcon||"[#HelionShieldExe]",0
HelionShield.Container\shell\open\command||"[#HelionShieldExe]" "%1"
ROWS
[ "$failed" -eq 0 ] || exit 1

folder="$WINEPREFIX/drive_c/Program Files/Helion Shield"
installed="$folder/bin/hshield.exe"
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
path_value() { wine reg query "$environment" /v PATH 2>/dev/null | tr -d '\r'; }
classes='HKLM\Software\Classes'
# The default value of a key, or nothing when the key is missing.
default_value() {
  { wine reg query "$1" /ve 2>/dev/null || true; } | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'
}
# wine puts a per-machine install's ProgramMenuFolder in the user's Start menu (its msi leaves the
# All Users one for later); Windows puts it in ProgramData's.
start_menu=Microsoft/Windows/Start\ Menu/Programs
shortcuts=("$WINEPREFIX/drive_c/ProgramData/$start_menu/Helion Shield.lnk"
  "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/$start_menu/Helion Shield.lnk")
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
# The notices cover what the window program carries too.
for part in "^brotli's decoder" '^helion-shield.exe: the page set' '^react '; do
  grep -q "$part" "$folder/share/doc/helion-shield/third-party-notices.txt" ||
    fail "the notices lack $part"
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
# The shortcut names the installed window program (ANSI), its folder to start in and its icon
# (UTF-16): the copy of the program Windows Installer keeps, which must be that program.
window='C:\Program Files\Helion Shield\bin\helion-shield.exe'
shortcut='' icon=''
for candidate in "${shortcuts[@]}"; do [ ! -f "$candidate" ] || shortcut=$candidate; done
if [ -z "$shortcut" ]; then
  fail "no Start-menu shortcut after the install: $(find "$WINEPREFIX/drive_c" -name '*.lnk')"
else
  grep -qxF "$window" <(strings -a "$shortcut") || fail "the shortcut does not open $window"
  # Each UTF-16 string follows its length, which strings may take for a character.
  wide=$(strings -a -el "$shortcut" | grep -o 'C:\\.*' || true)
  grep -qxF "${window%helion-shield.exe}" <<<"$wide" ||
    fail "the shortcut does not start in bin: $wide"
  icon=$(grep -m1 '^C:\\windows\\Installer\\.*\\HelionShield\.exe$' <<<"$wide" || true)
  if [ -z "$icon" ]; then
    fail "the shortcut has no icon of the program's: $wide"
  else
    cmp -s "$(winepath -u "$icon")" "$folder/bin/helion-shield.exe" ||
      fail "the shortcut's icon $icon is not the window program"
  fi
fi
# Opening a .hshield file runs the installed window program with the file's name.
[ "$(default_value "$classes\\.hshield")" = HelionShield.Container ] ||
  fail ".hshield is not associated: $(default_value "$classes\\.hshield")"
opens=$(default_value "$classes\\HelionShield.Container\\shell\\open\\command")
[ "$opens" = "\"$window\" \"%1\"" ] || fail "a .hshield file opens with: $opens"

wine msiexec /x "$windows_msi" /qn || fail "msiexec /x ended with status $?"
[ ! -e "$installed" ] || fail "$installed is still there after the uninstall"
! grep -qF 'Helion Shield' <<<"$(path_value)" ||
  fail "PATH keeps the folder after the uninstall: $(path_value)"
for candidate in "${shortcuts[@]}"; do
  [ ! -e "$candidate" ] || fail "$candidate is still there after the uninstall"
done
[ -z "$icon" ] || [ ! -e "$(winepath -u "$icon")" ] || fail "$icon is still there after the uninstall"
for key in .hshield HelionShield.Container; do
  ! wine reg query "$classes\\$key" </dev/null >/dev/null 2>&1 ||
    fail "$classes\\$key is still there after the uninstall"
done
exit "$failed"
