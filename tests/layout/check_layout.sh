#!/usr/bin/env bash
# The module's layering, checked on its sources:
#  - only src/game knows game addresses, object offsets and calling conventions;
#  - includes run downwards: base < game < core < config < world, creator,
#    tools < module (peers of one floor may include each other);
#  - nothing but src/module itself includes src/module.
# Prints every breach and fails when there is one.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../../src" && pwd)}
cd "$src"

rank() {
  case "$1" in
    base) echo 0 ;; game) echo 1 ;; core) echo 2 ;; config) echo 3 ;;
    world | creator | tools) echo 4 ;; module) echo 5 ;; *) echo 99 ;;
  esac
}

breaches=0
breach() { echo "layout: $*"; breaches=$((breaches + 1)); }

while IFS= read -r file; do
  folder=${file%%/*}
  own=$(rank "$folder")
  [ "$own" = 99 ] && breach "$file: not in a known folder"
  while IFS= read -r line; do
    target=$(sed -E 's/^#include "([^/"]+)\/.*/\1/' <<<"$line")
    [ "$target" = "$line" ] && continue
    theirs=$(rank "$target")
    if [ "$theirs" -gt "$own" ]; then breach "$file includes upwards: $line"; fi
  done < <(grep -E '^#include "[^"]+/' "$file" || true)
  if [ "$folder" != game ]; then
    # Raw access to game memory, routine addresses, game conventions, or a
    # literal in the game image's address range.
    grep -nE 'game::(Field|At|Routine|Operation)\b|game::routine::|ZEB_(CDECL|THISCALL)\b|\b0x[4-9A-Ca-c][0-9A-Fa-f]{5}\b' \
      "$file" | sed "s|^|layout: $file:|" || true
    count=$(grep -cE 'game::(Field|At|Routine|Operation)\b|game::routine::|ZEB_(CDECL|THISCALL)\b|\b0x[4-9A-Ca-c][0-9A-Fa-f]{5}\b' "$file" || true)
    breaches=$((breaches + count))
  fi
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

if [ "$breaches" -ne 0 ]; then
  echo "layout: $breaches breach(es)"
  exit 1
fi
echo "layout: ok"
