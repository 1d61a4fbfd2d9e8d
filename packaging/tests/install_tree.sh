#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what users get beside the programs:
# manual pages, completions, licence and notices, the file type and the desktop entry.
# Usage: install_tree.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 app_id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in \
  bin/hshield bin/helion-shield \
  share/man/man1/hshield.1.gz share/man/man1/helion-shield.1.gz \
  share/bash-completion/completions/hshield share/zsh/vendor-completions/_hshield \
  share/fish/vendor_completions.d/hshield.fish \
  share/doc/helion-shield/copyright share/doc/helion-shield/LICENSE \
  share/doc/helion-shield/third-party-notices.txt share/doc/helion-shield/changelog.gz \
  "share/mime/packages/$app_id.xml" "share/applications/$app_id.desktop" \
  "share/metainfo/$app_id.metainfo.xml"; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
[ $status -eq 0 ] || exit 1

# --version of the installed programs names the installed licence and notices.
for program in hshield helion-shield; do
  text=$("$prefix/bin/$program" --version)
  for named in copyright third-party-notices.txt; do
    path=$(grep -o "/[^ ]*/$named" <<<"$text" || true)
    [ "$path" = "$prefix/share/doc/helion-shield/$named" ] ||
      fail "$program --version names '$path' for $named"
  done
done

# Every font the page set carries comes with its package's notice and the OFL text.
notices=$prefix/share/doc/helion-shield/third-party-notices.txt
fonts=$(find "$build/web-dist" -name '*.woff2' -printf '%f\n' | sed 's/-latin-.*//' | sort -u)
[ -n "$fonts" ] || fail "no fonts found in $build/web-dist"
rule=$(printf '%72s' '' | tr ' ' -)
for family in $fonts; do
  # The package's section runs from its name to the next rule.
  awk -v pkg="@fontsource/$family" -v rule="$rule" '
    $0 == rule { on = 0 } $1 == pkg { on = 1 } on && /SIL OPEN FONT LICENSE/ { found = 1 }
    END { exit !found }' "$notices" || fail "the notices lack @fontsource/$family with its OFL text"
done
for entry in 'CLI11 ' 'react ' 'react-dom '; do
  grep -q "^$entry" "$notices" || fail "the notices lack $entry"
done
grep -q 'Apache-2.0' "$prefix/share/doc/helion-shield/copyright" || fail "copyright names no licence"
zcat "$prefix/share/doc/helion-shield/changelog.gz" | head -1 | grep -q '^helion-shield (' ||
  fail "changelog.gz is not a Debian changelog"

# The manual pages render without warnings.
for page in hshield helion-shield; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "$page(1): $out"
done

# The desktop entry opens containers: it declares the type the file type defines, with %f.
desktop=$prefix/share/applications/$app_id.desktop
mime_xml=$prefix/share/mime/packages/$app_id.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
xmllint --noout "$mime_xml" "$prefix/share/metainfo/$app_id.metainfo.xml" || fail "XML not well-formed"
type=$(grep -o 'mime-type type="[^"]*"' "$mime_xml" | cut -d'"' -f2)
grep -qx "MimeType=$type;" "$desktop" || fail "the desktop entry does not declare $type"
grep -qx 'Exec=helion-shield %f' "$desktop" || fail "the desktop entry does not pass the file"

# The desktop's type database recognises containers by name and by their first bytes.
XDG_DATA_DIRS=$prefix/share:/usr/share update-mime-database "$prefix/share/mime"
mkdir "$work/files"
printf 'secret\n' >"$work/password"
printf 'some text\n' >"$work/files/plain.txt"
"$prefix/bin/hshield" encrypt --password-file "$work/password" -o "$work/files/no-extension" \
  "$work/files/plain.txt"
printf 'not a container\n' >"$work/files/named.hshield"
content_type() {
  XDG_DATA_HOME=$prefix/share XDG_DATA_DIRS=$prefix/share:/usr/share \
    gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
for case in "no-extension:$type" "named.hshield:$type" "plain.txt:text/plain"; do
  got=$(content_type "$work/files/${case%%:*}")
  [ "$got" = "${case#*:}" ] || fail "${case%%:*} is taken as '$got', not ${case#*:}"
done

# The installed bash completion loads and offers containers (and folders) to decrypt.
mkdir "$work/files/folder"
got=$(cd "$work/files" && bash -c 'source /usr/share/bash-completion/bash_completion &&
  source "$1" && complete -p hshield >/dev/null &&
  COMP_WORDS=(hshield decrypt "") COMP_CWORD=2 COMP_LINE="hshield decrypt " COMP_POINT=16 &&
  _hshield && printf "%s\n" "${COMPREPLY[@]}"' _ "$prefix/share/bash-completion/completions/hshield" |
  sort | tr '\n' ' ')
[ "$got" = "folder named.hshield " ] || fail "bash completes 'hshield decrypt' with: $got"
exit $status
