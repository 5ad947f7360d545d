#!/usr/bin/env bash
# Builds zeb.asi and runs the demo: the module in the simulated game with a
# few sample car files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
. "$root/scripts/wine-env.sh"
start_wineserver
trap stop_wineserver EXIT
# The demo names the release archive of dist/ when scripts/release.sh made one.
wine "$root/build/cross/sim/zeb_demo.exe" "$root/build/demo" "$root/build/cross/src/zeb.asi" "$root/dist"
