#!/usr/bin/env bash
# Printing a deck from the real window: LibreOffice makes a pptx of three slides; the real binary
# opens it under Xvfb, real Ctrl+P prints to a file through the toolkit's print dialog, and the
# PDF must hold every slide, one to a page, each with its words. The print held only the slide
# being edited, on the editor's backdrop.
#
#   slides_print_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, pdftotext or soffice when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
FIXTURE=$(readlink -f "$(dirname "$0")/fixtures/drag_deck.fodp")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_SLIDES_PRINT_INNER 220 1380x900 xdotool pdftotext soffice
desktop_home slides-print

# The fixture's one slide three times over, each with words of its own.
/usr/bin/python3 - "$FIXTURE" "$WORK/Three.fodp" <<'PY' || { fail "the deck could not be made"; desktop_finish "slides print"; }
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
page = re.search(r"<draw:page .*?</draw:page>", text, re.S).group(0)
pages = "".join(page.replace("Words that stay where they are", f"Slayt numara {n} basılır").replace('draw:name="Drag"', f'draw:name="S{n}"') for n in (1, 2, 3))
open(sys.argv[2], "w", encoding="utf-8").write(text.replace(page, pages))
PY
desktop_convert "$WORK/Three.fodp" pptx >/dev/null || { fail "LibreOffice made no pptx"; desktop_finish "slides print"; }

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
await until(() => document.querySelectorAll('[data-testid="slides-filmstrip"] [data-testid^="slides-thumb-"]').length >= 3);
await sleep(800);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-print-ready" });
return "ready";
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" Three.pptx >"$APP_LOG" 2>&1 &
pid=$!

if print_to_file "the deck"; then
  pdf=$PRINTED
  pages=$(pdfinfo "$pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  words=""
  for n in 1 2 3; do words+="$(pdftotext -f "$n" -l "$n" "$pdf" - 2>/dev/null | grep -o "Slayt numara [0-9] basılır" | head -1);"; done
  if [ "$pages" = 3 ] && [ "$words" = "Slayt numara 1 basılır;Slayt numara 2 basılır;Slayt numara 3 basılır;" ]; then
    pass "each slide is printed on a page of its own"
  else
    fail "the print has $pages pages holding: $words"
  fi
fi

desktop_finish "slides print"
