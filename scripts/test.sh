#!/usr/bin/env bash
# Builds everything and runs every test: the native unit tests, then the
# scenario suites (the real zeb.asi in the simulated game, under Wine).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" all
# zebcheck's real-folder test reads a game folder: the player's own when
# ZEB_GAME_FOLDER names one, else the real game data files kept beside the
# project when they are there; without either it is skipped with a line.
if [ -z "${ZEB_GAME_FOLDER:-}" ] && [ -d "$root/../shared/realdata" ]; then
  export ZEB_GAME_FOLDER="$(cd "$root/../shared/realdata" && pwd)"
fi
if [ -z "${ZEB_GAME_FOLDER:-}" ]; then
  echo "test: no game folder (ZEB_GAME_FOLDER unset, no ../shared/realdata): the real-folder check is skipped"
else
  echo "test: the real-folder check reads $ZEB_GAME_FOLDER"
fi
# The release archive from the module just built (its test is a native one).
bash "$root/scripts/release.sh"
. "$root/scripts/wine-env.sh"
start_wineserver
trap stop_wineserver EXIT

status=0
(cd "$root/build/native" && ctest --output-on-failure) || status=1
# Wine suites are few processes, each started once; two run at a time. A suite
# that hangs fails after seven minutes instead of holding the run, and runs
# once more: under qemu the 32-bit wineserver now and then crashes ("wineserver
# crashed"), leaving every Wine process of that moment waiting for ever.
(cd "$root/build/cross" && ctest -j2 --timeout 420 --repeat after-timeout:2 --output-on-failure) || status=1
exit $status
