#!/usr/bin/env bash
# Started with core files allowed, hshield has them off (soft and hard limit 0) while it waits
# for its password. Exit 77 (skipped) where this shell cannot allow core files to begin with.
set -euo pipefail
binary=$1
dir=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

if [ "$(ulimit -H -c)" = unlimited ]; then ulimit -S -c unlimited; else ulimit -S -c "$(ulimit -H -c)"; fi
if [ "$(ulimit -S -c)" = 0 ]; then
  echo "machine-cannot: core files are off for good already (hard limit 0)"
  exit 77
fi

mkfifo "$dir/password"
"$binary" encrypt-text -i /dev/null -o "$dir/block" --password-file "$dir/password" &
pid=$!
# Opening the pipe returns once hshield has opened it too: its main() has run by then.
exec 3>"$dir/password"
limits=$(grep '^Max core file size' "/proc/$pid/limits")
exec 3>&-
wait "$pid" || true
pid=
echo "$limits"
if ! [[ "$limits" =~ ^Max\ core\ file\ size\ +0\ +0\ +bytes ]]; then
  echo "hshield runs with core files allowed" >&2
  exit 1
fi
