#!/usr/bin/env bash
# Builds everything and runs every test: C++ units, page units, lint and format checks, and
# the end-to-end suites in the real program (under Xvfb) and in Chromium.
# Then lists the tests this machine could not run, with their reasons; under CI (CI=true) a
# skip fails the run unless its reason is accepted in tests/accepted-skips.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
report=$PWD/Testing/ctest-junit.xml
rm -f "$report"
status=0
# The whole output of passed tests goes to the report too: a skip inside a test program run as
# one entry shows only there.
ctest --output-on-failure --timeout 1800 --output-junit "$report" \
  --test-output-size-passed 4000000 --test-output-size-failed 4000000 "$@" || status=$?
strict=
[ "${CI:-}" = true ] && strict=--strict
if [ -f "$report" ]; then
  python3 ../scripts/check_skips.py "$report" ../tests/accepted-skips.txt $strict || status=1
elif [ -n "$strict" ]; then
  echo "FAIL: ctest wrote no report ($report): the skips cannot be checked" >&2
  status=1
fi
exit "$status"
