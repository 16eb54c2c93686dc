#!/usr/bin/env bash
# The type chosen in the real window's Save As dialog decides the file written: starts the real
# binary under Xvfb on a workbook openpyxl wrote (A1 11, A2 =A1*2), real Ctrl+Shift+S, and in the
# toolkit's save dialog a click on its type list and on the OpenDocument spreadsheet type, then
# on Save. The dialog must offer sums.ods, and sums.ods must be written beside the untouched
# sums.xlsx, a spreadsheet LibreOffice reads the numbers of. The name kept its .xlsx whatever type
# was chosen, so Save asked to replace sums.xlsx instead.
#
#   save_as_type_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, LibreOffice or /usr/bin/python3 (with openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_SAVE_AS_TYPE_INNER 240 1380x900 xdotool soffice /usr/bin/python3
desktop_home save-as-type

/usr/bin/python3 - "$WORK/sums.xlsx" <<'PY' || { fail "openpyxl is not installed (scripts/setup installs it)"; desktop_finish "save as type"; }
import sys
import openpyxl
wb = openpyxl.Workbook()
wb.active["A1"] = 11
wb.active["A2"] = "=A1*2"
wb.save(sys.argv[1])
PY

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
await until(() => document.querySelector('[data-testid="calc-canvas"]'));
await sleep(1000);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-save-as-ready" });
return "ready";
JS

# The save dialog: the visible window other than the application's.
save_dialog() { xdotool search --onlyvisible --name . | grep -vx "$win" | head -1; }
# Clicks at X Y of the save dialog (from its top left corner, as laid out at this screen size).
dialog_click() {
  eval "$(xdotool getwindowgeometry --shell "$(save_dialog)" | grep -E '^[XY]=')"
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
  sleep 0.7
}

cd "$WORK"
before=$(stat -c %Y.%s sums.xlsx)
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" sums.xlsx >"$APP_LOG" 2>&1 &
pid=$!

if wait_for 150 xdotool search --onlyvisible --name '^velmora-save-as-ready$'; then
  win=$(xdotool search --onlyvisible --name '^velmora-save-as-ready$' | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool key ctrl+shift+s
  if wait_for 30 save_dialog; then
    sleep 1.5
    # The type list, then the type below the workbook's own (.xlsx): the OpenDocument spreadsheet.
    dialog_click 950 753
    dialog_click 938 785
    offered=$(grep 'test dialog' "$APP_LOG" | tail -1)
    dialog_click 1045 802
    if wait_for 30 test -s sums.ods; then
      pass "Save wrote sums.ods"
      sleep 1
      mkdir -p lo && cp sums.ods lo/
      csv=$(desktop_convert "$WORK/lo/sums.ods" csv) && got=$(tr -d '\r' <"$csv" | paste -sd ';')
      [ "${got:-}" = "11;22" ] && pass "LibreOffice reads the numbers of sums.ods" || fail "LibreOffice reads sums.ods as '${got:-nothing}'"
    else
      fail "no sums.ods was written (the dialog offered: ${offered:-nothing}; windows: $(xdotool search --onlyvisible --name . | while read -r w; do xdotool getwindowname "$w"; done | tr '\n' '|'))"
    fi
    [ "$(stat -c %Y.%s sums.xlsx)" = "$before" ] && pass "sums.xlsx is untouched" || fail "sums.xlsx was written"
  else
    fail "Ctrl+Shift+S showed no save dialog"
  fi
else
  fail "the workbook did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "save as type"
