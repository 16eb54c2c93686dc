#!/usr/bin/env bash
# Text selected in a PDF with the real mouse and copied with Ctrl+C reaches another program as it
# reads: LibreOffice makes a PDF of two lines of words; the real binary opens it under Xvfb with a
# test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that names where the first line starts
# and the second ends. The real mouse drags from one to the other, Ctrl+C copies, and another X
# client (xclip) reads both lines with their spaces and the line break between them (the words and
# the lines came run together).
#
#   pdf_copy_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, xclip or soffice when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_PDF_COPY_INNER 220 1380x900 xdotool xclip soffice
desktop_home pdf-copy

printf 'Line one of the page.\nSecond line here.\n' >"$WORK/lines.txt"
desktop_convert "$WORK/lines.txt" pdf >/dev/null || { fail "LibreOffice made no PDF"; desktop_finish "pdf copy"; }

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const spans = () => [...document.querySelectorAll('[data-testid="pdf-text-layer"] span')];
await until(() => spans().some((s) => s.textContent.startsWith("Line")) && spans().some((s) => s.textContent.endsWith("here.")));
await sleep(800);
const first = spans().find((s) => s.textContent.startsWith("Line")).getBoundingClientRect();
const last = spans().find((s) => s.textContent.endsWith("here.")).getBoundingClientRect();
const at = (x, y) => `${Math.round(x)} ${Math.round(y)}`;
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", {
  title: `velmora-copy-ready ${at(first.left + 1, first.top + first.height / 2)} ${at(last.right - 1, last.top + last.height / 2)}`,
});
return "ready";
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" lines.pdf >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-copy-ready '; }
copied() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = $'Line one of the page.\nSecond line here.' ]; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  read -r _ x y tx ty <<<"$(xdotool getwindowname "$win")"
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  xdotool mousemove --window "$win" "$x" "$y"
  sleep 0.3
  xdotool mousedown 1
  for i in $(seq 1 10); do
    xdotool mousemove --window "$win" $((x + (tx - x) * i / 10)) $((y + (ty - y) * i / 10))
    sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 0.5
  xdotool key ctrl+c
  if wait_for 10 copied; then
    pass "the copied lines reach another program with their spaces and line break"
  else
    fail "another program reads the copy as '$(timeout 5 xclip -o -selection clipboard 2>&1)'"
  fi
else
  fail "the PDF did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "pdf copy"
