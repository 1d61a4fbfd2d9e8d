#!/usr/bin/env bash
# The manual pages and the completions say what the programs' --help says: the same subcommands,
# and for each of them the same options; and decrypt completes to containers. The completions are
# run in each shell, not read. Usage: docs_match_help.sh HSHIELD HELION_SHIELD PACKAGING_DIR
set -euo pipefail
hshield=$1 window=$2 dir=$3
man_dir=$dir/man completions=$dir/completions
here=$(dirname "$0")
status=0

# Option names on the "Options:" lines of a --help text, one a line, sorted ("-o,--output TEXT").
help_options() {
  "$@" --help | awk '/^Options:/ { on = 1; next } /^[A-Z][a-z]*:/ { on = 0 } on && /^  -/ { print $1 }' |
    tr ',' '\n' | sort -u
}

help_subcommands() {
  "$1" --help | awk '/^Subcommands:/ { on = 1; next } /^[A-Z][a-z]*:/ { on = 0 } on && /^  [a-z]/ { print $1 }' |
    sort
}

# Options a manual page source lists: under OPTIONS (top level), or under one subcommand's entry
# in SUBCOMMANDS (its option lines are indented by one tab). Every subcommand takes -h/--help.
man_options() {
  local page=$1 sub=${2:-}
  awk -v sub_="$sub" '
    /^# / { section = $0; current = ""; next }
    section == "# OPTIONS" && sub_ == "" && /^\*-/ { print }
    section == "# SUBCOMMANDS" && /^\*[a-z]/ { current = $0; sub(/^\*/, "", current); sub(/\*.*/, "", current) }
    section == "# SUBCOMMANDS" && current == sub_ && /^\t\*-/ { print }
  ' "$page" | grep -o '\*-[-a-zA-Z]*\*' | tr -d '*'
  [ -z "$sub" ] || printf '%s\n' -h --help
}

man_subcommands() {
  awk '/^# / { section = $0; next } section == "# SUBCOMMANDS" && /^\*[a-z]/ { print }' "$1" |
    sed 's/^\*\([a-z-]*\)\*.*/\1/' | sort
}

bash_complete() {
  bash -c 'source /usr/share/bash-completion/bash_completion && source "$1" && shift &&
    COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*" COMP_POINT=${#COMP_LINE} &&
    _hshield && printf "%s\n" "${COMPREPLY[@]}"' _ "$completions/hshield.bash" "$@" | sort -u
}

fish_complete() {
  fish -c 'source $argv[1]; complete --do-complete $argv[2] | string replace -r "\t.*" ""' \
    "$completions/hshield.fish" "$1" | sort -u
}

zsh_complete() {
  zsh -f "$here/zsh_complete.zsh" "$completions" "$1" | sed 's#/$##'
}

# Compares two lists (each given as a command's output) and reports the difference.
same() {
  local what=$1 want=$2 got=$3
  if ! diff <(echo "$want") <(echo "$got") >/dev/null; then
    echo "FAIL: $what (< wanted, from --help or the case, > found):"
    diff <(echo "$want") <(echo "$got") | grep '^[<>]' || true
    status=1
  fi
}

zsh -n "$completions/_hshield" || { echo "FAIL: _hshield does not parse"; status=1; }
fish --no-execute "$completions/hshield.fish" || { echo "FAIL: hshield.fish does not parse"; status=1; }

subs=$(help_subcommands "$hshield")
[ -n "$subs" ] || { echo "FAIL: no subcommands in hshield --help"; exit 1; }
same "hshield(1) subcommands" "$subs" "$(man_subcommands "$man_dir/hshield.1.scd")"
same "bash completion of subcommands" "$subs" \
  "$(bash_complete hshield '' | grep -v '^-')"
same "fish completion of subcommands" "$subs" "$(fish_complete 'hshield ')"
same "zsh completion of subcommands" "$subs" "$(zsh_complete 'hshield ')"

top=$(help_options "$hshield")
same "hshield(1) options" "$top" "$(man_options "$man_dir/hshield.1.scd" | sort -u)"
same "bash completion of options" "$top" "$(bash_complete hshield - | sort -u)"
same "fish completion of options" "$top" "$(fish_complete 'hshield -')"
same "zsh completion of options" "$top" "$(zsh_complete 'hshield -')"

for sub in $subs; do
  want=$(help_options "$hshield" "$sub")
  same "hshield(1) options of $sub" "$want" "$(man_options "$man_dir/hshield.1.scd" "$sub" | sort -u)"
  same "bash completion of $sub options" "$want" "$(bash_complete hshield "$sub" -)"
  same "fish completion of $sub options" "$want" "$(fish_complete "hshield $sub -")"
  same "zsh completion of $sub options" "$want" "$(zsh_complete "hshield $sub -")"
done

# decrypt offers containers and the folders on the way to them, not other files.
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
mkdir "$files/folder"
touch "$files/a.hshield" "$files/b.txt"
containers=$(printf '%s\n' a.hshield folder)
cd "$files"
same "bash completion of decrypt's arguments" "$containers" "$(bash_complete hshield decrypt '')"
same "fish completion of decrypt's arguments" "$containers" \
  "$(fish_complete 'hshield decrypt ' | sed 's#/$##')"
same "zsh completion of decrypt's arguments" "$containers" "$(zsh_complete 'hshield decrypt ')"
cd - >/dev/null

same "helion-shield(1) options" "$(help_options "$window")" \
  "$(man_options "$man_dir/helion-shield.1.scd" | sort -u)"
exit $status
