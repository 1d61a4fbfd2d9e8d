#!/usr/bin/env bash
# Builds the program as users get it (a release build without automation, in build-release/)
# and opens its window. The tests keep their own build in build/, with automation on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=build-release
# Configured once; later runs only bring the build up to date.
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "Configuring the release build in $build/ (the first build takes several minutes)"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DHS_AUTOMATION=OFF -DBUILD_TESTING=OFF \
    >/dev/null
fi
cmake --build "$build" -j"$(nproc)" >/dev/null
exec "./$build/shell/helion-shield" "$@"
