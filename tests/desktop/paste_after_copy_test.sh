#!/usr/bin/env bash
# A paste right after a copy made in the window pastes that copy, not the clipboard's older text.
# The page's copies reach the system clipboard a moment later (the webview hands them to another
# process); each test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) makes that moment long, as
# a busy machine does, by holding every write of the page 700 ms before it goes. Under Xvfb another
# program's copy (xclip) is on the clipboard first. Then, with real keys and clicks (xdotool) named
# in the window title by the script:
#   - a workbook openpyxl wrote: Ctrl+C on A1, Down, Down, Ctrl+V at once;
#   - a docx python-docx wrote: the context menu's Copy on a selected word, End, Ctrl+V at once;
#   - a pptx LibreOffice made: the speaker notes' copy button, then Ctrl+V at once in the notes.
# Each pastes the copied text (the workbook's cell, the word, the notes), never xclip's.
#
#   paste_after_copy_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, xclip, soffice or /usr/bin/python3 (with python-docx and openpyxl)
# when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_PASTE_AFTER_COPY_INNER 400 1380x900 xdotool xclip soffice /usr/bin/python3
desktop_home paste-after-copy

if ! /usr/bin/python3 - "$WORK" <<'PY'
import sys
import docx
import openpyxl
work = sys.argv[1]
wb = openpyxl.Workbook()
wb.active["A1"] = "fresh"
wb.save(f"{work}/book.xlsx")
d = docx.Document()
d.add_paragraph("Alpha beta")
d.save(f"{work}/words.docx")
PY
then
  fail "python-docx or openpyxl is not installed (scripts/setup installs them)"; desktop_finish "paste after copy"
fi
cat >"$WORK/Notes.fodp" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:body><office:presentation>
  <draw:page draw:name="One">
   <draw:frame svg:x="2cm" svg:y="2cm" svg:width="20cm" svg:height="3cm"><draw:text-box><text:p>Words</text:p></draw:text-box></draw:frame>
   <presentation:notes><draw:frame presentation:class="notes" svg:x="2cm" svg:y="14cm" svg:width="17cm" svg:height="10cm"><draw:text-box><text:p>Say hello</text:p></draw:text-box></draw:frame></presentation:notes>
  </draw:page>
 </office:presentation></office:body>
</office:document>
XML
desktop_convert "$WORK/Notes.fodp" pptx >/dev/null || { fail "LibreOffice made no pptx"; desktop_finish "paste after copy"; }

# Shared by the scripts: every write of the page to the clipboard goes 700 ms late; ask(what) names
# in the title the xdotool commands the runner is to run at once (WIN standing for the window) and
# waits until they came.
asks() {
  cat <<'JS'
const write = navigator.clipboard.writeText.bind(navigator.clipboard);
navigator.clipboard.writeText = (text) => new Promise((ok, no) => setTimeout(() => write(text).then(ok, no), 700));
let keysSeen = 0;
document.addEventListener("keyup", () => keysSeen++, true);
document.addEventListener("pointerup", () => keysSeen++, true);
let asked = 0;
const ask = async (what) => {
  const before = keysSeen;
  asked += 1;
  await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: `velmora-do ${asked} ${what}` });
  await until(() => keysSeen > before, 30000);
  await sleep(2500);
};
const by = (id) => document.querySelector(`[data-testid="${id}"]`);
JS
}

{ desktop_script_waits; desktop_script_cell_reader; asks; cat <<'JS'; } >"$WORK/calc.js"
await until(() => by("calc-canvas") && by("calc-name-box")?.value === "A1");
await sleep(1000);
await ask("key --delay 40 ctrl+c Down Down ctrl+v");
return JSON.stringify({ calc: (await readCell("A3")).input });
JS

