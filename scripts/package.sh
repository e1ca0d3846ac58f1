#!/usr/bin/env bash
# Builds the Release Windows programs in build/package and makes the two
# downloads in dist/:
#   quendra-VERSION-win32.zip  the portable program: both executables, the
#                              read-me, the licence and the third-party notices
#   Quendra-VERSION.msi        the per-user installer of the same files
#
#   bash scripts/package.sh [--version X.Y.Z] [--out DIR]
#
# --version builds with another version than the project's (the package
# tests make a newer package this way); --out puts the packages elsewhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

override=""
out=$root/dist
while [ $# -gt 0 ]; do
  case $1 in
    --version) override=${2:?--version needs X.Y.Z}; shift 2 ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    *) echo "usage: package.sh [--version X.Y.Z] [--out DIR]" >&2; exit 2 ;;
  esac
done

out=$(realpath -m "$out")
"$root/scripts/install-deps.sh"

# The override is always given, empty or not, so that an earlier test
# build's version never stays in the build folder's cache. The executables
# are linked without symbols and without a time stamp, so that the same
# sources make the same files.
build=$root/build/package
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUENDRA_TESTS=OFF \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DCMAKE_EXE_LINKER_FLAGS="-s -Wl,--no-insert-timestamp" \
      -DQUENDRA_VERSION_OVERRIDE="$override" >/dev/null
cmake --build "$build" -j "$(nproc)" --target quendra quendra-tag
version=$(sed -n 's/^#define QUENDRA_VERSION "\(.*\)"$/\1/p' "$build/generated/quendra_version.h")
[ -n "$version" ] || { echo "package: no version in $build/generated/quendra_version.h" >&2; exit 1; }

# The files as they ship; texts with Windows line ends, so that every
# Notepad shows them.
stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage" "$out"
cp "$build/quendra.exe" "$build/cli/quendra-tag.exe" "$stage/"
crlf() { sed -e 's/\r$//' -e 's/$/\r/' "$1" >"$2"; }
crlf "$root/README.md" "$stage/README.txt"
crlf "$root/LICENSE" "$stage/LICENSE.txt"
crlf "$root/THIRD-PARTY-NOTICES.txt" "$stage/THIRD-PARTY-NOTICES.txt"
files=(quendra.exe quendra-tag.exe README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt)

zip=$out/quendra-$version-win32.zip
msi=$out/Quendra-$version.msi
rm -f "$zip" "$msi"
# -X: no Unix extra fields; -D: no folder entries; files at the top.
(cd "$stage" && zip -q -X -D -9 "$zip" "${files[@]}")
# wixl finds the files by names relative to the folder of the .wxs.
wixl -a x86 -D Version="$version" -D Files="$(realpath --relative-to="$root/resources" "$stage")" \
     -o "$msi" "$root/resources/quendra.wxs"

echo "package: Quendra $version"
for f in "$zip" "$msi"; do
  printf '  %s  %s bytes\n' "${f#"$root"/}" "$(stat -c %s "$f")"
done
