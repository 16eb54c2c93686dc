#!/usr/bin/env bash
# The text editor's TXT download in the real webview: starts the real binary under Xvfb with a
# Markdown file to open, and clicks the editor's TXT button through the shell's test hook
# VELMORA_SHELL_TEST_CLICK. The document's text must arrive in the download folder as a .txt file,
# with no hidden partial file left beside it.
#
#   writer_download_test.sh VELMORA_BINARY
#
# Exit status 77 (skipped) when Xvfb is missing.
set -uo pipefail

BIN=$(readlink -f "$1")

if [ -z "${VELMORA_WRITER_DOWNLOAD_INNER:-}" ]; then
  for tool in xvfb-run xauth; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  bus=()
  command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
  export VELMORA_WRITER_DOWNLOAD_INNER=1
  exec timeout --kill-after=10 170 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
    "${bus[@]}" "$0" "$BIN"
fi

WORK=$(mktemp -d /tmp/velmora-writer-download.XXXXXX)
export HOME=$WORK/home XDG_DATA_HOME=$WORK/home/data XDG_CACHE_HOME=$WORK/home/cache
export XDG_CONFIG_HOME=$WORK/home/config XDG_RUNTIME_DIR=$WORK/run
export G_MESSAGES_DEBUG=velmora NO_AT_BRIDGE=1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$HOME/Downloads" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo 'XDG_DOWNLOAD_DIR="$HOME/Downloads"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
printf '# Başlık\n\nBir **kalın** paragraf, ğüşiöç.\n\n- madde\n' >"$WORK/notlar.md"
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
VELMORA_SHELL_TEST_CLICK='[data-testid="writer-export-txt-btn"]' "$BIN" "$WORK/notlar.md" >"$APP_LOG" 2>&1 &
pid=$!

# Generous: under a parallel ctest the web process can take long to start.
if wait_for 120 grep -q "download saved as" "$APP_LOG"; then
  pass "$(grep -m1 -o 'download saved as.*' "$APP_LOG")"
else
  fail "no download was saved ($(grep -m1 -o 'test click.*' "$APP_LOG"))"
fi
saved=$(find "$HOME/Downloads" -maxdepth 1 -name '*.txt' | head -n 1)
expected=$(printf 'Başlık\n\nBir kalın paragraf, ğüşiöç.\n\n• madde')
if [ -n "$saved" ] && [ "$(cat "$saved")" = "$expected" ]; then
  pass "the document's text arrived as \"$(basename "$saved")\""
else
  fail "no .txt with the document's text: $(ls -A "$HOME/Downloads"); ${saved:+$(cat "$saved")}"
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
echo "writer download test passed"
