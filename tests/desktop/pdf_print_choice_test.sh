#!/usr/bin/env bash
# Printing a PDF tab to a file from the real window, with what the print dialog chose: a four-page
# PDF (LibreOffice's from a python-docx file) opened under Xvfb, real Ctrl+P, the toolkit's dialog
# with the file printer, a page range typed into it and a number of copies. Each case's printed
# file must hold the chosen pages in order (pdftotext reads each sheet's words), as text, no sheet
# a picture:
#   four.pdf, pages "2-3", 2 copies: 2, 3, 2, 3. The file printer wrote the document whole, once
#     (and offered no copies).
#   the same file encrypted by qpdf (an owner password only, as bank statements come), pages
#     "2-4", 1 copy: 2, 3, 4. It was printed as pictures of its pages, all of them.
#
#   pdf_print_choice_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, LibreOffice, qpdf, poppler's tools or /usr/bin/python3 (with
# python-docx) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_PDF_PRINT_CHOICE_INNER 400 1380x900 xdotool soffice qpdf pdfinfo pdfimages pdftotext /usr/bin/python3
desktop_home pdf-print-choice

desktop_paged_pdf 4 four "pdf print choice"
qpdf --encrypt "" owner-secret 256 -- "$WORK/in/four.pdf" "$WORK/in/locked.pdf" || { fail "qpdf did not encrypt the PDF"; desktop_finish "pdf print choice"; }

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

# Prints FILE (in WORK/in) to a file with RANGE and COPIES chosen, and checks the sheets hold WANT
# (page numbers, each followed by a comma).
#   print_case FILE RANGE COPIES WANT
print_case() {
  local file=$1 range=$2 copies=$3 want=$4 win dialog pdf pages got n pictured
  rm -f "$WORK"/*.pdf
  : >"$APP_LOG"
  VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" "in/$file" >"$APP_LOG" 2>&1 &
  pid=$!
  if ! wait_for 150 xdotool search --onlyvisible --name '^velmora-print-ready$'; then
    fail "$file did not get ready: $(grep -m1 'test script' "$APP_LOG")"
    return
  fi
  win=$(xdotool search --onlyvisible --name '^velmora-print-ready$' | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool key ctrl+p
  if ! wait_for 60 xdotool search --onlyvisible --name '^Yazdır$'; then
    fail "Ctrl+P showed no print dialog for $file"
    return
  fi
  sleep 1
  # Without a window manager keys go to the window given the focus, and to the widget under the
  # pointer within it. The only printer here is the file: a click selects it. The range's field
  # takes keys once its button is chosen; the copies' value is taken when the focus leaves it.
  dialog=$(xdotool search --onlyvisible --name '^Yazdır$' | head -1)
  xdotool windowfocus "$dialog"
  dialog_click 100 86
  dialog_click 35 427
  dialog_click 205 427
  xdotool type --delay 80 "$range"
  dialog_click 514 370
  xdotool key ctrl+a
  xdotool type --delay 80 "$copies"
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
    if [ "$got" = "$want" ]; then
      pass "$file, pages $range, $copies copies: the sheets hold pages $want"
    else
      fail "$file, pages $range, $copies copies: the sheets hold pages '$got' (${pages:-no} sheets), not $want"
    fi
    pictured=$(pdfimages -list "$pdf" 2>/dev/null | awk 'NR > 2' | wc -l)
    [ "$pictured" -eq 0 ] && pass "$file: no page is printed as a picture" || fail "$file: $pictured pictures in the print"
  else
    fail "the print dialog wrote no file for $file"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}

cd "$WORK"
print_case four.pdf 2-3 2 "2,3,2,3,"
print_case locked.pdf 2-4 1 "2,3,4,"

desktop_finish "pdf print choice"
