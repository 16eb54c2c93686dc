#!/usr/bin/env bash
# Copy and paste between a workbook in the real window and another program: starts the real binary
# under Xvfb with an xlsx openpyxl wrote (A1 3, B1 4) and a test script (the shell's
# VELMORA_SHELL_TEST_SCRIPT hook) that names the window once the grid shows: the grid has the keys
# without a click. Real keys (xdotool) select A1:B1 and press Ctrl+C: another X client (xclip) reads
# "3<Tab>4", and as HTML a table of the two cells. Then xclip puts two rows of text and a formula on
# the clipboard, as another program's copy would, and Ctrl+V on A4 (reached by Down, Tab and
# Shift+Tab) pastes them, not the window's own last copy (the webview refused the page's read of
# text another program put there); the ribbon's Paste on A7 takes the next text xclip puts there.
# Ctrl+S writes the file, and openpyxl reads the pasted values, the formula and its value.
#
#   calc_clipboard_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, xclip or /usr/bin/python3 (with openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CALC_CLIPBOARD_INNER 220 1380x900 xdotool xclip /usr/bin/python3
desktop_home calc-clipboard

if ! /usr/bin/python3 - "$WORK/book.xlsx" <<'PY'
import sys
import openpyxl
wb = openpyxl.Workbook()
wb.active["A1"] = 3
wb.active["B1"] = 4
wb.save(sys.argv[1])
PY
then
  fail "openpyxl is not installed (scripts/setup installs it)"; desktop_finish "calc clipboard"
fi

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (id) => document.querySelector(`[data-testid="${id}"]`);
// The opened workbook has the keys by itself: nothing here gives the grid the focus.
await until(() => sel("calc-canvas") && sel("calc-name-box")?.value === "A1");
await sleep(1000);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-clipboard-ready" });
// The keys bring the grid to A7 once the next copy is on the clipboard: the ribbon's Paste takes it.
if (!(await until(() => sel("calc-name-box")?.value === "A7", 60000))) return "A7 never reached";
await sleep(500);
sel("calc-ribbon-paste").click();
await sleep(1500);
return "ribbon pasted";
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" book.xlsx >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-clipboard-ready$'; }
clipboard_is() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool key --delay 150 shift+Right ctrl+c
  if wait_for 10 clipboard_is $'3\t4'; then
    pass "a range copied in the window is text another program reads"
  else
    fail "another program reads the copy as '$(timeout 5 xclip -o -selection clipboard 2>&1)'"
  fi
  # A text editor takes the same copy as a table.
  html=$(timeout 5 xclip -o -selection clipboard -t text/html 2>&1)
  if [[ "$html" == *"<table"*"<td>3</td><td>4</td>"* ]]; then
    pass "the copy is also an HTML table another program reads"
  else
    fail "another program reads the copy's HTML as '$html'"
  fi
  # Another program's copy; xclip stays to serve it until the next one takes the clipboard.
  printf 'x1\t5\nx2\t=B4*2\n' | xclip -selection clipboard -i
  sleep 0.5
  # Tab and Shift+Tab come back to A4 (the webview names Shift+Tab "Unidentified" unless told).
  xdotool key --delay 200 Down Down Down Tab shift+Tab ctrl+v
  sleep 2
  printf 'from the ribbon\n' | xclip -selection clipboard -i
  sleep 0.5
  xdotool key --delay 200 Down Down Down
  script_answer 30 >/dev/null || fail "the ribbon's Paste was not clicked"
  before=$(stat -c %Y.%s book.xlsx)
  sleep 1
  xdotool key ctrl+s
  written() { [ "$(stat -c %Y.%s book.xlsx)" != "$before" ]; }
  wait_for 30 written || fail "Ctrl+S did not write the file"
  sleep 1
  tally_checks "$(/usr/bin/python3 - "$WORK/book.xlsx" <<'PY'
import sys
import openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
got = {a: ws[a].value for a in ("A1", "B1", "A4", "B4", "A5", "B5", "A7")}
want = {"A1": 3, "B1": 4, "A4": "x1", "B4": 5, "A5": "x2", "B5": "=B4*2", "A7": "from the ribbon"}
print(("ok" if got == want else "FAIL") + f" Ctrl+V and the ribbon's Paste paste another program's text and the saved file holds it: {got}")
value = openpyxl.load_workbook(sys.argv[1], data_only=True).active["B5"].value
print(("ok" if value == 10 else "FAIL") + f" the pasted formula's value is saved: {value!r}")
PY
)"
else
  fail "the workbook did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "calc clipboard"
