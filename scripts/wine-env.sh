# Sourced by the scripts that run programs under Wine: Wine's own messages
# off, no desktop integration, one wine server kept alive.
#
# The prefix lives outside the build folder: creating one takes a while on a
# machine whose kernel runs 32-bit programs only through qemu, and the tests
# keep nothing in it (each suite works in folders beside its executable).
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX="${ZEB_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/zeb/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$(dirname "$WINEPREFIX")"

# A prefix counts as made once its creation ran to the end and its server
# shut down cleanly; the marker says so.
wine_prefix_marker() { echo "$WINEPREFIX/.zeb-prefix-ready"; }

# Under qemu, creating a prefix now and then stalls for good (the setup
# processes wait on each other). A stalled attempt is thrown away and made
# again, at most three times.
make_wine_prefix() {
  local attempt
  for attempt in 1 2 3; do
    [ -f "$(wine_prefix_marker)" ] && return 0
    echo "wine: creating the prefix $WINEPREFIX (attempt $attempt)"
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
    if timeout 180 wineboot -i </dev/null >/dev/null 2>&1 &&
       timeout 120 wineserver -w >/dev/null 2>&1; then
      touch "$(wine_prefix_marker)"
      return 0
    fi
  done
  wineserver -k >/dev/null 2>&1 || true
  echo "wine: could not create the prefix $WINEPREFIX" >&2
  return 1
}

start_wineserver() {
  make_wine_prefix
  # The first program of a new wine server starts the session's services,
  # which live as long as the server and keep the output pipes they inherit:
  # start them here, on /dev/null, so that no test's output stays open. A
  # session start that stalls is given up and tried again.
  local attempt
  for attempt in 1 2 3; do
    wineserver -p >/dev/null 2>&1 || true
    if timeout 90 wine cmd.exe /c exit </dev/null >/dev/null 2>&1; then return 0; fi
    echo "wine: the wine session did not start (attempt $attempt)"
    wineserver -k >/dev/null 2>&1 || true
  done
  return 1
}
stop_wineserver() { wineserver -k >/dev/null 2>&1 || true; }
