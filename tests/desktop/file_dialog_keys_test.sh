#!/usr/bin/env bash
# Keys in the toolkit's Open dialog leave no toolkit warning: starts the real binary under Xvfb with
# a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that waits for two document tabs.
# Twice, real keys open the dialog as soon as the shell says it shows, press Ctrl+L, type the path
# of a file python-docx or openpyxl wrote and press Enter. Both files must open, and the run's
# output must hold no Gtk-CRITICAL (the rest of Ctrl+L went to the location field before it was
# realized).
#
#   file_dialog_keys_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or /usr/bin/python3 (with python-docx and openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_FILE_DIALOG_KEYS_INNER 200 1380x900 xdotool /usr/bin/python3
desktop_home file-dialog-keys

desktop_docx_and_xlsx "$WORK/notes.docx" "Minutes of the meeting" "$WORK/sums.xlsx" 11 || desktop_finish "file dialog keys"

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const titles = () => [...document.querySelectorAll('[role="tab"][data-testid^="doc-tab-"] .vm-tab-title')].map((t) => t.textContent);
await until(() => document.querySelector('[data-testid="home-new-writer"]'));
await sleep(500);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-dialog-ready" });
await until(() => titles().length === 2, 90000);
await sleep(1000);
return JSON.stringify({ opened: titles() });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" >"$APP_LOG" 2>&1 &
pid=$!

dialogs_shown() { [ "$(grep -c "test dialog:" "$APP_LOG")" -ge "$1" ]; }
ready_window() { xdotool search --onlyvisible --name '^velmora-dialog-ready$'; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  n=0
  for file in notes.docx sums.xlsx; do
    n=$((n + 1))
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
    sleep 0.5
    xdotool key ctrl+o
    if wait_for 20 dialogs_shown "$n"; then
      sleep 0.3
      xdotool key ctrl+l
      xdotool type --delay 30 "$WORK/$file"
      sleep 0.5
      xdotool key Return
    else
      fail "Ctrl+O showed no file dialog"
    fi
    sleep 2
  done
else
  fail "the window did not get ready"
fi

if line=$(script_answer 60); then
  echo "$line"
  expect_parts "$line" "both files chosen by keys opened" "the files chosen by keys did not open" '"notes.docx"' '"sums.xlsx"'
  if grep -q "CRITICAL" "$APP_LOG"; then
    fail "the toolkit complained: $(grep -m3 CRITICAL "$APP_LOG")"
  else
    pass "no toolkit warning from the dialog's keys"
  fi
else
  fail "no answer from the test script"
fi

desktop_finish "file dialog keys"
