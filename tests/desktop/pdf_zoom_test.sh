#!/usr/bin/env bash
# Ctrl with +, =, - and 0 and Ctrl with the mouse wheel zoom an open PDF in the real window, as in
# any PDF reader: they did nothing there (the wheel scrolled the page instead), while in a browser
# its own page zoom stood in. The real binary opens, under Xvfb, a PDF LibreOffice made from a docx
# python-docx wrote, with a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that names the
# window once the page is drawn and notes each zoom the ribbon shows. Real keys and wheel notches
# (xdotool) over the page then go 100 % (Ctrl+0), in, in, out, back to 100 %, in by a notch up and
# out by a notch down.
#
#   pdf_zoom_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, soffice or /usr/bin/python3 (with python-docx) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_PDF_ZOOM_INNER 240 1380x900 xdotool soffice /usr/bin/python3
desktop_home pdf-zoom

if ! /usr/bin/python3 - "$WORK/Zoom.docx" <<'PY'
import sys
import docx
d = docx.Document()
for i in range(30):
    d.add_paragraph(f"Line {i} of a page to zoom")
d.save(sys.argv[1])
PY
then
  fail "python-docx is not installed (scripts/setup installs it)"; desktop_finish "pdf zoom"
fi
desktop_convert "$WORK/Zoom.docx" pdf >/dev/null || { fail "LibreOffice made no pdf"; desktop_finish "pdf zoom"; }

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const label = () => document.querySelector('[data-testid="pdf-zoom-label"]');
const view = () => document.querySelector('[data-testid="pdf-viewport"]');
await until(() => label() && view() && document.querySelector('[data-testid="pdf-text-layer"] span'));
await sleep(1000);
const seen = [];
new MutationObserver(() => seen.push(label().textContent)).observe(label(), { childList: true, characterData: true, subtree: true });
const box = view().getBoundingClientRect();
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", {
  title: `velmora-zoom-ready ${Math.round(box.left + box.width / 2)} ${Math.round(box.top + box.height / 2)}`,
});
await until(() => seen.length >= 7, 40000);
await sleep(1000);
return JSON.stringify({ zooms: seen.join(" ") });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" Zoom.pdf >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-zoom-ready '; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  read -r _ x y <<<"$(xdotool getwindowname "$win")"
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  xdotool mousemove --window "$win" "$x" "$y"
  sleep 0.5
  for key in ctrl+0 ctrl+plus ctrl+equal ctrl+minus ctrl+0; do
    xdotool key "$key"
    sleep 0.6
  done
  # Wheel notches: button 4 up, 5 down.
  xdotool keydown ctrl click 4 keyup ctrl
  sleep 0.6
  xdotool keydown ctrl click 5 keyup ctrl
  if line=$(script_answer 60); then
    echo "$line"
    expect_parts "$line" "Ctrl with +, =, - and 0 and Ctrl with the wheel zoom the page a step at a time" \
      "the keys or the wheel with Ctrl did not zoom the page" '"zooms":"100% 115% 130% 115% 100% 115% 100%"'
  else
    fail "no answer from the script"
  fi
else
  fail "the PDF was not drawn: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "pdf zoom"
