#!/usr/bin/env bash
# The bars that come with a selection leave the document where the real click found it. The real
# binary opens, under Xvfb and one after the other, a docx python-docx wrote (a paragraph, a
# picture, a table), an xlsx openpyxl wrote (a note on B3) and a pptx LibreOffice made (a line of
# words and a rectangle), each with a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that
# names in the window title where the real mouse is to click next. Clicks on the picture and on a
# table cell bring up their bars, a click on B3 its note's bar, and a Shift+click on the second
# slide element the bar of the two selected: the page, the grid and the slide stay where they were,
# so that the point clicked still shows what was clicked (bars above them pushed them down, and a
# Shift+click near the words' edge then lost the whole selection).
#
#   bars_stay_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, soffice or /usr/bin/python3 (with python-docx and openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
FIXTURE=$(readlink -f "$(dirname "$0")/fixtures/drag_deck.fodp")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_BARS_STAY_INNER 420 1380x900 xdotool soffice /usr/bin/python3
desktop_home bars-stay

if ! /usr/bin/python3 - "$WORK" <<'PY'
import struct, sys, zlib
import docx
import openpyxl
from docx.shared import Pt
from openpyxl.comments import Comment
work = sys.argv[1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
raw = b"".join(b"\x00" + b"\x00\x80\xff" * 40 for _ in range(30))
open(f"{work}/blue.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 40, 30, 8, 2, 0, 0, 0))
                                     + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
d = docx.Document()
d.add_paragraph("Lead words")
d.add_paragraph().add_run().add_picture(f"{work}/blue.png", width=Pt(60))
t = d.add_table(rows=2, cols=2)
for r in range(2):
    for c in range(2):
        t.cell(r, c).text = f"c{r}{c}"
d.add_paragraph("Tail words")
d.save(f"{work}/bars.docx")
wb = openpyxl.Workbook()
ws = wb.active
for r in range(1, 6):
    ws.cell(r, 1, r)
    ws.cell(r, 2, r * 10)
ws["B3"].comment = Comment("check this", "me")
wb.save(f"{work}/bars.xlsx")
PY
then
  fail "python-docx or openpyxl is not installed (scripts/setup installs them)"; desktop_finish "bars stay"
fi
cp "$FIXTURE" "$WORK/Drag.fodp"
desktop_convert "$WORK/Drag.fodp" pptx >/dev/null || { fail "LibreOffice made no pptx"; desktop_finish "bars stay"; }

# Shared by the scripts: clickAt(x, y, shift) has the real mouse click there and waits for the bars,
# and moves(el, bar) clicks el's centre and answers how far el moved and whether bar came up.
clicks() {
  cat <<'JS'
let ups = 0;
document.addEventListener("pointerup", () => ups++, true);
let asked = 0;
const clickAt = async (x, y, shift = false) => {
  const before = ups;
  asked += 1;
  await window.__VELMORA_SHELL__.invoke("shell:window.set_title", {
    title: `velmora-click ${asked} ${Math.round(x)} ${Math.round(y)} ${shift ? "shift" : "plain"}`,
  });
  await until(() => ups > before, 30000);
  await sleep(800);
};
const moves = async (el, bar, shift = false) => {
  const box = el.getBoundingClientRect();
  await clickAt(box.left + box.width / 2, box.top + box.height / 2, shift);
  return { moved: Math.round(el.getBoundingClientRect().top - box.top), bar: document.querySelector(`[data-testid="${bar}"]`) !== null };
};
JS
}

{ desktop_script_waits; clicks; cat <<'JS'; } >"$WORK/writer.js"
const pm = () => document.querySelector(".ProseMirror");
await until(() => pm()?.querySelector("img") && pm().querySelectorAll("td").length === 4);
await sleep(1000);
const lead = [...pm().children].find((b) => b.textContent === "Lead words");
const picture = await moves(pm().querySelector("img"), "writer-image-toolbar");
await moves(lead, "writer-image-toolbar");
const cell = await moves([...pm().querySelectorAll("td")].find((c) => c.textContent === "c10"), "writer-table-toolbar");
return JSON.stringify({ picture, cell });
JS

{ desktop_script_waits; clicks; cat <<'JS'; } >"$WORK/calc.js"
const sel = (id) => document.querySelector(`[data-testid="${id}"]`);
await until(() => sel("calc-canvas") && sel("calc-name-box")?.value === "A1");
await sleep(1000);
// Default sizes: 48-px row headers and 116-px columns, a 26-px header row and 26-px rows.
const grid = sel("calc-canvas");
const top = grid.getBoundingClientRect().top;
const box = grid.getBoundingClientRect();
await clickAt(box.left + 48 + 116 + 58, box.top + 26 + 2 * 26 + 13);
return JSON.stringify({ note: { moved: Math.round(grid.getBoundingClientRect().top - top), bar: sel("calc-note-bar") !== null, cell: sel("calc-name-box").value } });
JS

{ desktop_script_waits; clicks; cat <<'JS'; } >"$WORK/slides.js"
const stage = '[data-testid="slides-active-canvas"]';
const boxes = () => [...document.querySelectorAll(`${stage} [data-testid^="slide-el-"]`)];
await until(() => boxes().length === 2);
await sleep(1000);
const words = boxes().find((e) => e.textContent.includes("Words"));
const rectangle = boxes().find((e) => e !== words);
await moves(words, "slides-multi-bar");
const second = await moves(rectangle, "slides-multi-bar", true);
return JSON.stringify({ second });
JS


cd "$WORK"
if line=$(run_clicking bars.docx writer.js); then
  echo "$line"
  expect_parts "$line" "the picture's bar comes up with the picture left under the pointer" \
    "the picture's bar moved the page" '"picture":{"moved":0,"bar":true}'
  expect_parts "$line" "the table's bar comes up with the cell left under the pointer" \
    "the table's bar moved the page" '"cell":{"moved":0,"bar":true}'
else
  fail "no answer from the text document's script"
fi
if line=$(run_clicking bars.xlsx calc.js); then
  echo "$line"
  expect_parts "$line" "a cell's note comes up with the grid left under the pointer" \
    "the note's bar moved the grid" '"note":{"moved":0,"bar":true,"cell":"B3"}'
else
  fail "no answer from the workbook's script"
fi
if line=$(run_clicking Drag.pptx slides.js); then
  echo "$line"
  expect_parts "$line" "the bar of two selected elements comes up with the slide left under the pointer" \
    "the bar of two selected elements moved the slide" '"second":{"moved":0,"bar":true}'
else
  fail "no answer from the deck's script"
fi

desktop_finish "bars stay"