{ desktop_script_waits; asks; cat <<'JS'; } >"$WORK/writer.js"
const pm = () => document.querySelector(".ProseMirror");
await until(() => pm()?.textContent.includes("Alpha beta"));
await sleep(1000);
const text = [...pm().querySelectorAll("p")].find((p) => p.textContent === "Alpha beta").firstChild;
pm().focus();
const word = document.createRange();
word.setStart(text, 6);
word.setEnd(text, 10);
getSelection().removeAllRanges();
getSelection().addRange(word);
await sleep(500);
const box = word.getBoundingClientRect();
await ask(`mousemove --window WIN ${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)} click 3`);
const copy = await until(() => [...(by("writer-context-menu")?.querySelectorAll("button") ?? [])].find((b) => b.textContent === "Kopyala"), 10000);
if (!copy) return JSON.stringify({ writer: "no context menu" });
const item = copy.getBoundingClientRect();
await ask(`mousemove --window WIN ${Math.round(item.left + item.width / 2)} ${Math.round(item.top + item.height / 2)} click 1 key --delay 40 End ctrl+v`);
return JSON.stringify({ writer: [...pm().querySelectorAll("p")].map((p) => p.textContent).join("|") });
JS

{ desktop_script_waits; asks; cat <<'JS'; } >"$WORK/slides.js"
const notes = () => document.getElementById("vm-slide-notes-input");
await until(() => notes()?.value === "Say hello");
await sleep(1000);
const button = by("slides-copy-notes-btn").getBoundingClientRect();
const field = notes().getBoundingClientRect();
// The copy button, then at once a click into the notes (at their left: the copy's notice comes up
// at the right) and Ctrl+V at their end.
const at = (box, dx) => `mousemove --window WIN ${Math.round(box.left + dx)} ${Math.round(box.top + box.height / 2)} click 1`;
await ask(`${at(button, button.width / 2)} ${at(field, 20)} key --delay 40 ctrl+End Return ctrl+v`);
return JSON.stringify({ slides: notes().value });
JS

# Runs the binary on FILE with SCRIPT, running what its titles ask, until the script answers.
#   answer=$(run_asked FILE SCRIPT)
run_asked() {
  : >"$APP_LOG"
  VELMORA_SHELL_TEST_SCRIPT="$WORK/$2" "$BIN" "$1" >"$APP_LOG" 2>&1 &
  pid=$!
  local done=0 deadline=$((SECONDS + 150)) win n commands
  while [ $SECONDS -lt $deadline ] && ! grep -q "test script" "$APP_LOG"; do
    win=$(xdotool search --onlyvisible --name '^velmora-do ' 2>/dev/null | head -1)
    if [ -n "$win" ]; then
      read -r _ n commands <<<"$(xdotool getwindowname "$win")"
      if [ "$n" -gt "$done" ]; then
        xdotool windowfocus "$win" 2>/dev/null
        # shellcheck disable=SC2086
        xdotool ${commands//WIN/$win}
        done=$n
      fi
    fi
    sleep 0.2
  done
  grep -m1 "test script" "$APP_LOG"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}

cd "$WORK"
check() {
  local file=$1 script=$2 passed=$3 failed=$4 want=$5 line
  # Another program's copy; xclip stays to serve it until the window's copy takes the clipboard.
  printf 'old' | xclip -selection clipboard -i
  if line=$(run_asked "$file" "$script"); then
    echo "$line"
    expect_parts "$line" "$passed" "$failed" "$want"
  else
    fail "no answer from the script on $file"
  fi
}
check book.xlsx calc.js "Ctrl+V at once after Ctrl+C pastes the copied cell" \
  "Ctrl+V right after Ctrl+C pasted the clipboard's older text" '"calc":"fresh"'
check words.docx writer.js "Ctrl+V at once after the context menu's Copy pastes the copied word" \
  "Ctrl+V right after the context menu's Copy pasted the clipboard's older text" '"writer":"Alpha betabeta"'
check Notes.pptx slides.js "Ctrl+V at once after copying the notes pastes them into the notes" \
  "Ctrl+V right after copying the notes pasted the clipboard's older text" '"slides":"Say hello\nSay hello"'

desktop_finish "paste after copy"
