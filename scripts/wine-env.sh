# Sourced by the scripts that run programs under Wine: Wine's own messages
# off, no desktop integration, one wine server kept alive.
#
# The prefix lives outside the build folder: creating one takes minutes on a
# machine whose kernel runs 32-bit programs only through qemu, and the tests
# keep nothing in it (each suite works in folders beside its executable).
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX="${ZEB_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zeb/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$(dirname "$WINEPREFIX")"
start_wineserver() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating the prefix $WINEPREFIX (once per machine)"
    wineboot -i >/dev/null 2>&1 || true
  fi
  wineserver -p >/dev/null 2>&1 || true
  # The first program of a new wine server starts the session's services,
  # which live as long as the server and keep the output pipes they inherit:
  # start them here, on /dev/null, so that no test's output stays open.
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}
stop_wineserver() { wineserver -k >/dev/null 2>&1 || true; }
