#!/usr/bin/env bash
# Typing into a spreadsheet with the real keyboard in the real window: starts the real binary under
# Xvfb with a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that opens a new workbook and
# names the window once the grid has the keyboard. Real key presses (xdotool) then type 10 Tab 20
# Tab 30 Enter, a SUM under the first value, copy it with Ctrl+C and paste it one column right with
# Ctrl+V. The script reads the cells back: the Tabs moved along the row, Enter came back to its first
# column, and the pasted formula's references moved with it (shown in the Turkish interface a new
# user starts in). Then "abc" typed into E5, Enter and at once a real click back on E5 (where the
# in-cell editor may still be drawn), F2, Left, X, Enter: E5 reads abXc and E6 stays empty.
#
#   calc_entry_test.sh VELMORA_BINARY
#
# Fails naming Xvfb or xdotool when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CALC_ENTRY_INNER 220 1380x900 xdotool
desktop_home calc-entry

{ desktop_script_waits; desktop_script_cell_reader; cat <<'JS'; } >"$WORK/script.js"
const sel = (id) => document.querySelector(`[data-testid="${id}"]`);
const note = (text) => window.webkit.messageHandlers.velmoraTestNote.postMessage(text);
const read = readCell;
(await until(() => sel("home-new-calc"))).click();
await until(() => sel("calc-canvas"));
await sleep(500);
sel("calc-input-sink").focus();
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-calc-ready" });
// The last key moves to C2: the keys before it never stand there.
const typed = await until(() => sel("calc-name-box")?.value === "C2");
await sleep(1500);
const cells = {};
for (const a1 of ["A1", "B1", "C1", "A2", "B2"]) cells[a1] = await read(a1);
let pill = cells.B2.pill;
for (let i = 0; i < 50 && pill !== "= 50"; i++) {
  await sleep(200);
  pill = (await read("B2")).pill;
}
// E5 active, its centre in the window's pixels for the real click. The Enter that commits abc
// holds the page for a moment after the commit, as a busy machine does: the click comes meanwhile.
await read("E5");
let busy = true;
window.addEventListener("keydown", (e) => {
  if (e.key !== "Enter" || !busy) return;
  busy = false;
  for (const end = performance.now() + 400; performance.now() < end; );
});
sel("calc-input-sink").focus();
const canvas = sel("calc-canvas").getBoundingClientRect();
note(`click ${Math.round(canvas.left + 48 + 4 * 116 + 58)} ${Math.round(canvas.top + 26 + 4 * 26 + 13)}`);
// The edit ends with Enter below the cell it was made in: E6 when the click was E5's, E7 when not.
await until(() => ["E6", "E7"].includes(sel("calc-name-box")?.value) && !sel("calc-inline-editor") && document.activeElement === sel("calc-input-sink") ? true : null, 20000);
await sleep(1500);
const at = { box: sel("calc-name-box")?.value, editor: !!sel("calc-inline-editor"), active: document.activeElement?.dataset?.testid ?? document.activeElement?.tagName };
const clicked = { E5: (await read("E5")).input, E6: (await read("E6")).input, at };
return JSON.stringify({ typed: typed !== null, cells, pill, clicked });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-calc-ready$'; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  keys() { xdotool key --delay 120 "$@"; sleep 0.4; }
  xdotool type --delay 80 "10"; keys Tab
  xdotool type --delay 80 "20"; keys Tab
  xdotool type --delay 80 "30"; keys Return
  xdotool type --delay 80 "=SUM(A1:C1)"; keys Return
  keys Up ctrl+c
  sleep 0.5
  keys Right ctrl+v
  sleep 1
  keys Right
  if wait_for 60 grep -q "test note: click" "$APP_LOG"; then
    read -r x y < <(grep -m1 -o "test note: click .*" "$APP_LOG" | cut -d' ' -f4-)
    # The pointer waits over E5 so that the click follows Enter at once.
    xdotool mousemove --window "$win" "$x" "$y"
    sleep 0.3
    xdotool type --delay 60 "abc"
    xdotool key Return click 1
    sleep 0.3
    keys F2 Left
    xdotool type --delay 60 "X"
    keys Return
  else
    fail "the page did not name E5's place"
  fi
else
  fail "the workbook did not get ready"
fi

if line=$(script_answer 60); then
  echo "$line"
  expect_parts "$line" "Tab moved along the row" "Tab did not move along the row" '"A1":{"input":"10"' '"B1":{"input":"20"' '"C1":{"input":"30"'
  expect_parts "$line" "Enter after the Tabs came back to the run's first column" "Enter did not return to column A" '"A2":{"input":"=TOPLA(A1:C1)"'
  expect_parts "$line" "the pasted formula's references moved one column" "the paste did not move the formula" '"B2":{"input":"=TOPLA(B1:D1)"'
  expect_parts "$line" "the pasted formula's value is the engine's" "the pasted formula's value" '"pill":"= 50"'
  expect_parts "$line" "a click right after Enter went to the cell under it" "the click right after Enter was lost" '"clicked":{"E5":"abXc","E6":"",'
else
  fail "no answer from the test script"
fi

desktop_finish "calc entry"
