#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine (run as root).
# Idempotent: when every package is already there it prints nothing and
# touches nothing.
set -euo pipefail

native_pkgs=(cmake make g++ clang libclang-rt-14-dev libgtest-dev googletest
             libbenchmark-dev nlohmann-json3-dev libcli11-dev time
             g++-mingw-w64-i686 mingw-w64-i686-dev
             xvfb xauth x11-apps imagemagick
             python3 python3-mutagen eyed3 id3v2 libtag1-dev
             wixl msitools zip)
i386_pkgs=(wine wine32:i386)

missing=()
for p in "${native_pkgs[@]}" "${i386_pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages: ${missing[*]}; run as root to install them" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
