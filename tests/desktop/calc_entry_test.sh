#!/usr/bin/env bash
# Typing into a spreadsheet with the real keyboard in the real window: starts the real binary under
# Xvfb with a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that opens a new workbook and
# names the window once the grid has the keyboard. Real key presses (xdotool) then type 10 Tab 20
# Tab 30 Enter, a SUM under the first value, copy it with Ctrl+C and paste it one column right with
# Ctrl+V. The script reads the cells back: the Tabs moved along the row, Enter came back to its first
# column, and the pasted formula's references moved with it (shown in the Turkish interface a new
# user starts in).
#
#   calc_entry_test.sh VELMORA_BINARY
#
# Fails naming Xvfb or xdotool when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CALC_ENTRY_INNER 220 1380x900 xdotool
desktop_home calc-entry

cat >"$WORK/script.js" <<'JS'
const sel = (id) => document.querySelector(`[data-testid="${id}"]`);
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const until = async (get, ms = 90000) => {
  const deadline = Date.now() + ms;
  for (let v = get(); Date.now() < deadline; v = get()) {
    if (v) return v;
    await sleep(100);
  }
  return null;
};
const setValue = (el, text) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(el, text);
  el.dispatchEvent(new Event("input", { bubbles: true }));
};
const read = async (a1) => {
  const box = sel("calc-name-box");
  box.focus();
  setValue(box, a1);
  box.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
  await sleep(300);
  return { input: sel("calc-formula-input")?.value ?? null, pill: sel("calc-formula-result-pill")?.textContent ?? null };
};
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
return JSON.stringify({ typed: typed !== null, cells, pill });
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
else
  fail "the workbook did not get ready"
fi

if line=$(script_answer 60); then
  echo "$line"
  case "$line" in
    *'"A1":{"input":"10"'*'"B1":{"input":"20"'*'"C1":{"input":"30"'*) pass "Tab moved along the row" ;;
    *) fail "Tab did not move along the row: $line" ;;
  esac
  case "$line" in
    *'"A2":{"input":"=TOPLA(A1:C1)"'*) pass "Enter after the Tabs came back to the run's first column" ;;
    *) fail "Enter did not return to column A: $line" ;;
  esac
  case "$line" in
    *'"B2":{"input":"=TOPLA(B1:D1)"'*) pass "the pasted formula's references moved one column" ;;
    *) fail "the paste did not move the formula: $line" ;;
  esac
  case "$line" in
    *'"pill":"= 50"'*) pass "the pasted formula's value is the engine's" ;;
    *) fail "the pasted formula's value: $line" ;;
  esac
else
  fail "no answer from the test script"
fi

desktop_finish "calc entry"
