#!/usr/bin/env bash
# A picture inserted through the toolkit's file dialog keeps the caret beside it: starts the real
# binary under Xvfb with a docx python-docx wrote ("Lead words" and a table below it) and a test
# script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that puts the caret at the end of "Lead words",
# shows the Insert tab and names the Image button's place in the window title. The real mouse
# clicks it, real keys choose a PNG in the file dialog and then type "XYZ": the words go on after
# "Lead words" (they went into the table's first cell, or over the next cell's text), and a real
# click on the picture then brings up its width buttons. Ctrl+S writes
# the file and python-docx reads the paragraph, the picture (its own proportions) and the table.
#
#   writer_insert_picture_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or /usr/bin/python3 (with python-docx) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_WRITER_INSERT_PICTURE_INNER 240 1380x900 xdotool /usr/bin/python3
desktop_home writer-insert-picture

if ! /usr/bin/python3 - "$WORK/lead.docx" "$WORK/red.png" <<'PY'
import struct, sys, zlib
import docx
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
# Three times as wide as high, so a saved size that loses the proportions shows.
raw = b"".join(b"\x00" + b"\xff\x00\x00" * 120 for _ in range(40))
open(sys.argv[2], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 120, 40, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
d = docx.Document()
d.add_paragraph("Lead words")
t = d.add_table(rows=1, cols=2)
t.cell(0, 0).text = "a1"
t.cell(0, 1).text = "b1"
d.save(sys.argv[1])
PY
then
  fail "python-docx is not installed (scripts/setup installs it)"; desktop_finish "writer insert picture"
fi

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (q) => document.querySelector(q);
const lead = await until(() => [...document.querySelectorAll(".ProseMirror > p")].find((p) => p.textContent === "Lead words"));
await until(() => document.querySelectorAll(".ProseMirror td").length === 2);
await sleep(500);
sel(".ProseMirror").focus();
const words = lead.firstChild.nodeType === Node.TEXT_NODE ? lead.firstChild : lead.querySelector("span")?.firstChild ?? lead;
getSelection().collapse(words, words.textContent.length);
await sleep(300);
sel('[data-testid="ribbon-tab-insert"]')?.click();
const button = await until(() => sel('[data-testid="writer-insert-image-btn"]'));
const box = button.getBoundingClientRect();
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", {
  title: `velmora-picture-ready ${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)}`,
});
await until(() => sel(".ProseMirror img"));
await sleep(500);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-picture-in" });
await until(() => sel(".ProseMirror").textContent.includes("XYZ"), 30000);
await sleep(500);
// The caret is in the words now: a click on the picture must select it for its width buttons.
const picture = sel(".ProseMirror img").getBoundingClientRect();
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", {
  title: `velmora-picture-click ${Math.round(picture.left + picture.width / 2)} ${Math.round(picture.top + picture.height / 2)}`,
});
const widths = await until(() => sel('[data-testid="writer-image-width-140"]'), 20000);
const blocks = [...sel(".ProseMirror").children].map((b) => (b.tagName === "TABLE"
  ? `table:${[...b.querySelectorAll("td, th")].map((c) => c.textContent).join("|")}`
  : b.matches("img") || b.querySelector("img") ? "picture" : `${b.tagName.toLowerCase()}:${b.textContent}`));
return JSON.stringify({ blocks, widthButtons: widths !== null });
JS

mkdir -p "$XDG_DATA_HOME/Dranvik/Velmora"
cat >"$XDG_DATA_HOME/Dranvik/Velmora/settings.json" <<'JSON'
{"language": "en", "theme": "deep-sea-light", "formulaLocale": "en", "defaultPaperSize": "a4",
 "autosaveIntervalSec": 30, "ornivelUrl": "http://127.0.0.1:11439", "ornivelModel": "auto", "recentFiles": []}
JSON
cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" lead.docx >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-picture-ready '; }
picture_in() { xdotool search --onlyvisible --name '^velmora-picture-in$'; }
other_window() { xdotool search --onlyvisible --name '.' | grep -vx "$win" | grep -q .; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  read -r _ x y <<<"$(xdotool getwindowname "$win")"
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  xdotool mousemove --window "$win" "$x" "$y" click 1
  if wait_for 20 other_window; then
    sleep 1
    xdotool key ctrl+l
    sleep 0.5
    xdotool type --delay 30 "$WORK/red.png"
    sleep 1
    xdotool key Return
    wait_for 10 picture_in || xdotool key Return
    if wait_for 30 picture_in; then
      xdotool windowfocus "$win" 2>/dev/null
      xdotool type --delay 80 XYZ
      click_window() { xdotool search --onlyvisible --name '^velmora-picture-click '; }
      if wait_for 40 click_window; then
        read -r _ px py <<<"$(xdotool getwindowname "$(click_window | head -1)")"
        xdotool mousemove --window "$win" "$px" "$py" click 1
      fi
      if line=$(script_answer 60); then
        echo "$line"
        expect_parts "$line" "the keys after the picture go on at the end of the words" \
          "the keys after the picture landed elsewhere" '"p:Lead wordsXYZ","picture","table:a1|b1"'
        expect_parts "$line" "a click on the picture brings up its width buttons" \
          "a click on the picture did not select it" '"widthButtons":true'
        before=$(stat -c %Y.%s lead.docx)
        sleep 1
        xdotool key ctrl+s
        written() { [ "$(stat -c %Y.%s lead.docx)" != "$before" ]; }
        wait_for 30 written || fail "Ctrl+S did not write the file"
        sleep 1
        tally_checks "$(/usr/bin/python3 - "$WORK/lead.docx" <<'PY'
import sys
import docx
d = docx.Document(sys.argv[1])
texts = [p.text for p in d.paragraphs if p.text]
pictures = len(d.inline_shapes) + len(d.element.body.findall(".//{http://schemas.openxmlformats.org/drawingml/2006/main}blip"))
cells = [c.text for c in d.tables[0].rows[0].cells] if d.tables else []
print(("ok" if texts[:1] == ["Lead wordsXYZ"] else "FAIL") + f" python-docx reads the words typed after the picture: {texts}")
print(("ok" if pictures > 0 else "FAIL") + " python-docx finds the picture")
shape = d.inline_shapes[0] if len(d.inline_shapes) else None
ratio = shape.width / shape.height if shape is not None and shape.height else 0
print(("ok" if abs(ratio - 3) < 0.05 else "FAIL") + f" the saved picture keeps its own proportions (3:1): {ratio:.3f}")
print(("ok" if cells == ["a1", "b1"] else "FAIL") + f" python-docx reads the table as it was: {cells}")
PY
)"
      else
        fail "no answer from the test script"
      fi
    else
      fail "the chosen picture did not come into the document"
    fi
  else
    fail "the Image button showed no file dialog"
  fi
else
  fail "the document did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "writer insert picture"
