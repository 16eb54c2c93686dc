#!/usr/bin/env bash
# Files dragged from another program onto a text document in the real window: a picture goes in
# where it is dropped, any other file opens in a tab of its own. Starts the real binary under Xvfb
# with a python-docx document of two paragraphs and a test script (the shell's
# VELMORA_SHELL_TEST_SCRIPT hook) that names the point below the first paragraph's words; a small
# GTK drag source offers first a PNG (written here), then a second document, and real pointer
# gestures (xdotool) drop each there. Real Ctrl+S saves, and python-docx must find the picture
# between the two paragraphs. The picture opened as a file instead (a failed open).
#
#   writer_picture_drop_test.sh VELMORA_BINARY DRAG_SOURCE_PROGRAM
#
# Fails naming Xvfb, xdotool or /usr/bin/python3 (with python-docx) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
# Carried into the X server's run of this script, which is given the binary alone.
export VELMORA_DROP_SOURCE=${VELMORA_DROP_SOURCE:-$(readlink -f "${2:-}")}
DRAG_SOURCE=$VELMORA_DROP_SOURCE
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_PICTURE_DROP_INNER 240 1600x900 xdotool /usr/bin/python3
desktop_home picture-drop
[ -x "$DRAG_SOURCE" ] || { fail "no drag source program: '$DRAG_SOURCE'"; desktop_finish "writer picture drop"; }

if ! /usr/bin/python3 - "$WORK/letter.docx" "$WORK/other.docx" "$WORK/red.png" <<'PY'
import struct, sys, zlib
import docx
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
raw = b"".join(b"\x00" + b"\xff\x00\x00" * 8 for _ in range(8))
open(sys.argv[3], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0))
                              + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
d = docx.Document()
d.add_paragraph("First paragraph")
d.add_paragraph("Second paragraph")
d.save(sys.argv[1])
d = docx.Document()
d.add_paragraph("Another document")
d.save(sys.argv[2])
PY
then
  fail "python-docx is not installed (scripts/setup installs it)"; desktop_finish "writer picture drop"
fi

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (q) => document.querySelector(q);
const tabs = () => [...document.querySelectorAll('[role="tab"][data-testid^="doc-tab-"] .vm-tab-title')].map((t) => t.textContent);
const first = await until(() => [...document.querySelectorAll(".ProseMirror > p")].find((p) => p.textContent === "First paragraph"));
await sleep(800);
// Just past the end of the first paragraph's words.
const words = document.createRange();
words.selectNodeContents(first);
const box = words.getBoundingClientRect();
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: `velmora-drop-ready ${Math.round(box.right + 12)} ${Math.round(box.top + box.height / 2)}` });
const pictured = await until(() => sel(".ProseMirror img"), 90000);
await sleep(500);
const order = [...sel(".ProseMirror").children].map((e) => (e.matches("img") || e.querySelector("img") ? "picture" : e.textContent)).filter((t) => t !== "");
const afterPicture = tabs();
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: pictured ? "velmora-drop-picture-in" : "velmora-drop-no-picture" });
await until(() => tabs().length > afterPicture.length, 60000);
await sleep(500);
return JSON.stringify({ order, afterPicture, afterDocument: tabs() });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" letter.docx >"$APP_LOG" 2>&1 &
pid=$!

titled() { xdotool search --onlyvisible --name "^$1\$"; }
# Drags FILE from the drag source to the page's drop point; true once DONE holds.
drop_file() {
  local file=$1 done=$2 source_pid x
  "$DRAG_SOURCE" "$file" >/dev/null 2>&1 &
  source_pid=$!
  wait_for 30 titled velmora-drag-source || { kill "$source_pid"; return 1; }
  sleep 0.5
  # A loaded machine may drop the pointer gesture; try it up to three times.
  for _ in 1 2 3; do
    xdotool mousemove 1480 160 mousedown 1
    for x in 1460 1440 1400 1300 $((drop_x + 200)) $((drop_x + 50)) "$drop_x" "$drop_x" "$drop_x"; do
      xdotool mousemove "$x" "$drop_y"; sleep 0.15
    done
    xdotool mouseup 1
    wait_for 20 "$done" && break
  done
  kill "$source_pid" 2>/dev/null
  wait_for 10 "$done"
}
ready_window() { xdotool search --onlyvisible --name '^velmora-drop-ready '; }
if wait_for 150 ready_window; then
  # The window stands at the screen's corner: the page's point is the screen's.
  read -r drop_x drop_y < <(xdotool getwindowname "$(ready_window | head -1)" | cut -d' ' -f2-)
  picture_in() { titled velmora-drop-picture-in; }
  if drop_file "$WORK/red.png" picture_in; then
    pass "the dropped picture is in the text"
    win=$(picture_in | head -1)
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
    sleep 0.5
    xdotool key ctrl+s
    saved() { [ "$WORK/letter.docx" -nt "$WORK/script.js" ]; }
    wait_for 30 saved; sleep 1
    tally_checks "$(/usr/bin/python3 - "$WORK/letter.docx" <<'PY'
import sys
import docx
d = docx.Document(sys.argv[1])
order = []
for p in d.paragraphs:
    if "graphicData" in p._p.xml:
        order.append("picture")
    if p.text:
        order.append(p.text)
want = ["First paragraph", "picture", "Second paragraph"]
print(("ok" if order == want else "FAIL") + f" python-docx finds the picture where it was dropped: {order}")
PY
)"
    tab_opened() { grep -q "test script" "$APP_LOG"; }
    if drop_file "$WORK/other.docx" tab_opened; then pass "a dropped document opens"; else fail "the dropped document did not open"; fi
  else
    fail "the dropped picture did not go in: $(grep -E "open_document|test note" "$APP_LOG" | tail -3 | paste -sd'|')"
  fi
else
  fail "the document did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

if line=$(script_answer 30); then
  echo "$line"
  expect_parts "$line" "the picture stands between the paragraphs it was dropped between, no tab opened for it" \
    "the picture did not go in where it was dropped" \
    '"order":["First paragraph","picture","Second paragraph"]' '"afterPicture":["letter.docx"]'
  expect_parts "$line" "the dropped document opens in a tab of its own" "the dropped document did not open in a tab" \
    '"afterDocument":["letter.docx","other.docx"]'
else
  fail "no answer from the test script"
fi

desktop_finish "writer picture drop"
