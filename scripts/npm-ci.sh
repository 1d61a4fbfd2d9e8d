#!/usr/bin/env bash
# Runs `npm ci` only when node_modules does not match package-lock.json, so that a build with
# nothing missing stays fast and parallel builds do not wipe each other's node_modules.
set -euo pipefail
cd "$(dirname "$0")/.."
want=$(sha256sum package-lock.json | cut -d' ' -f1)
stamp=node_modules/.helion-lock-sha256
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi
npm ci --no-audit --no-fund --loglevel=error
echo "$want" >"$stamp"
