#!/usr/bin/env bash
# Files named on the command line relative to the folder the launch ran in: the real binary starts
# under Xvfb in its work folder with "notes.docx" (python-docx) and "./sums.xlsx" (openpyxl) and a
# test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that names the window once both tabs are
# there. A second launch from another folder hands the same text document over by its full path, as
# a file manager does: the page must bring its tab forward, not open the file a second time. The
# recent files the settings keep must name both files by their full paths, each once.
#
#   launch_paths_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or /usr/bin/python3 (with python-docx and openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_LAUNCH_PATHS_INNER 200 1380x900 xdotool /usr/bin/python3
desktop_home launch-paths
command -v dbus-run-session >/dev/null || { fail "dbus-run-session is not installed (a second launch needs the session bus)"; desktop_finish "launch paths"; }

desktop_docx_and_xlsx "$WORK/notes.docx" "Minutes of the meeting" "$WORK/sums.xlsx" 11 || desktop_finish "launch paths"

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const titles = () => [...document.querySelectorAll('[role="tab"] .vm-tab-title')].map((t) => t.textContent);
const active = () => document.querySelector('[role="tab"][aria-selected="true"] .vm-tab-title')?.textContent ?? "";
await until(() => titles().length === 2 && active() === "sums.xlsx");
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-paths-ready" });
// The hand-over of the second launch.
await until(() => active() === "notes.docx", 60000);
return JSON.stringify({ active: active(), titles: titles() });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" notes.docx ./sums.xlsx >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-paths-ready$'; }
if wait_for 120 ready_window; then
  (cd / && timeout 60 "$BIN" "$WORK/notes.docx" >>"$WORK/second.log" 2>&1) || fail "the second launch did not end by itself: $(tail -3 "$WORK/second.log")"
  if line=$(script_answer 70); then
    expect_parts "$line" "the file opened again by its full path brings its tab forward" \
      "the file was opened a second time" '"active":"notes.docx"' '"titles":["notes.docx","sums.xlsx"]}'
  else
    fail "no answer from the test script"
  fi
  tally_checks "$(/usr/bin/python3 - "$XDG_DATA_HOME/Dranvik/Velmora/settings.json" "$WORK" <<'PY'
import json, sys
work = sys.argv[2]
try:
    recent = [r["path"] for r in json.load(open(sys.argv[1]))["recentFiles"]]
except (OSError, ValueError, KeyError) as e:
    recent = [f"unreadable settings: {e}"]
want = sorted([f"{work}/notes.docx", f"{work}/sums.xlsx"])
print(("ok" if sorted(recent) == want else "FAIL") + f" the recent files name each file once by its full path: {recent}")
PY
)"
else
  fail "the files did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "launch paths"
