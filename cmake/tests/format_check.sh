#!/usr/bin/env bash
# The format check (cmake/run-clang-format.cmake) on small checkouts: it fails on an unformatted
# source in any folder, tracked or new, passes once it is formatted, and fails when it finds no
# C++ source at all.
# Usage: format_check.sh SOURCE_DIR CLANG_FORMAT
set -euo pipefail
source_dir=$1 clang_format=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
check() { cmake -DCLANG_FORMAT="$clang_format" -DSOURCE_DIR="$1" \
  -P "$source_dir/cmake/run-clang-format.cmake" >"$work/out" 2>&1; }

tree=$work/tree
mkdir -p "$tree/common" "$tree/tools"
git -C "$tree" init -q
cp "$source_dir/.clang-format" "$tree/"
printf 'build*/\n' >"$tree/.gitignore"
printf 'int  answer( ){return 42;}\n' >"$tree/common/files.cc"
git -C "$tree" add .clang-format .gitignore common/files.cc

check "$tree" && fail "passed with an unformatted tracked common/files.cc"
"$clang_format" -i "$tree/common/files.cc"
check "$tree" || fail "failed on formatted sources: $(cat "$work/out")"

# New, not yet added, files are checked; ignored ones (build folders) are not.
printf 'int  helper( ){return 1;}\n' >"$tree/tools/helper.h"
check "$tree" && fail "passed with an unformatted new tools/helper.h"
rm "$tree/tools/helper.h"
mkdir -p "$tree/build-x"
printf 'int  generated( ){return 1;}\n' >"$tree/build-x/generated.cc"
check "$tree" || fail "checked an ignored build folder: $(cat "$work/out")"

empty=$work/empty
mkdir -p "$empty"
git -C "$empty" init -q
check "$empty" && fail "passed with no C++ source at all"
grep -q "no C++ source" "$work/out" || fail "no clear message when nothing is found: $(cat "$work/out")"

[ $status -eq 0 ] && echo "the format check fails on unformatted and on missing sources"
exit $status
