#!/usr/bin/env bash
# Shaded table cells read on every theme: starts the real binary under Xvfb with the settings' theme
# deep-sea-dark and a docx python-docx wrote whose table has cells shaded light, dark and not at
# all, and a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that reports, on that theme
# and then on each other one, whether each cell's text reads (4.5:1) on what lies under it as the
# webview draws them. Light fills took the dark page's light ink and all but vanished; a dark fill's
# text stayed dark on the light themes.
#
#   writer_dark_fill_test.sh VELMORA_BINARY
#
# Fails naming Xvfb or /usr/bin/python3 (with python-docx) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_WRITER_DARK_FILL_INNER 200 1380x900
desktop_home writer-dark-fill

if ! /usr/bin/python3 - "$WORK/fills.docx" <<'PY'
import sys
import docx
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls
d = docx.Document()
d.add_paragraph("Lead words")
t = d.add_table(rows=2, cols=2)
for r, c, text, fill in [(0, 0, "light head", "D9E2F3"), (0, 1, "dark head", "1F3864"),
                         (1, 0, "plain", ""), (1, 1, "amber", "FEF3C7")]:
    cell = t.cell(r, c)
    cell.text = text
    if fill:
        cell._tc.get_or_add_tcPr().append(parse_xml(f'<w:shd {nsdecls("w")} w:val="clear" w:color="auto" w:fill="{fill}"/>'))
d.save(sys.argv[1])
PY
then
  fail "python-docx is not installed (scripts/setup installs it)"; desktop_finish "writer dark fill"
fi
mkdir -p "$XDG_DATA_HOME/Dranvik/Velmora"
cat >"$XDG_DATA_HOME/Dranvik/Velmora/settings.json" <<'JSON'
{"language": "en", "theme": "deep-sea-dark", "formulaLocale": "en", "defaultPaperSize": "a4",
 "autosaveIntervalSec": 30, "ornivelUrl": "http://127.0.0.1:11439", "ornivelModel": "auto", "recentFiles": []}
JSON

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const cells = () => [...document.querySelectorAll(".vm-paper .ProseMirror :is(td, th)")];
await until(() => document.documentElement.dataset.theme === "deep-sea-dark" && cells().length === 4);
await sleep(300);
const rgb = (c) => (c.match(/[\d.]+/g) ?? []).slice(0, 4).map(Number);
// The colour under an element: its own fill, else the nearest ancestor's that is not see-through.
const under = (el) => {
  for (let e = el; e; e = e.parentElement) {
    const c = rgb(getComputedStyle(e).backgroundColor);
    if (c.length === 3 || (c.length === 4 && c[3] === 1)) return c.slice(0, 3);
  }
  return [255, 255, 255];
};
const lum = ([r, g, b]) => {
  const f = (v) => ((v /= 255) <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4);
  return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
};
const ratio = (a, b) => {
  const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
};
const text = (el) => [...el.querySelectorAll("p")].find((p) => p.textContent.trim()) ?? el;
const seen = [];
// The settings' theme first, then the others as the page switches them (its root's attribute).
for (const theme of ["deep-sea-dark", "deep-sea-light", "warm-paper", "high-contrast"]) {
  document.documentElement.dataset.theme = theme;
  await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
  for (const c of cells()) {
    const t = text(c);
    seen.push(`${theme}/${c.textContent.trim()}:${ratio(rgb(getComputedStyle(t).color).slice(0, 3), under(t)) >= 4.5 ? "reads" : "faint"}`);
  }
}
return JSON.stringify(seen);
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" "$WORK/fills.docx" >"$APP_LOG" 2>&1 &
pid=$!

if line=$(script_answer 170); then
  echo "$line"
  for theme in deep-sea-dark deep-sea-light warm-paper high-contrast; do
    for cell in "light head" "dark head" "plain" "amber"; do
      expect_parts "$line" "$theme: the text of the cell \"$cell\" reads on what lies under it" \
        "$theme: the text of the cell \"$cell\" does not read" "\"$theme/$cell:reads\""
    done
  done
else
  fail "no answer from the test script"
fi

desktop_finish "writer dark fill"
