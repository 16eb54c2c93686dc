#!/usr/bin/env bash
# A bar that comes up below the document leaves the caret and the active cell in sight. The real
# binary opens, under Xvfb and one after the other, a docx python-docx wrote (lines of text, a
# table, more lines) and an xlsx openpyxl wrote (a note on every cell of column B), each with a test
# script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that scrolls the table's last row, or finds
# the last row of the grid, at the bottom edge of the view and names in the window title where the
# real mouse is to click. The click brings up the table's bar below the page, or the note's bar
# below the grid: the clicked line and the cell are scrolled up above the bar (they went under it,
# and the keys typed there were out of sight).
#
#   bars_caret_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or /usr/bin/python3 (with python-docx and openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_BARS_CARET_INNER 360 1380x900 xdotool /usr/bin/python3
desktop_home bars-caret

if ! /usr/bin/python3 - "$WORK" <<'PY'
import sys
import docx
import openpyxl
from openpyxl.comments import Comment
work = sys.argv[1]
d = docx.Document()
for i in range(40):
    d.add_paragraph(f"Line {i}")
t = d.add_table(rows=3, cols=2)
for r in range(3):
    for c in range(2):
        t.cell(r, c).text = f"c{r}{c}"
for i in range(40):
    d.add_paragraph(f"After {i}")
d.save(f"{work}/caret.docx")
wb = openpyxl.Workbook()
ws = wb.active
for r in range(1, 80):
    ws.cell(r, 1, r)
    ws.cell(r, 2, r * 10).comment = Comment(f"note {r}", "me")
wb.save(f"{work}/caret.xlsx")
PY
then
  fail "python-docx or openpyxl is not installed (scripts/setup installs them)"; desktop_finish "bars caret"
fi

# clickAt(x, y) has the real mouse click there and waits for the click to arrive.
clicks() {
  cat <<'JS'
let ups = 0;
document.addEventListener("pointerup", () => ups++, true);
let asked = 0;
const clickAt = async (x, y) => {
  const before = ups;
  asked += 1;
  await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: `velmora-click ${asked} ${Math.round(x)} ${Math.round(y)}` });
  await until(() => ups > before, 30000);
  await sleep(800);
};
const by = (id) => document.querySelector(`[data-testid="${id}"]`);
JS
}

{ desktop_script_waits; clicks; cat <<'JS'; } >"$WORK/writer.js"
const pm = () => document.querySelector(".ProseMirror");
await until(() => pm()?.querySelectorAll("td").length === 6);
await sleep(1000);
const scroller = pm().closest(".vm-writer-scroll");
const line = () => [...pm().querySelectorAll("td")].find((c) => c.textContent === "c20").querySelector("p") ?? null;
// The table's last row just above the view's bottom edge.
const edge = () => scroller.getBoundingClientRect().top + scroller.clientTop + scroller.clientHeight;
scroller.scrollTop += line().getBoundingClientRect().bottom - edge() + 4;
await sleep(500);
const box = line().getBoundingClientRect();
await clickAt(box.left + 10, box.top + box.height / 2);
await until(() => by("writer-table-toolbar"), 10000);
await sleep(500);
const caret = getSelection().rangeCount ? getSelection().getRangeAt(0).getBoundingClientRect() : null;
return JSON.stringify({
  table: { bar: by("writer-table-toolbar") !== null, line: line().getBoundingClientRect().bottom <= edge(), caret: caret !== null && caret.bottom <= edge() && caret.height > 0 },
});
JS

{ desktop_script_waits; clicks; cat <<'JS'; } >"$WORK/calc.js"
await until(() => by("calc-canvas") && by("calc-name-box")?.value === "A1");
await sleep(1000);
// Default sizes: 48-px row headers and 116-px columns, a 26-px header row and 26-px rows.
const grid = by("calc-canvas").getBoundingClientRect();
const last = Math.floor((grid.height - 26) / 26) - 1;
await clickAt(grid.left + 48 + 116 + 58, grid.top + 26 + last * 26 + 13);
await until(() => by("calc-note-bar"), 10000);
await sleep(500);
// The grid's key sink stands on the active cell.
const cell = by("calc-input-sink").getBoundingClientRect();
const shown = by("calc-canvas").getBoundingClientRect();
return JSON.stringify({ note: { bar: by("calc-note-bar") !== null, cell: by("calc-name-box").value === `B${last + 1}`, shown: cell.top >= shown.top + 26 && cell.bottom <= shown.bottom } });
JS


cd "$WORK"
if line=$(run_clicking caret.docx writer.js); then
  echo "$line"
  expect_parts "$line" "a click into the table's last row at the bottom edge leaves its line and the caret above the table's bar" \
    "the table's bar covered the clicked line or the caret" '"table":{"bar":true,"line":true,"caret":true}'
else
  fail "no answer from the text document's script"
fi
if line=$(run_clicking caret.xlsx calc.js); then
  echo "$line"
  expect_parts "$line" "a click on the grid's last row leaves the cell above the note's bar" \
    "the note's bar covered the clicked cell" '"note":{"bar":true,"cell":true,"shown":true}'
else
  fail "no answer from the workbook's script"
fi

desktop_finish "bars caret"
