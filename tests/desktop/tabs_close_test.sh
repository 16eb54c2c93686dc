#!/usr/bin/env bash
# Several files in the real window, its tabs turned by keys and the window closed with unsaved work:
# starts the real binary under Xvfb with a docx (python-docx) and an xlsx (openpyxl) and a test
# script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that notes each change of the active tab.
# Real keys (xdotool) press Ctrl+Tab, Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+PageDown: the tabs turn round
# the strip. Then real keys type into both tabs and the window gets the close request a window
# manager sends. The page asks about each unsaved tab in turn; the script answers "save" for the
# docx and "don't save" for the xlsx, and the window must then close by itself: the docx holds the
# typed word when python-docx reads it again, the xlsx is as it was.
#
#   tabs_close_test.sh VELMORA_BINARY CLOSE_WINDOW_PROGRAM
#
# Fails naming Xvfb, xdotool or /usr/bin/python3 (with python-docx and openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
# Carried into the X server's run of this script, which is given the binary alone.
export VELMORA_TABS_CLOSER=${VELMORA_TABS_CLOSER:-$(readlink -f "${2:-}")}
CLOSER=$VELMORA_TABS_CLOSER
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_TABS_CLOSE_INNER 220 1380x900 xdotool /usr/bin/python3
desktop_home tabs-close

desktop_docx_and_xlsx "$WORK/notes.docx" "Minutes of the meeting" "$WORK/sums.xlsx" 11 || desktop_finish "tabs close"

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (q) => document.querySelector(q);
const note = (text) => window.webkit.messageHandlers.velmoraTestNote.postMessage(text);
const active = () => sel('[role="tab"][aria-selected="true"] .vm-tab-title')?.textContent ?? "";
const tab = (name) => [...document.querySelectorAll('[role="tab"]')].find((t) => t.textContent.includes(name));
const dirty = (name) => !!tab(name)?.querySelector(".vm-tab-dirty");
await until(() => document.querySelectorAll('[role="tab"]').length === 2 && active() === "sums.xlsx" && sel('[data-testid="calc-canvas"]'));
await sleep(1000);
let seen = active();
let turns = 0;
const watch = setInterval(() => {
  if (active() === seen) return;
  turns++;
  note(`active ${(seen = active())}`);
}, 50);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-tabs-ready" });
// Four keys, each turning the tabs once; they end on the workbook.
await until(() => turns >= 4, 15000);
await sleep(500);
clearInterval(watch);
if (active() !== "sums.xlsx") tab("sums.xlsx").click();
await until(() => sel("[data-testid=calc-input-sink]"));
await sleep(500);
sel("[data-testid=calc-input-sink]").focus();
note("type calc");
await until(() => dirty("sums.xlsx"), 30000);
tab("notes.docx").click();
const editor = await until(() => sel(".ProseMirror"));
editor.focus();
note("type text");
await until(() => dirty("notes.docx") && editor.textContent.includes("Approved"), 30000);
await sleep(500);
note("close");
// Each question as it comes: save the text document, let the workbook go.
for (;;) {
  const asked = await until(() => sel('[data-testid="unsaved-save-btn"]') && active(), 30000);
  if (!asked) break;
  note(`asked ${asked}`);
  await sleep(300);
  sel(asked === "notes.docx" ? '[data-testid="unsaved-save-btn"]' : '[data-testid="unsaved-discard-btn"]').click();
  await until(() => !sel('[data-testid="unsaved-save-btn"]') || active() !== asked, 30000);
}
return "no more questions";
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" notes.docx sums.xlsx >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-tabs-ready$'; }
noted() { grep -q "test note: $1" "$APP_LOG"; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  for keys in ctrl+Tab ctrl+Tab ctrl+shift+Tab ctrl+Next; do
    xdotool key "$keys"
    sleep 0.8
  done
  turns=$(grep -o "test note: active .*" "$APP_LOG" | cut -d' ' -f4 | paste -sd' ')
  expect_parts "$turns" "Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+PageDown turn the tabs" \
    "the tabs did not turn with the keys (seen: '$turns')" "notes.docx sums.xlsx notes.docx sums.xlsx"
  if wait_for 30 noted "type calc"; then
    xdotool type --delay 80 "42"
    xdotool key Return
  fi
  if wait_for 30 noted "type text"; then
    xdotool key ctrl+End
    xdotool type --delay 80 " Approved"
  fi
  if wait_for 40 noted "close"; then
    "$CLOSER" "$win"
    # The window closes by itself once both questions are answered.
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    asked=$(grep -o "test note: asked .*" "$APP_LOG" | cut -d' ' -f4 | paste -sd' ')
    expect_parts "$asked" "each unsaved tab is asked about in turn" "the questions asked: '$asked'" "notes.docx sums.xlsx"
    if kill -0 "$pid" 2>/dev/null; then
      fail "the window stayed open after every unsaved tab was answered for"
    else
      pass "the window closed once every unsaved tab was answered for"
    fi
    tally_checks "$(/usr/bin/python3 - "$WORK/notes.docx" "$WORK/sums.xlsx" <<'PY'
import sys
import docx
import openpyxl
text = " ".join(p.text for p in docx.Document(sys.argv[1]).paragraphs)
print(("ok" if "Approved" in text else "FAIL") + f" the saved docx holds the typed word: {text!r}")
ws = openpyxl.load_workbook(sys.argv[2]).active
values = [c.value for row in ws.iter_rows() for c in row if c.value is not None]
print(("ok" if values == [11] else "FAIL") + f" the workbook let go is as it was: {values}")
PY
)"
  else
    fail "the script did not get both tabs edited: $(grep 'test note' "$APP_LOG" | tail -3 | paste -sd'|')"
  fi
else
  fail "the files did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "tabs close"
