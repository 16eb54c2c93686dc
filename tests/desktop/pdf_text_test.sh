#!/usr/bin/env bash
# A PDF's text in the real webview: starts the real binary under Xvfb with a PDF that LibreOffice
# made from a python-docx document, and a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook)
# that searches a word of page 1, asks for a line of the page to be dragged over (the drag itself is
# real pointer input, xdotool's, since only that makes a selection), highlights the selection and
# turns the PDF into a text document. Each step must find the page's text. A sticky note placed
# with a real click starts empty and takes the keys typed next; Ctrl+A selects the page's text and
# the letter pressed after it fires no command.
#
#   pdf_text_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, /usr/bin/python3 (with python-docx) or soffice when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_PDF_TEXT_INNER 280 1380x900 /usr/bin/python3 xdotool soffice
desktop_home pdf-text

/usr/bin/python3 - "$WORK/harbour.docx" <<'PY' || { echo "FAIL: python-docx cannot write the fixture"; exit 1; }
import sys
from docx import Document
from docx.shared import Pt
doc = Document()
for text in ["Public records of the harbour office", "Ships leave at dawn and come back before dusk."]:
    run = doc.add_paragraph().add_run(text)
    run.font.size = Pt(20)
doc.save(sys.argv[1])
PY
desktop_convert "$WORK/harbour.docx" pdf >/dev/null || { echo "FAIL: LibreOffice did not turn the document into a PDF"; exit 1; }

cat >"$WORK/script.js" <<'JS'
const sel = (q) => document.querySelector(q);
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const until = async (get, ms = 60000) => {
  const deadline = Date.now() + ms;
  for (let v = get(); Date.now() < deadline; v = get()) {
    if (v) return v;
    await sleep(100);
  }
  return null;
};
const note = (text) => window.webkit.messageHandlers.velmoraTestNote.postMessage(text);
const setValue = (el, text) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(el, text);
  el.dispatchEvent(new Event("input", { bubbles: true }));
};
const out = {};
await until(() => sel('[data-testid="pdf-page-canvas"]'), 90000);
// The page is painted before its text is read; give the text its moment.
await sleep(3000);
out.spans = document.querySelectorAll('[data-testid="pdf-text-layer"] span').length;

sel('[data-testid="pdf-search-toggle"]').click();
const input = await until(() => sel('[data-testid="pdf-search-input"]'));
setValue(input, "Public");
await until(() => sel('[data-testid="pdf-search-hit"]'), 20000);
out.search = sel('[data-testid="pdf-search-status"]')?.textContent ?? null;
out.hit = sel('[data-testid="pdf-search-hit"]')?.textContent ?? null;
input.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
await sleep(300);

// The first line's spans, from the start of the first to the end of the last, in window pixels.
const line = [...document.querySelectorAll('[data-testid="pdf-text-layer"] span')]
  .filter((s) => /Public|records|harbour|office/.test(s.textContent)).map((s) => s.getBoundingClientRect());
if (line.length > 0) {
  const top = Math.min(...line.map((r) => r.top)), bottom = Math.max(...line.map((r) => r.bottom));
  const y = Math.round((top + bottom) / 2);
  note(`drag ${Math.round(Math.min(...line.map((r) => r.left))) + 1} ${y} ${Math.round(Math.max(...line.map((r) => r.right))) - 1} ${y}`);
  // The selection grows with the drag: wait for its end, then for the button's release.
  await until(() => String(window.getSelection()).includes("office"), 40000);
  await sleep(800);
}
out.selected = String(window.getSelection()).replace(/\s+/g, " ").trim();
sel('[data-testid="pdf-highlight-btn"]').click();
await sleep(500);
out.highlights = document.querySelectorAll('[data-testid="pdf-ann-box"]').length;
out.cards = [...document.querySelectorAll('[data-testid="pdf-ann-card"]')].map((c) => c.textContent.trim().slice(0, 40));

