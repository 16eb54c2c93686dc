#!/usr/bin/env bash
# The headers of a frozen row and a pinned column name them whatever scrolls beneath: starts the real
# binary under Xvfb with an xlsx openpyxl wrote, frozen at B2 (first row and first column), and a
# test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that notes what the grid draws in its
# headers. The real mouse wheel scrolls the grid down and to the right; the script reports every
# label seen showing, frame after frame, in the frozen row's header and above the pinned column:
# only "1" (the number of the row scrolled beneath showed through the selected header: "71" under
# "1") and only "A" (the letter of the column scrolled there stood above column A's cells).
#
#   calc_frozen_headers_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or /usr/bin/python3 (with openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CALC_FROZEN_HEADERS_INNER 220 1380x900 xdotool /usr/bin/python3
desktop_home calc-frozen-headers

if ! /usr/bin/python3 - "$WORK/frozen.xlsx" <<'PY'
import sys
import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
for r in range(1, 201):
    ws.append([r * 100 + c for c in range(1, 31)])
ws.freeze_panes = "B2"
wb.save(sys.argv[1])
PY
then
  fail "openpyxl is not installed (scripts/setup installs it)"; desktop_finish "calc frozen headers"
fi

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (id) => document.querySelector(`[data-testid="${id}"]`);
await until(() => sel("calc-canvas") && sel("calc-name-box")?.value === "A1");
// What the grid draws in its headers (x < 48 or y < 26), in order: fills with their colour and texts.
const drawn = [];
const proto = CanvasRenderingContext2D.prototype;
const { fillRect, fillText } = proto;
proto.fillRect = function (x, y, w, h) {
  if (this.canvas === sel("calc-canvas") && (x < 48 || y < 26)) drawn.push({ fill: String(this.fillStyle), x, y, w, h });
  return fillRect.call(this, x, y, w, h);
};
proto.fillText = function (text, x, y, ...rest) {
  if (this.canvas === sel("calc-canvas") && (x < 48 || y < 26)) drawn.push({ text: String(text), x, y });
  return fillText.call(this, text, x, y, ...rest);
};
const opaque = (c) => /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.test(c) || /^rgb\(/i.test(c);
// The labels left showing in a header box: those drawn after the last opaque fill that covers it
// whose glyphs (11 px high, about 8 wide) reach into it.
const showing = (x0, y0, x1, y1) => {
  let from = 0;
  drawn.forEach((d, i) => {
    if (d.fill !== undefined && opaque(d.fill) && d.x <= x0 && d.y <= y0 && d.x + d.w >= x1 && d.y + d.h >= y1) from = i + 1;
  });
  return drawn.slice(from).filter((d) => d.text !== undefined && d.x + 4 > x0 && d.x - 4 < x1 && d.y + 6 > y0 && d.y - 6 < y1).map((d) => d.text);
};
const box = sel("calc-canvas").getBoundingClientRect();
const seen = { frozenRow: new Set(), pinnedColumn: new Set() };
let watching = true;
// Looked at after every frame while the wheel turns: each scroll offset leaves other labels beneath.
const look = () => {
  const rowHeight = drawn.filter((d) => d.fill !== undefined && d.x === 0 && d.y === 26 && d.w === 48).at(-1)?.h ?? 26;
  const colWidth = drawn.filter((d) => d.fill !== undefined && d.x === 48 && d.y === 0 && d.h === 26).at(-1)?.w ?? 100;
  for (const t of showing(0, 26, 48, 26 + rowHeight)) seen.frozenRow.add(t);
  for (const t of showing(48, 0, 48 + colWidth, 26)) seen.pinnedColumn.add(t);
  if (drawn.length > 20000) drawn.splice(0, drawn.length - 5000);
  if (watching) requestAnimationFrame(look);
};
requestAnimationFrame(look);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", {
  title: `velmora-frozen-ready ${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)}`,
});
// Scrolled both ways: a later row's number right below the frozen row, and a later column's letter
// right of the pinned one.
const far = () => drawn.some((d) => d.text !== undefined && d.x < 48 && d.y < 100 && Number(d.text) > 5)
  && drawn.some((d) => d.text !== undefined && d.y < 26 && d.x < 300 && /^[E-Z]$/.test(d.text));
const scrolled = await until(far, 60000);
await sleep(1000);
watching = false;
return JSON.stringify({ scrolled: !!scrolled, frozenRow: [...seen.frozenRow].sort(), pinnedColumn: [...seen.pinnedColumn].sort() });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" frozen.xlsx >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-frozen-ready '; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  read -r _ x y <<<"$(xdotool getwindowname "$win")"
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  xdotool mousemove --window "$win" "$x" "$y"
  # Down by the wheel, then to the right by its sideways buttons.
  xdotool click --repeat 25 --delay 30 5
  xdotool click --repeat 12 --delay 30 7
  if line=$(script_answer 90); then
    echo "$line"
    expect_parts "$line" "the grid scrolled down and to the right" "the wheel did not scroll the grid" '"scrolled":true'
    expect_parts "$line" "the frozen row's header shows its own number only" "the frozen row's header shows more" '"frozenRow":["1"]'
    expect_parts "$line" "the pinned column's header shows its own letter only" "the pinned column's header" '"pinnedColumn":["A"]'
  else
    fail "no answer from the test script"
  fi
else
  fail "the workbook did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "calc frozen headers"
