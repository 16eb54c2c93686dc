#!/usr/bin/env bash
# Save As from the real window offers the document's own type: starts the real binary under Xvfb
# with an ODF text and an ODF spreadsheet that LibreOffice made (from python-docx and openpyxl
# files) and a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that says when both tabs
# are there. Real keys press Ctrl+Shift+S on each tab; the toolkit's save dialog must show the
# type of the offered name (the shell's test hook prints the dialog's filter and name as shown),
# not the first of the kind's list, which hid the folder's files of the document's own type.
# Escape leaves each dialog without writing anything.
#
#   save_as_dialog_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, LibreOffice or /usr/bin/python3 (with python-docx and openpyxl)
# when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_SAVE_AS_INNER 240 1380x900 xdotool soffice /usr/bin/python3
desktop_home save-as

desktop_docx_and_xlsx "$WORK/notes.docx" "Minutes of the meeting" "$WORK/sums.xlsx" 11 || desktop_finish "save as dialog"
odt=$(desktop_convert "$WORK/notes.docx" odt) && ods=$(desktop_convert "$WORK/sums.xlsx" ods) || {
  fail "LibreOffice made no ODF files"; desktop_finish "save as dialog"
}

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const active = () => document.querySelector('[role="tab"][aria-selected="true"] .vm-tab-title')?.textContent ?? "";
await until(() => document.querySelectorAll('[role="tab"]').length === 2 && active() === "sums.ods" && document.querySelector('[data-testid="calc-canvas"]'));
await sleep(1000);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-save-as-ready" });
return "ready";
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" "$odt" "$ods" >"$APP_LOG" 2>&1 &
pid=$!

dialogs() { grep -c "test dialog:" "$APP_LOG"; }
more_dialogs_than() { [ "$(dialogs)" -gt "$1" ]; }
ready_window() { xdotool search --onlyvisible --name '^velmora-save-as-ready$'; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  # The tab in front, then the other one.
  for want in "sums.ods|OpenDocument Spreadsheet (.ods)" "notes.odt|OpenDocument Text (.odt)"; do
    name=${want%%|*}
    count=$(dialogs)
    xdotool key ctrl+shift+s
    if wait_for 20 more_dialogs_than "$count"; then
      line=$(grep "test dialog:" "$APP_LOG" | sed -n "$((count + 1))p")
      expect_parts "$line" "Save As on $name offers its own type" "Save As on $name shows another type" \
        "\"filter\":\"${want#*|}\"" "\"name\":\"$name\""
      sleep 1
      xdotool key Escape
      sleep 1
    else
      fail "Ctrl+Shift+S on $name showed no save dialog"
    fi
    xdotool windowfocus "$win" 2>/dev/null
    xdotool key ctrl+Tab
    sleep 1
  done
  [ "$(find "$WORK" -maxdepth 1 -newer "$APP_LOG" -type f | wc -l)" -eq 0 ] && pass "leaving the dialogs wrote nothing" \
    || fail "leaving the dialogs wrote files: $(find "$WORK" -maxdepth 1 -newer "$APP_LOG" -type f)"
else
  fail "the documents did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "save as dialog"
