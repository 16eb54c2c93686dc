#!/usr/bin/env bash
# Two files of one name from different folders open in tabs that tell them apart: starts the real
# binary under Xvfb with 2024/report.docx and 2025/report.docx (python-docx wrote both) and a test
# script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that reads what each tab shows: its name with
# its folder beside it, and its full path as the tooltip. Both showed "report.docx" alone.
#
#   tab_names_test.sh VELMORA_BINARY
#
# Fails naming Xvfb or /usr/bin/python3 (with python-docx) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_TAB_NAMES_INNER 180 1380x900 /usr/bin/python3
desktop_home tab-names

mkdir -p "$WORK/2024" "$WORK/2025"
if ! /usr/bin/python3 - "$WORK" <<'PY'
import sys
import docx
for year in ("2024", "2025"):
    d = docx.Document()
    d.add_paragraph(f"Report of {year}")
    d.save(f"{sys.argv[1]}/{year}/report.docx")
PY
then
  fail "python-docx is not installed (scripts/setup installs it)"; desktop_finish "tab names"
fi

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const tabs = () => [...document.querySelectorAll('[role="tab"][data-testid^="doc-tab-"]')];
await until(() => tabs().length === 2 && document.querySelector(".ProseMirror"));
await sleep(500);
return JSON.stringify(tabs().map((t) => ({ shown: t.innerText.replace(/\s+/g, " ").trim(), tooltip: t.title })));
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" 2024/report.docx 2025/report.docx >"$APP_LOG" 2>&1 &
pid=$!

if line=$(script_answer 150); then
  echo "$line"
  expect_parts "$line" "each tab shows its folder beside the name" "the tabs do not tell the files apart" \
    '"shown":"report.docx 2024"' '"shown":"report.docx 2025"'
  expect_parts "$line" "each tab's tooltip is its full path" "the tooltips are not the paths" \
    "\"tooltip\":\"$WORK/2024/report.docx\"" "\"tooltip\":\"$WORK/2025/report.docx\""
else
  fail "no answer from the test script"
fi

desktop_finish "tab names"
