#!/usr/bin/env bash
# Ctrl with the mouse wheel zooms a text document, a workbook and a deck in the real window, as in
# the desktop office programs: it scrolled them instead (a browser zooms its whole page there). The
# real binary opens, under Xvfb and one after the other, a docx python-docx wrote, an xlsx openpyxl
# wrote and a pptx LibreOffice made, each with a test script (the shell's VELMORA_SHELL_TEST_SCRIPT
# hook) that names the point over the document in the window title and notes each zoom its status
# bar shows. Real wheel notches (xdotool) there: one up with Ctrl, one down with Ctrl, one up alone.
#
#   ctrl_wheel_zoom_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, soffice or /usr/bin/python3 (with python-docx and openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
FIXTURE=$(readlink -f "$(dirname "$0")/fixtures/drag_deck.fodp")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CTRL_WHEEL_ZOOM_INNER 360 1380x900 xdotool soffice /usr/bin/python3
desktop_home ctrl-wheel-zoom

desktop_docx_and_xlsx "$WORK/Words.docx" "Words to zoom" "$WORK/Book.xlsx" 7 || desktop_finish "ctrl wheel zoom"
cp "$FIXTURE" "$WORK/Deck.fodp"
desktop_convert "$WORK/Deck.fodp" pptx >/dev/null || { fail "LibreOffice made no pptx"; desktop_finish "ctrl wheel zoom"; }

# script OVER READOUT: waits for OVER, names its centre in the title, then notes each zoom READOUT
# shows (a select's value or a text) until the wheel is done.
script() {
  desktop_script_waits
  cat <<JS
const over = () => document.querySelector('$1');
const readout = () => document.querySelector('$2');
JS
  cat <<'JS'
const shown = () => (readout() instanceof HTMLSelectElement ? readout().value : readout()?.textContent);
await until(() => over() && readout());
await sleep(1500);
const seen = [];
let last = shown();
const box = over().getBoundingClientRect();
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", {
  title: `velmora-wheel-ready ${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)}`,
});
const deadline = Date.now() + 20000;
let wheels = 0;
document.addEventListener("wheel", () => wheels++, true);
while (Date.now() < deadline && wheels < 3) {
  if (shown() !== last) seen.push((last = shown()));
  await sleep(50);
}
await sleep(1000);
if (shown() !== last) seen.push(shown());
return JSON.stringify({ zooms: seen.join(" ") });
JS
}
script ".vm-writer-scroll" '[data-testid="writer-zoom-reset"]' >"$WORK/writer.js"
script '[data-testid="calc-canvas"]' '[data-testid="calc-zoom-select"]' >"$WORK/calc.js"
script ".vm-slides-canvas-area" '[data-testid="slides-zoom-reset"]' >"$WORK/slides.js"

# Runs the binary on FILE with SCRIPT and turns the wheel where its title names; prints the answer.
#   answer=$(run_wheel FILE SCRIPT)
run_wheel() {
  : >"$APP_LOG"
  VELMORA_SHELL_TEST_SCRIPT="$WORK/$2" "$BIN" "$1" >"$APP_LOG" 2>&1 &
  pid=$!
  local win x y
  ready_window() { xdotool search --onlyvisible --name '^velmora-wheel-ready '; }
  if wait_for 150 ready_window; then
    win=$(ready_window | head -1)
    read -r _ x y <<<"$(xdotool getwindowname "$win")"
    xdotool windowfocus "$win" 2>/dev/null
    xdotool mousemove --window "$win" "$x" "$y"
    sleep 0.5
    # Wheel notches: button 4 up, 5 down.
    xdotool keydown ctrl click 4 keyup ctrl
    sleep 0.8
    xdotool keydown ctrl click 5 keyup ctrl
    sleep 0.8
    xdotool click 4
  fi
  script_answer 40
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}

cd "$WORK"
for run in "Words.docx writer.js 110% 100%" "Book.xlsx calc.js 115 100" "Deck.pptx slides.js 110% 100%"; do
  read -r file js in out <<<"$run"
  if line=$(run_wheel "$file" "$js"); then
    echo "$line"
    expect_parts "$line" "Ctrl+wheel zooms $file a step in and out, the wheel alone does not" \
      "Ctrl+wheel did not zoom $file a step each way" "\"zooms\":\"$in $out\"}"
  else
    fail "no answer from the script on $file"
  fi
done

desktop_finish "ctrl wheel zoom"
