#!/usr/bin/env bash
# Files dragged from another program onto a text document in the real window: a picture goes in
# among the words where it is dropped, the paragraph staying one; dropped below the text it goes
# after the text's end; one too large to take is refused with a notice saying why; any other file
# opens in a tab of its own. Starts the real binary under Xvfb with a python-docx document of two
# paragraphs and a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that names the drop
# points; a small GTK drag source offers each file and real pointer gestures (xdotool) drop it.
# Real Ctrl+S saves, and python-docx must find the pictures inside their paragraphs.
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

if ! /usr/bin/python3 - "$WORK/letter.docx" "$WORK/other.docx" "$WORK/red.png" "$WORK/huge.png" <<'PY'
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
# A picture's first bytes, then more than the 25 MiB a picture may have.
with open(sys.argv[4], "wb") as big:
    big.write(open(sys.argv[3], "rb").read())
    big.truncate(26 * 1024 * 1024)
PY
then
  fail "python-docx is not installed (scripts/setup installs it)"; desktop_finish "writer picture drop"
fi

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (q) => document.querySelector(q);
const tabs = () => [...document.querySelectorAll('[role="tab"][data-testid^="doc-tab-"] .vm-tab-title')].map((t) => t.textContent);
const pictures = () => document.querySelectorAll(".ProseMirror img:not(.ProseMirror-separator)").length;
const say = (title) => window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title });
const first = await until(() => [...document.querySelectorAll(".ProseMirror > p")].find((p) => p.textContent === "First paragraph"));
await sleep(800);
// Just after the paragraph's first word, and a point on the page below the text.
const space = document.createRange();
space.setStart(first.firstChild, 5);
space.setEnd(first.firstChild, 6);
const gap = space.getBoundingClientRect();
const text = sel(".ProseMirror").getBoundingClientRect();
const points = [gap.left, gap.top + gap.height / 2, text.left + 40, text.bottom + 80].map(Math.round);
await say(`velmora-drop-ready ${points.join(" ")}`);
await say((await until(() => pictures() === 1, 90000)) ? "velmora-drop-one" : "velmora-drop-missing");
await say((await until(() => pictures() === 2, 90000)) ? "velmora-drop-two" : "velmora-drop-missing");
const notice = await until(() => [...document.querySelectorAll('[data-testid="toast"]')].map((t) => t.textContent).find((t) => /25 MiB/.test(t)), 90000);
await sleep(500);
const paragraphs = [...sel(".ProseMirror").children].map((e) => [...e.childNodes].map((n) => (n.nodeName === "IMG" ? (n.classList.contains("ProseMirror-separator") ? "" : "[picture]") : n.textContent)).join(""));
const afterPictures = tabs();
const afterPictureCount = pictures();
await say(notice ? "velmora-drop-refused" : "velmora-drop-silent");
await until(() => tabs().length > afterPictures.length, 60000);
await sleep(500);
return JSON.stringify({ paragraphs, afterPictureCount, notice: notice ?? null, afterPictures, afterDocument: tabs() });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" letter.docx >"$APP_LOG" 2>&1 &
pid=$!

titled() { xdotool search --onlyvisible --name "^$1\$"; }
# Drags FILE from the drag source to the page's point X Y; true once DONE holds.
drop_file() {
  local file=$1 done=$2 to_x=$3 to_y=$4 source_pid x
  "$DRAG_SOURCE" "$file" >/dev/null 2>&1 &
  source_pid=$!
  wait_for 30 titled velmora-drag-source || { kill "$source_pid"; return 1; }
  sleep 0.5
  # A loaded machine may drop the pointer gesture; try it up to three times.
  for _ in 1 2 3; do
    xdotool mousemove 1480 160 mousedown 1
    for x in 1460 1440 1400 1300 $((to_x + 200)) $((to_x + 50)) "$to_x" "$to_x" "$to_x"; do
      xdotool mousemove "$x" "$to_y"; sleep 0.15
    done
    xdotool mouseup 1
    wait_for 20 "$done" && break
  done
  kill "$source_pid" 2>/dev/null
  wait_for 10 "$done"
}
ready_window() { xdotool search --onlyvisible --name '^velmora-drop-ready '; }
one_in() { titled velmora-drop-one; }
two_in() { titled velmora-drop-two; }
refused() { titled velmora-drop-refused; }
tab_opened() { grep -q "test script" "$APP_LOG"; }
if wait_for 150 ready_window; then
  # The window stands at the screen's corner: the page's points are the screen's.
  read -r words_x words_y below_x below_y < <(xdotool getwindowname "$(ready_window | head -1)" | cut -d' ' -f2-)
  if ! drop_file "$WORK/red.png" one_in "$words_x" "$words_y"; then
    fail "the picture dropped between words did not go in: $(grep -E "open_document|test note" "$APP_LOG" | tail -3 | paste -sd'|')"
  elif ! drop_file "$WORK/red.png" two_in "$below_x" "$below_y"; then
    fail "the picture dropped below the text did not go in: $(grep -E "open_document|test note" "$APP_LOG" | tail -3 | paste -sd'|')"
  elif ! drop_file "$WORK/huge.png" refused "$words_x" "$words_y"; then
    fail "the picture too large to take was refused without a word"
  else
    pass "both pictures went in and the one too large was refused aloud"
    win=$(refused | head -1)
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
    sleep 0.5
    xdotool key ctrl+s
    saved() { [ "$WORK/letter.docx" -nt "$WORK/script.js" ]; }
    wait_for 30 saved; sleep 1
    tally_checks "$(/usr/bin/python3 - "$WORK/letter.docx" <<'PY'
import sys
import docx
from docx.oxml.ns import qn
got = ["".join("[picture]" if el.tag == qn("wp:inline") else (el.text or "") for el in p._p.iter() if el.tag in (qn("w:t"), qn("wp:inline")))
       for p in docx.Document(sys.argv[1]).paragraphs]
want = ["First[picture] paragraph", "Second paragraph[picture]"]
print(("ok" if got == want else "FAIL") + f" python-docx finds each picture inside the paragraph it was dropped on: {got}")
PY
)"
    if drop_file "$WORK/other.docx" tab_opened "$words_x" "$words_y"; then pass "a dropped document opens"; else fail "the dropped document did not open"; fi
  fi
else
  fail "the document did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

if line=$(script_answer 30); then
  echo "$line"
  expect_parts "$line" "the pictures stand among the words, two paragraphs still, and the large one stayed out" \
    "the pictures did not go in among the words" \
    '"paragraphs":["First[picture] paragraph","Second paragraph[picture]"]' '"afterPictureCount":2'
  expect_parts "$line" "the notice says the picture is too large" "no notice said why the picture stayed out" '"notice":"' 'MiB'
  expect_parts "$line" "no tab opened for a picture; the dropped document opens in a tab of its own" \
    "a picture opened as a file, or the dropped document did not open in a tab" \
    '"afterPictures":["letter.docx"]' '"afterDocument":["letter.docx","other.docx"]'
else
  fail "no answer from the test script"
fi

desktop_finish "writer picture drop"
