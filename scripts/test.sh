#!/usr/bin/env bash
# Builds everything and runs every test: C++ units, page units, lint and format checks, and
# the end-to-end suites in the real program (under Xvfb) and in Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
ctest --output-on-failure --timeout 1800 "$@"
