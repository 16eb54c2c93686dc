#!/usr/bin/env bash
# Downloads in the real webview: starts the real binary under Xvfb with the test hook
# VELMORA_SHELL_TEST_DOWNLOAD, whose page downloads a small file named "deck.html" as the
# editors' exports do. A file of that name is already in the download folder: it must stay as it
# was, the download must arrive as "deck (1).html", and no hidden partial file may be left.
#
#   download_test.sh VELMORA_BINARY
#
# Fails naming Xvfb when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_DOWNLOAD_INNER 150 1280x800
desktop_home download
export G_MESSAGES_DEBUG=velmora
desktop_download_dir
printf 'old\n' >"$HOME/Downloads/deck.html"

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
