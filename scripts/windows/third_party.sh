#!/usr/bin/env bash
# Builds the libraries the Windows programs link statically (OpenSSL, brotli) from Debian's own
# source packages, with the mingw-w64 cross compilers, once: each lands in a cache folder named by
# its Debian version, so a later run with the same versions does nothing. Prints the cache's prefix.
#   HS_WINDOWS_CACHE  where the builds are kept (default: ~/.cache/helion-shield/windows)
set -euo pipefail

cache=${HS_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/helion-shield/windows}
host=x86_64-w64-mingw32
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"


# Built before: nothing to do, and nothing is downloaded.
if [ -f "$cache/current" ] && [ -f "$(cat "$cache/current")/.complete" ]; then
  cat "$cache/current"
  exit 0
fi

# Source packages: a sources file of our own, so the system's own lists are left as they are.
src_list=/etc/apt/sources.list.d/helion-shield-sources.sources
if [ ! -f "$src_list" ]; then
  $sudo tee "$src_list" >/dev/null <<'LIST'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
  $sudo apt-get update -qq >&2
fi

# The newest source of each that can be had, by suite from the newest down: a suite's newest may
# be missing from the pool this machine reaches. Prints the version fetched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fetch() {
  local suite dsc
  for suite in bookworm-security bookworm-updates bookworm; do
    if apt-get source --download-only -qq "$1/$suite" >/dev/null 2>&1; then
      dsc=$(ls "$1"_*.dsc)
      dsc=${dsc#"$1"_}
      echo "${dsc%.dsc}"
      return
    fi
    rm -f "$1"_*
  done
  echo "no source of $1 could be downloaded" >&2
  return 1
}
openssl_version=$(fetch openssl)
brotli_version=$(fetch brotli)
prefix="$cache/openssl-$openssl_version-brotli-$brotli_version"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
dpkg-source -x --no-check openssl_*.dsc openssl >/dev/null
dpkg-source -x --no-check brotli_*.dsc brotli >/dev/null

mkdir -p "$prefix"
jobs=$(nproc)
# The builds' own chatter (thousands of lines of warnings in code not ours) goes to a log, shown
# only when a build fails.
log="$cache/build.log"
exec 3>&2 2>"$log"
trap 'status=$?; rm -rf "$work"; if [ $status -ne 0 ]; then tail -n 40 "$log" >&3; fi' EXIT
echo "Building OpenSSL $openssl_version and brotli $brotli_version for Windows (a few minutes, once)" >&3

(
  cd openssl
  ./Configure mingw64 --cross-compile-prefix=$host- no-shared no-tests \
    --prefix="$prefix" --libdir=lib >/dev/null
  make -j"$jobs" build_libs >/dev/null
  make install_dev >/dev/null
) >&2

(
  cd brotli
  cmake -S . -B build -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER=$host-gcc \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBROTLI_DISABLE_TESTS=ON \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build build -j"$jobs" >/dev/null
  cmake --install build >/dev/null
) >&2

touch "$prefix/.complete"
echo "$prefix" >"$cache/current"
echo "$prefix"
