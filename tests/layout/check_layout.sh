#!/usr/bin/env bash
# The module's layering, checked on its sources:
#  - only src/game knows game addresses, object offsets and calling conventions
#    (a literal in the game image's address range without a u suffix counts);
#  - includes run downwards: base < game < core < config < world, creator,
#    tools < module (peers of one floor may include each other);
#  - so nothing but src/module itself includes src/module.
# Prints every breach and fails when there is one.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../../src" && pwd)}
cd "$src"

files=$(find . \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)
# shellcheck disable=SC2086
report=$(awk '
  function rank(folder) {
    if (folder == "base") return 0
    if (folder == "game") return 1
    if (folder == "core") return 2
    if (folder == "config") return 3
    if (folder == "world" || folder == "creator" || folder == "tools") return 4
    if (folder == "module") return 5
    return 99
  }
  FNR == 1 {
    split(FILENAME, parts, "/")
    folder = parts[1]
    own = rank(folder)
    if (own == 99) print "layout: " FILENAME ": not in a known folder"
  }
  /^#include "[^"]+\// {
    target = $0
    sub(/^#include "/, "", target)
    sub(/\/.*/, "", target)
    if (rank(target) > own) print "layout: " FILENAME ":" FNR ": includes upwards: " $0
  }
  folder != "game" && /game::(Field|At|Routine|Operation)[^A-Za-z_]|game::routine::|ZEB_(CDECL|THISCALL)|0x[4-9A-Ca-c][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]([^0-9A-Fa-fuU]|$)/ {
    print "layout: " FILENAME ":" FNR ": game fact outside src/game: " $0
  }
' $files)

if [ -n "$report" ]; then
  echo "$report"
  echo "layout: $(wc -l <<<"$report") breach(es)"
  exit 1
fi
echo "layout: ok"
