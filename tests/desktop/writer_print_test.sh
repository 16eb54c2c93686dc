#!/usr/bin/env bash
# Printing a text document from the real window: starts the real binary under Xvfb with a docx of
# 200 numbered paragraphs and a table of 600 rows (past the editor's long-table size), and a test
# script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that puts the caret in the first paragraph.
# Real keys then press Ctrl+P and print to a file through the toolkit's print dialog, which speaks
# the interface language (Turkish, as the settings start), not the process's locale. Every
# paragraph and row is in the printed PDF, not only the paragraph holding the caret (blocks out of
# view were left unpainted by the webview's printing). The file is offered under the document's name
# and the PDF titled with it (the toolkit's "output" name and the product's title stood there).
#
#   writer_print_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, pdftotext or python3-docx when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_WRITER_PRINT_INNER 220 1380x900 xdotool pdftotext
desktop_home writer-print

if ! /usr/bin/python3 - "$WORK/lines.docx" <<'PY'
import sys
import docx
d = docx.Document()
for i in range(200):
    d.add_paragraph(f"Satır {i} yazdırılır.")
t = d.add_table(rows=600, cols=2)
for r, row in enumerate(t.rows):
    row.cells[0].text = f"Hücre {r} basılır"
    row.cells[1].text = str(r * 3)
d.save(sys.argv[1])
PY
then
  fail "python3-docx is not installed (scripts/setup installs it)"; desktop_finish "writer print"
fi

cat >"$WORK/script.js" <<'JS'
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const until = async (get) => {
  const deadline = Date.now() + 90000;
  for (let v = get(); Date.now() < deadline; v = get()) {
    if (v) return v;
    await sleep(100);
  }
  return null;
};
const first = await until(() => [...document.querySelectorAll(".ProseMirror p")].find((p) => p.textContent.startsWith("Satır 0 ")));
if (!first) return "no paragraphs";
const range = document.createRange();
range.setStart(first.firstChild, 3);
range.collapse(true);
getSelection().removeAllRanges();
getSelection().addRange(range);
first.closest(".ProseMirror").focus();
await sleep(500);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-print-ready" });
return "ready";
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" lines.docx >"$APP_LOG" 2>&1 &
pid=$!

if print_to_file "the document"; then
  pdf=$PRINTED
  text=$(pdftotext "$pdf" - 2>/dev/null)
  paragraphs=$(grep -o "Satır [0-9]* yazdırılır" <<<"$text" | sort -u | wc -l)
  rows=$(grep -o "Hücre [0-9]* basılır" <<<"$text" | sort -u | wc -l)
  if [ "$paragraphs" -eq 200 ] && [ "$rows" -eq 600 ]; then
    pass "every paragraph and table row is printed"
  else
    fail "$paragraphs of 200 paragraphs and $rows of 600 table rows printed"
  fi
  # Offered under the document's name and titled with it, as other programs print to a file.
  if [ "$(basename "$pdf")" = lines.pdf ]; then pass "the file is named after the document"; else fail "the file is named $(basename "$pdf"), not lines.pdf"; fi
  title=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Title: *//p')
  if [[ $title == lines.docx* ]]; then pass "the PDF's title names the document"; else fail "the PDF's title is '$title'"; fi
fi

desktop_finish "writer print"