const add = sel('[data-testid="pdf-add-note-btn"]').getBoundingClientRect();
note(`click ${Math.round(add.left + add.width / 2)} ${Math.round(add.top + add.height / 2)}`);
const editor = await until(() => sel('[data-testid="pdf-note-editor"]'), 30000);
out.noteAtFirst = editor ? editor.value : null;
await until(() => editor?.value === "Merhaba", 20000);
out.noteTyped = editor ? editor.value : null;

// Select all, then a letter: the page's text is selected and the letter is no command.
editor?.blur();
window.getSelection().removeAllRanges();
note("keys");
await until(() => String(window.getSelection()) !== "", 20000);
await sleep(800);
out.selectAll = String(window.getSelection()).replace(/\s+/g, " ").trim();
out.inkAfterKey = sel('[data-testid="pdf-ink-toggle"]').classList.contains("active");

sel('[data-testid="pdf-to-writer-btn"]').click();
const writer = await until(() => sel(".ProseMirror"), 30000);
await sleep(500);
out.writer = writer ? writer.textContent.replace(/\s+/g, " ").slice(0, 200) : null;
return JSON.stringify(out);
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" "$WORK/harbour.pdf" >"$APP_LOG" 2>&1 &
pid=$!

# The page names the line to drag over in its own pixels; the window's client area begins there.
if wait_for 150 grep -q "test note: drag" "$APP_LOG" && window=$(desktop_window | head -1) && [ -n "$window" ]; then
  read -r x1 y1 x2 y2 < <(grep -m1 -o "test note: drag .*" "$APP_LOG" | cut -d' ' -f4-)
  xdotool mousemove --window "$window" "$x1" "$y1" mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$window" $((x1 + (x2 - x1) * step / 8)) "$y2"
    sleep 0.1
  done
  xdotool mouseup 1
else
  fail "the page did not ask for the drag (its text layer holds no line to drag over)"
fi

# The page names the button that places a note; what is typed next must land in the note.
if wait_for 60 grep -q "test note: click" "$APP_LOG"; then
  read -r x y < <(grep -m1 -o "test note: click .*" "$APP_LOG" | cut -d' ' -f4-)
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 1
  xdotool type --delay 60 "Merhaba"
else
  fail "the page did not ask for the note button to be clicked"
fi

if wait_for 60 grep -q "test note: keys" "$APP_LOG"; then
  xdotool key ctrl+a
  sleep 0.3
  xdotool key i
else
  fail "the page did not ask for the keys"
fi

if line=$(script_answer 120); then
  echo "$line"
  verdict=$(/usr/bin/python3 - "$line" <<'PY'
import json, sys
out = json.loads(sys.argv[1].split("test script: ", 1)[1])
checks = [
    ((out.get("spans") or 0) > 0, "the page has a text layer"),
    (str(out.get("hit") or "").startswith("P1:") and "Public" in str(out.get("hit")), "the search finds the word on page 1"),
    (out.get("selected") == "Public records of the harbour office", "the drag selects the first line"),
    ((out.get("highlights") or 0) > 0 and out.get("cards") != [], "Highlight marks the selected line"),
    (out.get("noteAtFirst") == "" and out.get("noteTyped") == "Merhaba", "a new sticky note starts empty and takes the typing"),
    (str(out.get("selectAll")).startswith("Public records") and "PDF" not in str(out.get("selectAll")),
     "Ctrl+A selects the page's text"),
    (out.get("inkAfterKey") is False, "a letter after the selection is no command"),
    ("Public records of the harbour office" in str(out.get("writer")) and "Ships leave at dawn" in str(out.get("writer")),
     "PDF → Writer holds the page's text"),
]
for ok, what in checks:
    print(("ok " if ok else "FAIL not: ") + what)
PY
)
  tally_checks "$verdict"
else
  fail "no answer from the test script"
fi

desktop_finish "pdf text"
