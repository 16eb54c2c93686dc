#!/usr/bin/env bash
# Downloads in the real webview: starts the real binary under Xvfb with the test hook
# VELMORA_SHELL_TEST_DOWNLOAD, whose page downloads a small file named "deck.html" as the
# editors' exports do. A file of that name is already in the download folder: it must stay as it
# was, the download must arrive as "deck (1).html", and no hidden partial file may be left.
#
#   download_test.sh VELMORA_BINARY
#
# Exit status 77 (skipped) when Xvfb is missing.
set -uo pipefail

BIN=$(readlink -f "$1")

if [ -z "${VELMORA_DOWNLOAD_INNER:-}" ]; then
  for tool in xvfb-run xauth; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  bus=()
  command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
  export VELMORA_DOWNLOAD_INNER=1
  exec timeout --kill-after=10 150 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
    "${bus[@]}" "$0" "$BIN"
fi

WORK=$(mktemp -d /tmp/velmora-download.XXXXXX)
export HOME=$WORK/home XDG_DATA_HOME=$WORK/home/data XDG_CACHE_HOME=$WORK/home/cache
export XDG_CONFIG_HOME=$WORK/home/config XDG_RUNTIME_DIR=$WORK/run
export G_MESSAGES_DEBUG=velmora NO_AT_BRIDGE=1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$HOME/Downloads" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo 'XDG_DOWNLOAD_DIR="$HOME/Downloads"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf 'old\n' >"$HOME/Downloads/deck.html"
APP_LOG=$WORK/app.log
pid=""

cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
}

cd "$WORK"
VELMORA_SHELL_TEST_DOWNLOAD="deck.html" "$BIN" >"$APP_LOG" 2>&1 &
pid=$!

# Generous: under a parallel ctest the web process can take long to start.
if wait_for 120 grep -q "download saved as" "$APP_LOG"; then
  pass "$(grep -m1 -o 'download saved as.*' "$APP_LOG")"
else
  fail "no download was saved"
fi
if [ "$(cat "$HOME/Downloads/deck (1).html" 2>/dev/null)" = "velmora download probe" ]; then
  pass "the download arrived as \"deck (1).html\""
else
  fail "\"deck (1).html\" is missing or wrong: $(ls -A "$HOME/Downloads")"
fi
if [ "$(cat "$HOME/Downloads/deck.html")" = "old" ]; then
  pass "the file already there was not replaced"
else
  fail "the file already there was replaced"
fi
if ls -A "$HOME/Downloads" | grep -q '^\.velmora-download-'; then
  fail "a hidden partial file was left: $(ls -A "$HOME/Downloads")"
else
  pass "no partial file was left"
fi

if [ $failures -ne 0 ]; then
  echo "--- application output"; cat "$APP_LOG"
  exit 1
fi
echo "download test passed"
