#!/usr/bin/env bash
# Makes the release archive dist/zeb-<version>.zip, the package a player
# installs: zeb.asi, zeb.ini as the module writes it on its first start, the
# example car files in parked_cars/, README.txt (the player's guide with
# CR LF line ends) and zebcheck.exe, the modders' folder check. The version
# is the one the module writes in its log header (src/core/version.h). Builds
# only the module and zebcheck; after a full build the build step finds
# nothing to do.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

version=$(sed -n 's/^#define ZEB_VERSION "\([^"]*\)"$/\1/p' "$root/src/core/version.h")
if [ -z "$version" ]; then
  echo "release: no ZEB_VERSION line in src/core/version.h" >&2
  exit 1
fi

cmake -S "$root" -B "$root/build/cross" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/cross" --target zeb zebcheck -j2

# zeb.ini from the template the module itself writes.
work="$root/build/release"
rm -rf "$work"
mkdir -p "$work/package/parked_cars"
g++ -std=c++17 -O1 -I"$root/src" -o "$work/write_settings_file" \
  "$root/scripts/release/write_settings_file.cpp" "$root/src/core/settings_template.cpp"
"$work/write_settings_file" "$work/package/zeb.ini"

cp "$root/build/cross/src/zeb.asi" "$work/package/zeb.asi"
cp "$root/build/cross/tools/zebcheck/zebcheck.exe" "$work/package/zebcheck.exe"
cp "$root"/docs/examples/parked_cars/*.ini "$work/package/parked_cars/"
# Notepad wants CR LF.
sed 's/$/\r/' "$root/docs/guide.md" > "$work/package/README.txt"

mkdir -p "$root/dist"
archive="$root/dist/zeb-$version.zip"
rm -f "$archive"
(cd "$work/package" && export LC_ALL=C &&
  zip -X -q "$archive" zeb.asi zeb.ini zebcheck.exe README.txt parked_cars/ parked_cars/*.ini)
echo "release: $archive"
