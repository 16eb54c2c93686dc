#!/usr/bin/env bash
# Keys that move the active cell in a workbook scroll the grid only as far as it takes to show the
# cell: starts the real binary under Xvfb with a three-column workbook (openpyxl) and a test script
# (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that notes where the active cell stands in the grid
# after each real key (xdotool). Ctrl+End and Ctrl+arrows to cells already in view scrolled column A
# out of sight; ArrowDown past the last row shown left the cell out of sight.
#
#   calc_keys_scroll_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or /usr/bin/python3 (with openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CALC_KEYS_SCROLL_INNER 220 1380x900 xdotool /usr/bin/python3
desktop_home calc-keys-scroll

if ! /usr/bin/python3 - "$WORK/three.xlsx" <<'PY'
import sys
import openpyxl
wb = openpyxl.Workbook()
for row in (["Ay", "Gelir", "Gider"], ["Ocak", 10, 4], ["Şubat", 12, 5]):
    wb.active.append(row)
wb.save(sys.argv[1])
PY
then
  fail "openpyxl is not installed (scripts/setup installs it)"; desktop_finish "calc keys scroll"
fi

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (id) => document.querySelector(`[data-testid="${id}"]`);
await until(() => sel("calc-canvas") && sel("calc-name-box")?.value === "A1");
await sleep(1000);
// Where the active cell stands after each key: columns and rows from the headers at the default
// sizes, and whether it is whole inside the grid.
const seen = [];
const note = (key) => {
  const grid = sel("calc-canvas").getBoundingClientRect();
  const cell = sel("calc-input-sink").getBoundingClientRect();
  const col = (cell.left - grid.left - 48) / 116;
  const row = (cell.top - grid.top - 26) / 26;
  const whole = col >= 0 && row >= 0 && 48 + (col + 1) * 116 <= grid.width + 0.5 && 26 + (row + 1) * 26 <= grid.height + 0.5;
  seen.push(`${key}:${sel("calc-name-box").value}@${Math.round(col * 100) / 100},${Math.round(row * 100) / 100}${whole ? "" : " cut"}`);
};
window.addEventListener("keydown", (e) => {
  if (e.key === "Control") return;
  const key = (e.ctrlKey ? "Ctrl+" : "") + e.key;
  requestAnimationFrame(() => requestAnimationFrame(() => note(key)));
}, true);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-keys-ready" });
await until(() => sel("calc-name-box")?.value === "C40", 60000);
await sleep(800);
return JSON.stringify(seen.filter((s, i) => !s.startsWith("ArrowDown:") || i === seen.length - 1));
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" three.xlsx >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-keys-ready$'; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool key --delay 400 ctrl+End ctrl+Home ctrl+Right ctrl+Down
  # From C3 down past the last row shown.
  for _ in $(seq 37); do xdotool key Down; sleep 0.05; done
  if line=$(script_answer 60); then
    echo "$line"
    expect_parts "$line" "Ctrl+End, Ctrl+Home and Ctrl+arrows to cells in view leave the grid where it was" \
      "a key to a cell in view scrolled the grid" \
      '"Ctrl+End:C3@2,2"' '"Ctrl+Home:A1@0,0"' '"Ctrl+ArrowRight:C1@2,0"' '"Ctrl+ArrowDown:C3@2,2"'
    expect_parts "$line" "ArrowDown past the last row shown brings the cell into view, column A kept" \
      "ArrowDown left the cell out of view" '"ArrowDown:C40@2,'
    [[ $line == *" cut"* ]] && fail "a cell was left cut off or out of view: $line"
  else
    fail "no answer from the test script"
  fi
else
  fail "the workbook did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "calc keys scroll"
