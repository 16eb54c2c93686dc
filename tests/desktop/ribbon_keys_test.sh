#!/usr/bin/env bash
# Keys typed right after a click on the ribbon go to the document: starts the real binary under
# Xvfb with a text document and a workbook (python-docx and openpyxl wrote them) and a test script
# (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that names, in turn, the places of a ribbon tab of
# the text editor, a ribbon tab of the spreadsheet and a ribbon button there. The real mouse clicks
# each one and real keys type at once: the words go on in the paragraph, and the numbers into the
# cells (they were lost on the tab or the button that took the focus).
#
#   ribbon_keys_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or /usr/bin/python3 (with python-docx and openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_RIBBON_KEYS_INNER 220 1380x900 xdotool /usr/bin/python3
desktop_home ribbon-keys

desktop_docx_and_xlsx "$WORK/notes.docx" "Minutes of the meeting" "$WORK/sums.xlsx" 11 || desktop_finish "ribbon keys"

{ desktop_script_waits; desktop_script_cell_reader; cat <<'JS'; } >"$WORK/script.js"
const sel = (id) => document.querySelector(`[data-testid="${id}"]`);
const note = (text) => window.webkit.messageHandlers.velmoraTestNote.postMessage(text);
const tab = (name) => [...document.querySelectorAll('[role="tab"]')].find((t) => t.textContent.includes(name));
const centre = (el) => {
  const box = el.getBoundingClientRect();
  return `${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)}`;
};
await until(() => tab("notes.docx") && tab("sums.xlsx"));
tab("notes.docx").click();
const editor = await until(() => document.querySelector(".ProseMirror"));
const paragraph = await until(() => [...editor.querySelectorAll("p")].find((p) => p.textContent === "Minutes of the meeting"));
await sleep(500);
editor.focus();
const words = document.createTreeWalker(paragraph, NodeFilter.SHOW_TEXT).nextNode();
getSelection().collapse(words, words.textContent.length);
await sleep(300);
note(`click writer ${centre(sel("ribbon-tab-insert"))}`);
// Under load the typed words can take a while; the workbook must not get them.
const text = (await until(() => paragraph.textContent.includes(" ok") && paragraph.textContent, 60000)) || paragraph.textContent;

tab("sums.xlsx").click();
const sink = await until(() => sel("calc-input-sink"));
await sleep(800);
sink.focus();
note(`click calc ${centre(sel("ribbon-tab-insert"))}`);
await until(() => sel("calc-name-box")?.value === "A2", 15000);
await sleep(300);
note(`click button ${centre(await until(() => sel("calc-insert-row-btn")))}`);
await until(() => sel("calc-name-box")?.value === "A3", 15000);
await sleep(500);
const input = async (a1) => (await readCell(a1)).input;
return JSON.stringify({ text, A1: await input("A1"), A2: await input("A2"), A3: await input("A3") });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" notes.docx sums.xlsx >"$APP_LOG" 2>&1 &
pid=$!

# Clicks the place the page names after "click WHAT" and types KEYS at once.
click_and_type() {
  local what=$1 keys=$2 x y
  if ! wait_for 90 grep -q "test note: click $what " "$APP_LOG"; then
    fail "the page did not name the place of the $what click"; return
  fi
  read -r x y < <(grep -m1 -o "test note: click $what .*" "$APP_LOG" | cut -d' ' -f5-)
  win=$(xdotool search --onlyvisible --name '.' | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  xdotool mousemove --window "$win" "$x" "$y" click 1
  sleep 0.3
  xdotool type --delay 80 "$keys"
  xdotool key Return
}
click_and_type writer " ok"
click_and_type calc "42"
click_and_type button "7"

if line=$(script_answer 60); then
  echo "$line"
  expect_parts "$line" "words typed after a click on a ribbon tab go on in the paragraph" \
    "the words after a click on a ribbon tab were lost" '"text":"Minutes of the meeting ok"'
  expect_parts "$line" "numbers typed after a click on a ribbon tab and a ribbon button go into the cells" \
    "the numbers after a click on the ribbon were lost" '"A1":"42"' '"A2":"7"'
else
  fail "no answer from the test script"
fi

desktop_finish "ribbon keys"
