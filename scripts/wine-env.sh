# Sourced by the scripts that run programs under Wine: a private prefix inside
# the build folder, Wine's own messages off, one wine server kept alive.
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX="$root/build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
start_wineserver() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || true
  fi
  wineserver -p >/dev/null 2>&1 || true
}
stop_wineserver() { wineserver -k >/dev/null 2>&1 || true; }
