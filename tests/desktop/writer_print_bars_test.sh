#!/usr/bin/env bash
# Printing from the real window leaves the bars around the page off the paper: starts the real
# binary under Xvfb with a docx python-docx wrote (a paragraph and a table) and a test script (the
# shell's VELMORA_SHELL_TEST_SCRIPT hook) that names where a table cell is. A real click puts the
# caret in the cell (the table's bar comes up), Ctrl+F opens the find bar, and Ctrl+P prints to a
# file through the toolkit's print dialog: the PDF holds the document's words and cells, and none of
# the bars' labels (they were printed under the text).
#
#   writer_print_bars_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, pdftotext or /usr/bin/python3 (with python-docx) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_WRITER_PRINT_BARS_INNER 220 1380x900 xdotool pdftotext /usr/bin/python3
desktop_home writer-print-bars

if ! /usr/bin/python3 - "$WORK/bars.docx" <<'PY'
import sys
import docx
d = docx.Document()
d.add_paragraph("Printed lead words")
t = d.add_table(rows=2, cols=2)
for r in range(2):
    for c in range(2):
        t.cell(r, c).text = f"cell{r}{c}"
d.save(sys.argv[1])
PY
then
  fail "python-docx is not installed (scripts/setup installs it)"; desktop_finish "writer print bars"
fi

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (q) => document.querySelector(q);
const cell = await until(() => [...document.querySelectorAll(".ProseMirror td")].find((c) => c.textContent === "cell10"));
await sleep(800);
const box = cell.getBoundingClientRect();
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", {
  title: `velmora-print-bars ${Math.round(box.left + 12)} ${Math.round(box.top + box.height / 2)}`,
});
await until(() => sel('[data-testid="writer-table-toolbar"]') && sel('[data-testid="writer-find-bar"]'), 30000);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-print-bars-shown" });
return "bars shown";
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" bars.docx >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-print-bars '; }
shown_window() { xdotool search --onlyvisible --name '^velmora-print-bars-shown$'; }
print_dialog() { xdotool search --onlyvisible --name '^Yazdır$'; }
printed() { ls "$WORK"/*.pdf; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  read -r _ x y <<<"$(xdotool getwindowname "$win")"
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  xdotool mousemove --window "$win" "$x" "$y" click 1
  sleep 0.8
  xdotool key ctrl+f
  if wait_for 30 shown_window; then
    sleep 0.5
    xdotool key ctrl+p
    if wait_for 60 print_dialog; then
      sleep 1
      # The only printer here is the file; Down selects it, Return prints.
      xdotool key Down
      sleep 0.5
      xdotool key Return
      if wait_for 90 printed; then
        pdf=$(printed | head -1)
        wait_for 30 pdfinfo "$pdf"
        sleep 1
        text=$(pdftotext "$pdf" - 2>/dev/null)
        words=$(grep -c -e "Printed lead words" -e "cell10" <<<"$text")
        if [ "$words" -eq 2 ]; then pass "the document's words and cells are printed"
        else fail "the printed page lacks the document's words: $text"; fi
        # The table bar's label and the find bar's Replace All.
        if grep -q -e "Tablo araçları" -e "Tümünü Değiştir" <<<"$text"; then
          fail "the bars are printed with the page: $(grep -e "Tablo araçları" -e "Tümünü Değiştir" <<<"$text" | tr '\n' ' ')"
        else
          pass "no bar is printed with the page"
        fi
      else
        fail "the print dialog wrote no file"
      fi
    else
      fail "Ctrl+P showed no print dialog"
    fi
  else
    fail "the click in the cell and Ctrl+F did not bring up the table's and the find bars"
  fi
else
  fail "the document did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "writer print bars"
