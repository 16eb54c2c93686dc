#!/usr/bin/env bash
# The window's title names the document in front: starts the real binary under Xvfb with a text
# document and a workbook (python-docx and openpyxl made them) and reads the window's title as
# other programs see it (xdotool) while real keys turn to the other tab, save it under a new name
# through the toolkit's Save As dialog and close the tabs. The title read "Velmora" whatever was
# open. python-docx reads the file saved under the new name.
#
#   window_title_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or /usr/bin/python3 (with python-docx and openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_WINDOW_TITLE_INNER 240 1380x900 xdotool /usr/bin/python3
desktop_home window-title

desktop_docx_and_xlsx "$WORK/notes.docx" "Minutes of the meeting" "$WORK/sums.xlsx" 11 || desktop_finish "window title"

cd "$WORK"
"$BIN" notes.docx sums.xlsx >"$APP_LOG" 2>&1 &
pid=$!

titled() { xdotool search --onlyvisible --name "^$1\$"; }
# Waits for the title after STEP; fails naming what the title is instead.
expect_title() {
  local step=$1 want=$2
  if wait_for 30 titled "$want"; then
    pass "$step: the title is \"$want\""
  else
    fail "$step: the title is \"$(xdotool getwindowname "$win" 2>/dev/null)\", not \"$want\""
  fi
}
focus() { xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"; sleep 0.5; }

if wait_for 150 titled "sums.xlsx — Velmora"; then
  win=$(titled "sums.xlsx — Velmora" | head -1)
  pass "opened: the title is \"sums.xlsx — Velmora\""
  # The workbook's grid needs a moment before it takes keys.
  sleep 3
  focus
  xdotool key ctrl+Tab
  expect_title "Ctrl+Tab" "notes.docx — Velmora"
  focus
  xdotool key ctrl+shift+s
  sleep 2
  # The offered name is selected: a typed path replaces it.
  xdotool key ctrl+a
  xdotool type --delay 30 "$WORK/Rapor.docx"
  sleep 0.5
  xdotool key Return
  expect_title "Save As Rapor.docx" "Rapor.docx — Velmora"
  tally_checks "$(/usr/bin/python3 - "$WORK/Rapor.docx" <<'PY'
import sys
import docx
try:
    text = " ".join(p.text for p in docx.Document(sys.argv[1]).paragraphs)
except Exception as error:
    text = f"unreadable: {error}"
print(("ok" if "Minutes of the meeting" in text else "FAIL") + f" python-docx reads the saved file: {text!r}")
PY
)"
  focus
  xdotool key ctrl+w
  expect_title "closing Rapor.docx" "sums.xlsx — Velmora"
  focus
  xdotool key ctrl+w
  expect_title "closing the last document" "Velmora"
else
  fail "no window titled \"sums.xlsx — Velmora\": $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | paste -sd'|')"
fi

desktop_finish "window title"
