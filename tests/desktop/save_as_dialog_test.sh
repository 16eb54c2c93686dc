#!/usr/bin/env bash
# Save As from the real window offers the document's own type: starts the real binary under Xvfb
# with an ODF text and an ODF spreadsheet that LibreOffice made (from python-docx and openpyxl
# files) and a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that says when both tabs
# are there. Real keys press Ctrl+Shift+S on each tab; the toolkit's save dialog must show the
# type of the offered name (the shell's test hook prints the dialog's filter and name as shown),
# not the first of the kind's list, which hid the folder's files of the document's own type.
# Escape leaves each dialog without writing anything. Run once with the UI in English and once in
# Turkish: the dialog's title and type names follow the UI's language.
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

# The dialog speaks the UI's language: its title (read off the window) and its type names.
run_in_language() {
  local lang=$1 title=$2 ods_type=$3 odt_type=$4
  mkdir -p "$XDG_DATA_HOME/Dranvik/Velmora"
  cat >"$XDG_DATA_HOME/Dranvik/Velmora/settings.json" <<JSON
{"language": "$lang", "theme": "deep-sea-light", "formulaLocale": "en", "defaultPaperSize": "a4",
 "autosaveIntervalSec": 30, "ornivelUrl": "http://127.0.0.1:11439", "ornivelModel": "auto", "recentFiles": []}
JSON
  : >"$APP_LOG"
  cd "$WORK"
  VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" "$odt" "$ods" >"$APP_LOG" 2>&1 &
  pid=$!
  if wait_for 150 ready_window; then
    win=$(ready_window | head -1)
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
    sleep 0.5
    # The tab in front, then the other one.
    for want in "sums.ods|$ods_type" "notes.odt|$odt_type"; do
      name=${want%%|*}
      count=$(dialogs)
      xdotool key ctrl+shift+s
      if wait_for 20 more_dialogs_than "$count"; then
        line=$(grep "test dialog:" "$APP_LOG" | sed -n "$((count + 1))p")
        expect_parts "$line" "Save As on $name offers its own type ($lang)" "Save As on $name shows another type ($lang)" \
          "\"filter\":\"${want#*|}\"" "\"name\":\"$name\""
        titled() { xdotool search --onlyvisible --name "^$title\$" | grep -vx "$win" | grep -q .; }
        if wait_for 10 titled; then pass "the $lang save dialog is titled \"$title\""
        else fail "the $lang save dialog is not titled \"$title\": $(xdotool search --onlyvisible --name . | grep -vx "$win" | while read -r w; do xdotool getwindowname "$w"; done | tr '\n' '|')"
        fi
        sleep 1
        xdotool key Escape
        sleep 1
      else
        fail "Ctrl+Shift+S on $name showed no save dialog ($lang)"
      fi
      xdotool windowfocus "$win" 2>/dev/null
      xdotool key ctrl+Tab
      sleep 1
    done
    [ "$(find "$WORK" -maxdepth 1 -newer "$APP_LOG" -type f | wc -l)" -eq 0 ] && pass "leaving the dialogs wrote nothing ($lang)" \
      || fail "leaving the dialogs wrote files: $(find "$WORK" -maxdepth 1 -newer "$APP_LOG" -type f)"
  else
    fail "the documents did not get ready: $(grep -m1 'test script' "$APP_LOG")"
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

dialogs() { grep -c "test dialog:" "$APP_LOG"; }
more_dialogs_than() { [ "$(dialogs)" -gt "$1" ]; }
ready_window() { xdotool search --onlyvisible --name '^velmora-save-as-ready$'; }
run_in_language en "Save As" "OpenDocument Spreadsheet (.ods)" "OpenDocument Text (.odt)"
run_in_language tr "Farklı Kaydet" "OpenDocument Hesap Tablosu (.ods)" "OpenDocument Metni (.odt)"

desktop_finish "save as dialog"
