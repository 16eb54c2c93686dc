#!/usr/bin/env bash
# Printing a PDF tab to a printer that takes no PDF asks once: a three-page PDF (LibreOffice's from a
# python-docx file) opened under Xvfb, real Ctrl+P, the toolkit's dialog with the printer chosen and
# pages "2-3" typed into it, then its Print button. The shell's test hook has it treat the file
# printer, the only one here, as taking no PDF, so the page prints pictures of its pages. The file
# must come from that one dialog: two sheets (the range chosen there), each a picture, and no
# second print dialog. A second dialog came up asking for the printer and the pages again.
#
#   pdf_print_one_dialog_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, LibreOffice, poppler's tools or /usr/bin/python3 (with python-docx)
# when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_PDF_PRINT_ONE_DIALOG_INNER 300 1380x900 xdotool soffice pdfinfo pdfimages /usr/bin/python3
desktop_home pdf-print-one-dialog

desktop_paged_pdf 3 three "pdf print one dialog"

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
await until(() => document.querySelector('[data-testid="pdf-editor"] canvas'));
await sleep(1500);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-print-ready" });
return "ready";
JS

# Clicks at X Y of the print dialog (from its top left corner, as laid out at this screen size).
dialog_click() {
  eval "$(xdotool search --onlyvisible --name '^Yazdır$' getwindowgeometry --shell | grep -E '^[XY]=')"
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
  sleep 0.3
}
dialogs() { xdotool search --onlyvisible --name '^Yazdır$' 2>/dev/null | wc -l; }

cd "$WORK"
VELMORA_SHELL_TEST_PRINTER_TAKES_NO_PDF=1 VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" in/three.pdf >"$APP_LOG" 2>&1 &
pid=$!
if ! wait_for 150 xdotool search --onlyvisible --name '^velmora-print-ready$'; then
  fail "the PDF did not get ready: $(grep -m1 'test script' "$APP_LOG")"
  desktop_finish "pdf print one dialog"
fi
win=$(xdotool search --onlyvisible --name '^velmora-print-ready$' | head -1)
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.5
xdotool key ctrl+p
if ! wait_for 60 xdotool search --onlyvisible --name '^Yazdır$'; then
  fail "Ctrl+P showed no print dialog"
  desktop_finish "pdf print one dialog"
fi
sleep 1
# Without a window manager keys go to the window given the focus, and to the widget under the
# pointer within it: a click selects the printer, another the range's button, and its field takes
# the typed pages.
xdotool windowfocus "$(xdotool search --onlyvisible --name '^Yazdır$' | head -1)"
dialog_click 100 86
dialog_click 35 427
dialog_click 205 427
xdotool type --delay 80 "2-3"
xdotool key Tab
sleep 0.5
dialog_click 633 487

# The file, or a dialog asking again.
second=0
deadline=$((SECONDS + 90))
while [ $SECONDS -lt $deadline ] && ! compgen -G "$WORK/*.pdf" >/dev/null; do
  if [ "$(dialogs)" -gt 0 ]; then
    sleep 2
    [ "$(dialogs)" -gt 0 ] && { second=1; break; }
  fi
  sleep 0.5
done
if [ $second -eq 1 ]; then
  fail "a second print dialog asked for the printer again"
elif ! compgen -G "$WORK/*.pdf" >/dev/null; then
  fail "the print dialog wrote no file"
else
  pass "one print dialog printed"
  pdf=$(compgen -G "$WORK/*.pdf" | head -1)
  wait_for 30 pdfinfo "$pdf"
  sleep 1
  pages=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  [ "${pages:-0}" -eq 2 ] && pass "the two pages chosen in that dialog are printed" ||
    fail "${pages:-no} sheets printed, not the two pages chosen"
  pictured=$(pdfimages -list "$pdf" 2>/dev/null | awk 'NR > 2' | wc -l)
  [ "$pictured" -eq 2 ] && pass "each sheet holds its page's picture" || fail "$pictured pictures on the sheets, not 2"
fi

desktop_finish "pdf print one dialog"
