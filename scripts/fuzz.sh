#!/usr/bin/env bash
# Runs every libFuzzer target of a configured build, one after another, for a given time each,
# and reports its executions and coverage.
#
#   bash scripts/fuzz.sh [--time SECONDS] [--build FOLDER] [--no-build] [NAME...]
#
# SECONDS is per target (default 60); FOLDER is the build folder (default build), whose fuzz
# targets are brought up to date first unless --no-build is given; NAMEs pick targets by the
# last part of their test name (text_block, container, download_name...).
# The targets are those the tests register. Each run starts from the committed seed corpus and
# writes what it finds to a scratch folder; afterwards the inputs that add coverage are merged
# into the committed corpus (libFuzzer -merge=1, so the corpus grows only by what is new), to
# be reviewed and committed. A crash leaves its input in the log folder and fails the script.
# The fuzzers run one at a time, under nice: the machine is shared.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
build=build
update=1
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --no-build) update=0; shift ;;
    -h | --help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) names+=("$1"); shift ;;
  esac
done
build=$(cd "$build" && pwd)

# One fuzzing run at a time on this machine, whoever starts it.
exec 9>/tmp/hs-fuzz.lock
flock 9

# name, binary and corpus of every registered fuzz test, one per line.
targets=$(cd "$build" && ctest --show-only=json-v1 -R '\.fuzz\.' | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    command = test["command"]
    print(test["name"].rsplit(".", 1)[-1], command[0], command[-1])
')
[ -n "$targets" ] || { echo "no fuzz tests registered in $build" >&2; exit 1; }

selected=()
while read -r name binary corpus; do
  if [ ${#names[@]} -eq 0 ] || [[ " ${names[*]} " == *" $name "* ]]; then
    selected+=("$name $binary $corpus")
  fi
done <<<"$targets"
[ ${#selected[@]} -gt 0 ] || { echo "no fuzz target named ${names[*]}" >&2; exit 1; }

build_targets=()
for entry in "${selected[@]}"; do
  read -r _ binary _ <<<"$entry"
  build_targets+=("$(basename "$binary")")
done
if [ "$update" -eq 1 ]; then
  nice -n 10 cmake --build "$build" -j2 --target "${build_targets[@]}" >/dev/null
fi

logs="$build/fuzz-runs/$(date -u +%Y%m%dT%H%M%SZ)"
mkdir -p "$logs"
failed=0
summary=()
for entry in "${selected[@]}"; do
  read -r name binary corpus <<<"$entry"
  scratch=$(mktemp -d)
  before=$(find "$corpus" -type f | wc -l)
  echo "== $name: ${seconds} s (log: $logs/$name.log)"
  status=0
  nice -n 19 "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$logs/$name-" "$scratch" "$corpus" \
    >"$logs/$name.log" 2>&1 || status=$?
  # The last line libFuzzer prints for a finished run: "#N DONE cov: X ft: Y corp: ...".
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$logs/$name.log" | tail -n 1 || true)
  if [ "$status" -eq 0 ] && [ -n "$done_line" ]; then
    runs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$done_line")
    cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$done_line")
    ft=$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$done_line")
    # A small set of the seeds and the findings that reaches every edge they reach (hit counts
    # left aside, or the set grows tenfold); what of it is not a seed yet joins the corpus,
    # named like the seeds by the first 16 hex digits of its SHA-1 (libFuzzer names a file by
    # its SHA-1).
    merged=$(mktemp -d)
    nice -n 19 "$binary" -merge=1 -use_counters=0 -timeout=10 -rss_limit_mb=2048 "$merged" \
      "$corpus" "$scratch" >>"$logs/$name.log" 2>&1
    for file in "$merged"/*; do
      base=$(basename "$file")
      [ -e "$corpus/${base:0:16}" ] || cp "$file" "$corpus/${base:0:16}"
    done
    rm -rf "$merged"
    added=$(($(find "$corpus" -type f | wc -l) - before))
    summary+=("$(printf '%-14s %12s %8s %8s %10s' "$name" "$runs" "$cov" "$ft" "+$added")")
  else
    failed=1
    summary+=("$(printf '%-14s %12s  see %s' "$name" "FAILED" "$logs/$name.log")")
    grep -E 'ERROR|SUMMARY|Test unit written' "$logs/$name.log" | head -n 5 || true
  fi
  rm -rf "$scratch"
done

echo
printf '%-14s %12s %8s %8s %10s\n' target executions cov ft "new seeds"
printf '%s\n' "${summary[@]}"
exit "$failed"
