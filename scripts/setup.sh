#!/usr/bin/env bash
# Installs the toolchain this project builds with, when something is missing.
# Idempotent and non-interactive; needs root (or sudo) on Debian.
set -euo pipefail

need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 || need+=(g++-mingw-w64-i686)
command -v wine >/dev/null 2>&1 || need+=(wine)
# The release archive (scripts/release.sh) and its test.
command -v zip >/dev/null 2>&1 || need+=(zip)
command -v unzip >/dev/null 2>&1 || need+=(unzip)
# zebcheck's map test opens the map in a headless browser and reads its
# screenshot.
command -v chromium >/dev/null 2>&1 || need+=(chromium)
[ -f /usr/include/png.h ] || need+=(libpng-dev)
# wine32 is what runs 32-bit programs; the wine command alone is not enough.
dpkg -s wine32:i386 >/dev/null 2>&1 || dpkg -s wine32 >/dev/null 2>&1 || need+=(wine32:i386)
# Without its preloader Wine reserves its address space by trial and error at
# every process start: a minute of work under qemu, a second with it.
[ -x /usr/lib/wine/wine-preloader ] || need+=(wine32-preloader:i386)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
updated=""

if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -qq
  updated=1
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# A kernel booted without 32-bit emulation cannot start Wine's 32-bit loader
# ("Exec format error"). Such a machine runs 32-bit x86 programs through
# qemu's user mode, registered with binfmt_misc (slower, but the same Wine).
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  if ! command -v qemu-i386-static >/dev/null 2>&1; then
    echo "setup: this kernel runs no 32-bit programs; installing qemu-user-static"
    [ -n "$updated" ] || $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends qemu-user-static >/dev/null
  fi
  binfmt=/proc/sys/fs/binfmt_misc
  [ -f $binfmt/register ] || $SUDO mount -t binfmt_misc binfmt_misc $binfmt
  if [ ! -f $binfmt/qemu-i386 ]; then
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:FOC' \
      | $SUDO tee $binfmt/register >/dev/null
  fi
  /usr/lib/wine/wine --version >/dev/null 2>&1 || { echo "setup: 32-bit programs still do not run" >&2; exit 1; }
fi
