#!/usr/bin/env bash
# A deck's table cells and highlighted words in the real window: LibreOffice makes a pptx whose
# table cells sit at the top, middle and bottom and whose words are highlighted pale green and
# yellow; the real binary opens it under Xvfb with a test script (the shell's
# VELMORA_SHELL_TEST_SCRIPT hook) that reads each cell's place and each highlight's colour, opens
# the text for editing with the caret at its start and names the window. Real key presses
# (xdotool) type "Oh " there; the script then reads the highlights again: still on their words.
#
#   deck_marks_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or soffice when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
FIXTURE=$(readlink -f "$(dirname "$0")/../../libs/velmora-odf/interop/marks_deck.fodp")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_DECK_MARKS_INNER 240 1380x900 xdotool soffice
desktop_home deck-marks

cp "$FIXTURE" "$WORK/Marks.fodp"
desktop_convert "$WORK/Marks.fodp" pptx >/dev/null || { fail "LibreOffice made no pptx"; desktop_finish "deck marks"; }

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const stage = '[data-testid="slides-active-canvas"]';
const all = (q) => [...document.querySelectorAll(`${stage} ${q}`)];
const cells = () => all('[data-testid="slide-table-cell"]').map((e) => `${e.textContent} ${getComputedStyle(e).verticalAlign}`);
const highlights = () => all('[data-testid="slide-highlight"]').map((e) => `${e.textContent} ${getComputedStyle(e).backgroundColor}`);
await until(() => all('[data-testid="slide-highlight"]').length > 0);
await sleep(500);
const before = { cells: cells(), highlights: highlights() };
const box = all('[data-testid="slide-highlight"]')[0].closest('[data-testid^="slide-el-"]');
box.dispatchEvent(new MouseEvent("dblclick", { bubbles: true, cancelable: true, clientX: 0, clientY: 0 }));
const editor = await until(() => document.querySelector('[data-testid="slide-text-editor"]'));
editor.focus();
editor.setSelectionRange(0, 0);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-deck-ready" });
const typed = await until(() => editor.value.startsWith("Oh "), 60000);
await sleep(300);
editor.blur();
await until(() => !document.querySelector('[data-testid="slide-text-editor"]'));
await sleep(500);
return JSON.stringify({ before, typed: typed !== null, text: all('[data-testid="slide-highlight"]')[0]?.parentElement?.textContent ?? "", after: highlights() });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" "$WORK/Marks.pptx" >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-deck-ready$'; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool type --delay 80 "Oh "
else
  fail "the deck did not get ready"
fi

if line=$(script_answer 60); then
  echo "$line"
  expect_parts "$line" "each table cell sits where it says" "the cells' places" '"cells":["Top top","Middle middle","Bottom bottom"]'
  expect_parts "$line" "the highlights show the file's colours" "the highlights' colours" '"highlights":["pale green rgb(152, 251, 152)","yellow rgb(255, 255, 0)"]'
  expect_parts "$line" "typed keys went in before the words and the highlights stayed on them" "after typing" '"typed":true,"text":"Oh Plain pale green' '"after":["pale green rgb(152, 251, 152)","yellow rgb(255, 255, 0)"]'
else
  fail "no answer from the test script"
fi

desktop_finish "deck marks"
