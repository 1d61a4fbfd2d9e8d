#!/usr/bin/env bash
# scripts/run.sh opens the build users get: it configures build-release/ as a release without
# automation (never build/, the tests' automation build), opens that build's window with the
# arguments it was given, and on a second run neither configures again nor prints anything.
# cmake and scripts/deps.sh are stand-ins that record what they are asked.
# Usage: run_sh.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

mkdir -p "$work/tree/scripts" "$work/bin"
cp "$source_dir"/scripts/*.sh "$work/tree/scripts/"
printf '#!/bin/sh\necho deps >>"%s/calls"\n' "$work" >"$work/tree/scripts/deps.sh"
# The stand-in cmake: a build makes a program that reports how it was opened.
cat >"$work/bin/cmake" <<STUB
#!/usr/bin/env bash
echo "cmake \$*" >>"$work/calls"
args=("\$@")
for i in "\${!args[@]}"; do
  case "\${args[\$i]}" in
    -B) mkdir -p "\${args[\$i+1]}" && touch "\${args[\$i+1]}/CMakeCache.txt" ;;
    --build)
      dir=\${args[\$i+1]}
      mkdir -p "\$dir/shell"
      printf '#!/bin/sh\necho "opened %s \$*"\n' "\$dir" >"\$dir/shell/helion-shield"
      chmod +x "\$dir/shell/helion-shield" ;;
  esac
done
STUB
chmod +x "$work/bin/cmake"

run() { PATH="$work/bin:$PATH" bash "$work/tree/scripts/run.sh" "$@"; }

first=$(run --one "two words" 2>&1) || fail "first run failed: $first"
calls=$(cat "$work/calls")
configure=$(grep -E '^cmake .*-S' <<<"$calls" || true)
for option in "-B build-release" -DCMAKE_BUILD_TYPE=Release -DHS_AUTOMATION=OFF; do
  [[ " $configure " == *" $option "* ]] || fail "not configured with $option: '$configure'"
done
grep -qE '(-B|--build) build( |$)' <<<"$calls" && fail "the test build build/ was used: $calls"
grep -qx deps <<<"$calls" || fail "scripts/deps.sh was not run"
grep -qx "opened build-release --one two words" <<<"$first" ||
  fail "did not open build-release's window with the arguments given: '$first'"

: >"$work/calls"
second=$(run 2>&1) || fail "second run failed: $second"
grep -q -- ' -S' "$work/calls" && fail "configured again: $(cat "$work/calls")"
[ "$second" = "opened build-release " ] || fail "second run was not quiet: '$second'"

[ $status -eq 0 ] && echo "run.sh opens build-release, configured as users get it"
exit $status
