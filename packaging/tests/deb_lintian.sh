#!/usr/bin/env bash
# Builds the Debian package in a temporary folder, runs lintian on it (no error may remain) and
# checks the programs it holds (check_deb.sh). The package is made from a build without
# automation, as users get it: a build configured with HS_AUTOMATION (the test suites') is
# rebuilt without it in the temporary folder first.
# Usage: deb_lintian.sh SOURCE_DIR BUILD_DIR AUTOMATION CF_PROTECTION VERSION
set -euo pipefail
source_dir=$1 build=$2 automation=$3 cf_protection=$4 version=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$automation" = ON ]; then
  build=$work/build
  cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHS_AUTOMATION=OFF \
    -DBUILD_TESTING=OFF >/dev/null
  nice -n 10 cmake --build "$build" -j2 >/dev/null
fi

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" \
  -D CPACK_OUTPUT_FILE_PREFIX="$work/out" >/dev/null
deb=$(find "$work/out" -name '*.deb')
[ -n "$deb" ] || { echo "FAIL: cpack made no .deb"; exit 1; }
dpkg-deb --info "$deb"
status=0
lintian --fail-on error --tag-display-limit 0 "$deb" || status=1
bash "$(dirname "$0")/check_deb.sh" "$deb" "$source_dir" "$cf_protection" "$version" || status=1
exit $status
