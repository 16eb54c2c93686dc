#!/usr/bin/env bash
# Printing a workbook from the real window: the real binary opens an openpyxl workbook of 150 rows
# and 12 columns (far wider than a page) under Xvfb, real Ctrl+P prints to a file through the
# toolkit's print dialog, and the PDF must hold every row, over pages of their own, and the last
# column's cells on further pages. The print held only the rows in view, then clipped the columns
# past the page's edge.
#
#   calc_print_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, pdftotext or /usr/bin/python3 (with openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CALC_PRINT_INNER 220 1380x900 xdotool pdftotext /usr/bin/python3
desktop_home calc-print

/usr/bin/python3 - "$WORK/long.xlsx" <<'PY' || { fail "openpyxl is not installed (scripts/setup installs it)"; desktop_finish "calc print"; }
import sys
import openpyxl
wb = openpyxl.Workbook()
for r in range(1, 151):
    wb.active.append([f"Satır {r} basılır", r * 3] + [f"c{c}" for c in range(3, 12)] + [f"Son {r} sütun"])
wb.save(sys.argv[1])
PY

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
await until(() => document.querySelector('[data-testid="calc-formula-input"]')?.value === "Satır 1 basılır");
await sleep(800);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-print-ready" });
return "ready";
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" long.xlsx >"$APP_LOG" 2>&1 &
pid=$!

if print_to_file "the workbook"; then
  pdf=$PRINTED
  pages=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  rows=$(pdftotext "$pdf" - 2>/dev/null | grep -o "Satır [0-9]* basılır" | sort -u | wc -l)
  lasts=$(pdftotext "$pdf" - 2>/dev/null | grep -o "Son [0-9]* sütun" | sort -u | wc -l)
  if [ "$rows" -eq 150 ] && [ "${pages:-0}" -gt 1 ]; then
    pass "every row is printed, over $pages pages"
  else
    fail "$rows of 150 rows printed on ${pages:-no} pages"
  fi
  # Down, then across: the first page starts with the first column, the last column comes after.
  first_page=$(pdftotext -f 1 -l 1 "$pdf" - 2>/dev/null)
  if [ "$lasts" -eq 150 ] && grep -q "Satır 1 basılır" <<<"$first_page" && ! grep -q "Son 1 sütun" <<<"$first_page"; then
    pass "the columns past the page's width are printed on further pages"
  else
    fail "$lasts of 150 last-column cells printed; first page: $(head -c 300 <<<"$first_page" | tr '\n' ' ')"
  fi
fi

desktop_finish "calc print"
