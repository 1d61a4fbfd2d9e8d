#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, only when one is
# missing; given package names, those instead (the Windows lane's). npm dependencies are installed
# by the build itself (npm ci, driven by CMake).
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang clang-format libclang-rt-14-dev
  libssl-dev libbrotli-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver
  chromium chromium-driver xvfb xauth xclip xdotool x11-utils librsvg2-bin dpkg-dev file
  scdoc lintian desktop-file-utils shared-mime-info libglib2.0-bin libxml2-utils man-db
  bash-completion zsh fish python3
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  nodejs npm
)
[ $# -eq 0 ] || packages=("$@")

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

# Node 20 and npm may come from elsewhere than Debian (as on the development machines).
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do
    case "$p" in nodejs | npm) ;; *) filtered+=("$p") ;; esac
  done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing Debian packages: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
