#!/usr/bin/env bash
# The text editor's TXT download in the real webview: starts the real binary under Xvfb with a
# Markdown file to open, and clicks the editor's TXT button through the shell's test hook
# VELMORA_SHELL_TEST_CLICK. The document's text must arrive in the download folder as a .txt file,
# with no hidden partial file left beside it.
#
#   writer_download_test.sh VELMORA_BINARY
#
# Fails naming Xvfb when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_WRITER_DOWNLOAD_INNER 170 1280x800
desktop_home writer-download
export G_MESSAGES_DEBUG=velmora
desktop_download_dir
printf '# Başlık\n\nBir **kalın** paragraf, ğüşiöç.\n\n- madde\n' >"$WORK/notlar.md"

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
