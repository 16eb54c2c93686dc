#!/usr/bin/env bash
# The pages and copies chosen in the print dialog of a PDF tab, printed to a file from the real
# window: a four-page PDF (LibreOffice's from a python-docx file) opened under Xvfb, real Ctrl+P,
# the toolkit's dialog with the file printer, pages "2-3" typed into its range and 2 copies: the
# printed file must hold pages 2, 3, 2, 3 (pdftotext reads each sheet's words), as text. The file
# printer wrote the document whole, once, whatever was chosen.
#
#   pdf_print_choice_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, LibreOffice or /usr/bin/python3 (with python-docx) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_PDF_PRINT_CHOICE_INNER 300 1380x900 xdotool soffice pdfinfo pdfimages pdftotext /usr/bin/python3
desktop_home pdf-print-choice

/usr/bin/python3 - "$WORK/four.docx" <<'PY' || { fail "python-docx is not installed (scripts/setup installs it)"; desktop_finish "pdf print choice"; }
import sys
import docx
d = docx.Document()
for n in range(1, 5):
    d.add_paragraph(f"Sayfa {n} basılır")
    if n < 4:
        d.add_page_break()
d.save(sys.argv[1])
PY
source_pdf=$(desktop_convert "$WORK/four.docx" pdf) || { fail "LibreOffice made no PDF"; desktop_finish "pdf print choice"; }
mkdir -p "$WORK/in" && mv "$source_pdf" "$WORK/in/four.pdf"
[ "$(pdfinfo "$WORK/in/four.pdf" | sed -n 's/^Pages: *//p')" = 4 ] || { fail "LibreOffice's PDF has not four pages"; desktop_finish "pdf print choice"; }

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

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" in/four.pdf >"$APP_LOG" 2>&1 &
pid=$!

if ! wait_for 150 xdotool search --onlyvisible --name '^velmora-print-ready$'; then
  fail "the PDF did not get ready: $(grep -m1 'test script' "$APP_LOG")"
  desktop_finish "pdf print choice"
fi
win=$(xdotool search --onlyvisible --name '^velmora-print-ready$' | head -1)
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.5
xdotool key ctrl+p
if ! wait_for 60 xdotool search --onlyvisible --name '^Yazdır$'; then
  fail "Ctrl+P showed no print dialog"
  desktop_finish "pdf print choice"
fi
sleep 1
# Without a window manager keys go to the window given the focus, and to the widget under the
# pointer within it. The only printer here is the file: a click selects it. The range's field takes
# keys once its button is chosen; the copies' value is taken when the focus leaves its field.
dialog=$(xdotool search --onlyvisible --name '^Yazdır$' | head -1)
xdotool windowfocus "$dialog"
dialog_click 100 86
dialog_click 35 427
dialog_click 205 427
xdotool type --delay 80 "2-3"
dialog_click 514 370
xdotool key ctrl+a
xdotool type --delay 80 "2"
xdotool key Tab
sleep 0.5
# The dialog's Print button.
dialog_click 633 487
if wait_for 90 compgen -G "$WORK/*.pdf"; then
  pdf=$(compgen -G "$WORK/*.pdf" | head -1)
  wait_for 30 pdfinfo "$pdf"
  sleep 1
  pages=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  got=""
  for n in $(seq 1 "${pages:-0}"); do
    got="$got$(pdftotext -f "$n" -l "$n" "$pdf" - 2>/dev/null | sed -n 's/^Sayfa \([0-9]\) basılır$/\1/p' | head -1),"
  done
  if [ "$got" = "2,3,2,3," ]; then
    pass "pages 2 and 3 are printed twice, collated"
  else
    fail "the printed sheets hold pages '$got' (${pages:-no} sheets), not 2,3,2,3"
  fi
  pictured=$(pdfimages -list "$pdf" 2>/dev/null | awk 'NR > 2' | wc -l)
  [ "$pictured" -eq 0 ] && pass "no page is printed as a picture" || fail "$pictured pictures in the print"
else
  fail "the print dialog wrote no file"
fi

desktop_finish "pdf print choice"
