#!/usr/bin/env bash
# Dragging a slide element with the real mouse in the real window: LibreOffice makes a pptx of a
# slide with a line of words and a filled rectangle; the real binary opens it under Xvfb with a test
# script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that names where the rectangle is. Real
# pointer input (xdotool) presses on it and drags it down and left, past the slide's left edge, so
# that the rectangle stops at the edge while the pointer goes on, over the words of the slide list.
# After the release the rectangle must have moved, still be selected (its handles shown) and no
# text of the page be selected.
#
#   slide_drag_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or soffice when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
FIXTURE=$(readlink -f "$(dirname "$0")/fixtures/drag_deck.fodp")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_SLIDE_DRAG_INNER 260 1380x900 xdotool soffice
desktop_home slide-drag

cp "$FIXTURE" "$WORK/Drag.fodp"
desktop_convert "$WORK/Drag.fodp" pptx >/dev/null || { fail "LibreOffice made no pptx"; desktop_finish "slide drag"; }

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const note = (text) => window.webkit.messageHandlers.velmoraTestNote.postMessage(text);
const stage = '[data-testid="slides-active-canvas"]';
const boxes = () => [...document.querySelectorAll(`${stage} [data-testid^="slide-el-"]`)];
const rectangle = () => boxes().find((e) => !e.textContent.includes("Words"));
await until(() => boxes().length === 2 && rectangle());
await sleep(800);
const before = rectangle().getBoundingClientRect();
const canvas = document.querySelector(stage).getBoundingClientRect();
let released = false;
document.addEventListener("pointerup", () => (released = true), true);
const x = Math.round(before.left + before.width / 2);
const y = Math.round(before.top + before.height / 2);
// Down and to the left, well past the slide's left edge.
note(`drag ${x} ${y} ${Math.round(canvas.left - 60)} ${y + 80}`);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-drag-ready" });
await until(() => released, 60000);
// The click that follows a release comes a moment later.
await sleep(800);
const after = rectangle().getBoundingClientRect();
return JSON.stringify({
  moved: Math.round(after.top - before.top) > 20 && after.left <= before.left,
  selected: document.querySelector(`${stage} [data-testid="slide-resize-se"]`) !== null,
  pageSelection: String(document.getSelection()),
});
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" "$WORK/Drag.pptx" >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-drag-ready$'; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  read -r x y tx ty < <(grep -m1 -o "test note: drag .*" "$APP_LOG" | cut -d' ' -f4-)
  xdotool mousemove --window "$win" "$x" "$y"
  sleep 0.3
  xdotool mousedown 1
  # In steps, as a hand moves: each step is one pointer move the page sees.
  for i in $(seq 1 12); do
    xdotool mousemove --window "$win" $((x + (tx - x) * i / 12)) $((y + (ty - y) * i / 12))
    sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1
else
  fail "the deck did not get ready"
fi

if line=$(script_answer 60); then
  echo "$line"
  expect_parts "$line" "the rectangle moved with the pointer" "the move" '"moved":true'
  expect_parts "$line" "the dragged rectangle is still selected" "the selection after the drag" '"selected":true'
  expect_parts "$line" "no text of the page got selected" "the page's selection" '"pageSelection":""'
else
  fail "no answer from the test script"
fi

desktop_finish "slide drag"
