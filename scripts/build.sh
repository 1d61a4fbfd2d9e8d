#!/usr/bin/env bash
# Configures and builds everything (the page included) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Automation on: the end-to-end suites and the benchmarks drive the window through WebDriver.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHS_AUTOMATION=ON >/dev/null
cmake --build build -j"$(nproc)"
