#!/usr/bin/env bash
# Desktop smoke test: starts the real binary under Xvfb with a file argument and a throw-away
# home, checks that the window shows the front end (screenshot kept in the artifacts folder),
# that the start-up line reaches the log, and that a second launch hands its file to the
# running instance instead of opening a second window.
#
#   smoke_test.sh VELMORA_BINARY ARTIFACTS_DIR [--expect-log] [--frontend DIST_DIR]
#                 [--drag-source PROGRAM] [--close-window PROGRAM]
#
# --expect-log: the binary writes the log (the start-up line must be there).
# --frontend: the front end built into the binary came from DIST_DIR; when it is a real build
# (not the built-in page), the page must take the pending list and open the file through the
# command bridge, and the log must show the file opened.
# --drag-source: with a real front end, a file dragged from this helper window onto ours must
# be opened by the page too.
# --close-window: at the end the window gets a close request (as from the title bar's close
# button); with nothing unsaved the page lets it close and the application ends with status 0.
# Fails naming Xvfb or the X tool that is missing.
set -uo pipefail

BIN=$(readlink -f "$1")
ARTIFACTS=$2
shift 2
EXPECT_LOG=""
FRONTEND=""
DRAG_SOURCE=""
CLOSE_WINDOW=""
while [ $# -gt 0 ]; do
  case "$1" in
    --expect-log) EXPECT_LOG=1 ;;
    --frontend) FRONTEND=$2; shift ;;
    --drag-source) DRAG_SOURCE=$2; shift ;;
    --close-window) CLOSE_WINDOW=$2; shift ;;
  esac
  shift
done

if [ -z "${VELMORA_SMOKE_INNER:-}" ]; then
  for tool in xvfb-run xauth xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/setup installs it)"; exit 1; }
  done
  mkdir -p "$ARTIFACTS"
  # A session bus of its own, so the single-instance hand-over works on a bare machine.
  bus=()
  if command -v dbus-run-session >/dev/null; then
    bus=(dbus-run-session --)
    export VELMORA_SMOKE_BUS=1
  fi
  export VELMORA_SMOKE_INNER=1
  exec timeout --kill-after=10 420 xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
    "${bus[@]}" "$0" "$BIN" "$ARTIFACTS" ${EXPECT_LOG:+--expect-log} ${FRONTEND:+--frontend "$FRONTEND"} \
    ${DRAG_SOURCE:+--drag-source "$DRAG_SOURCE"} ${CLOSE_WINDOW:+--close-window "$CLOSE_WINDOW"}
fi

WORK=$(mktemp -d /tmp/velmora-smoke.XXXXXX)
export HOME=$WORK/home XDG_DATA_HOME=$WORK/home/data XDG_CACHE_HOME=$WORK/home/cache
export XDG_CONFIG_HOME=$WORK/home/config XDG_RUNTIME_DIR=$WORK/run
export G_MESSAGES_DEBUG=velmora NO_AT_BRIDGE=1
# In a sanitizer build the toolkit's own allocations kept until exit (fontconfig, JavaScriptCore)
# would count as leaks and turn the exit status non-zero; our code's leaks are the unit tests' job.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$WORK/docs"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'a,b\n1,2\n' >"$WORK/docs/report.csv"
printf 'x\ty\n' >"$WORK/docs/second file.tsv"
cp "$(dirname "$0")/../../libs/velmora-zipxml/tests/fixtures/packages/python-docx.docx" "$WORK/docs/letter.docx"
cp "$(dirname "$0")/../../libs/velmora-zipxml/tests/fixtures/packages/libreoffice.xlsx" "$WORK/docs/report.xlsx"
cp "$(dirname "$0")/../../libs/velmora-zipxml/tests/fixtures/packages/libreoffice.pptx" "$WORK/docs/deck.pptx"
PRIMARY_LOG=$WORK/primary.log
pid=""
drag_pid=""

cleanup() {
  [ -n "$drag_pid" ] && kill "$drag_pid" 2>/dev/null
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  fi
  cp "$PRIMARY_LOG" "$ARTIFACTS/desktop-smoke.log" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

failures=0
# fail, pass and wait_for SECONDS COMMAND... (polls every 0.2 s).
. "$(dirname "$0")/desktop_lib.sh"
# Top-level windows of the application (GTK's 1x1 helper windows off screen do not count).
window_ids() {
  local id
  for id in $(xdotool search --onlyvisible --classname '^velmora$' 2>/dev/null); do
    xdotool getwindowgeometry "$id" 2>/dev/null | grep -qE 'Geometry: [0-9]{3,}x[0-9]{3,}' && echo "$id"
  done
}
windows() { window_ids | wc -l; }
titled_window() { desktop_window; }
screen_has_content() {
  import -window root "$WORK/shot.png" 2>/dev/null || return 1
  local spread
  spread=$(convert "$WORK/shot.png" -crop 1380x880+0+0 -colorspace Gray -format '%[fx:standard_deviation]' info: 2>/dev/null)
  awk -v s="$spread" 'BEGIN { exit !(s > 0.02) }'
}

cd "$WORK/docs"
"$BIN" report.csv letter.docx report.xlsx deck.pptx --verbose >"$PRIMARY_LOG" 2>&1 &
pid=$!

# Deadlines are generous: on a loaded machine (ctest -j) the web process can take long to start.
if wait_for 90 titled_window; then pass "the window \"Velmora\" is shown"; else fail "no window titled Velmora"; fi
if wait_for 30 grep -q "set-up step done" "$PRIMARY_LOG"; then pass "set-up step ran"; else fail "set-up step did not run"; fi
REAL_FRONTEND=""
if [ -n "$FRONTEND" ] && [ -f "$FRONTEND/index.html" ] && ! grep -q "front end was not built" "$FRONTEND/index.html"; then
  REAL_FRONTEND=1
  wait_for 120 grep -q "call " "$PRIMARY_LOG"  # the page's script runs
fi
if wait_for 90 screen_has_content; then pass "the front end is drawn"; else fail "the window stays blank"; fi
cp "$WORK/shot.png" "$ARTIFACTS/desktop-smoke.png" 2>/dev/null && echo "screenshot: $ARTIFACTS/desktop-smoke.png"

LOG_FILE=$XDG_DATA_HOME/Dranvik/Velmora/logs/velmora.log
if [ -n "$EXPECT_LOG" ]; then
  if wait_for 10 grep -q '"Velmora desktop shell started"' "$LOG_FILE"; then
    pass "the log holds the start-up line"
  else
    fail "no start-up line in $LOG_FILE"
  fi
fi

# The real front end reaches the back end through the bridge: it takes the pending list and
# opens the command-line file.
if [ -n "$REAL_FRONTEND" ]; then
  if wait_for 60 grep -q "call take_pending_opens" "$PRIMARY_LOG"; then pass "the page took the pending list"; else fail "the page never called take_pending_opens"; fi
  if wait_for 60 grep -q "call open_document_cmd" "$PRIMARY_LOG"; then pass "the page opens report.csv"; else fail "the page never called open_document_cmd"; fi
  if [ -n "$EXPECT_LOG" ]; then
    if wait_for 60 grep -qF '"Opened report.csv (Csv)"' "$LOG_FILE"; then
      pass "the log shows report.csv opened"
    else
      fail "no \"Opened report.csv (Csv)\" line in $LOG_FILE"
      grep -F "open_document_cmd failed" "$PRIMARY_LOG"
    fi
    if wait_for 60 grep -qF '"Opened report.xlsx (Xlsx)"' "$LOG_FILE"; then
      pass "the log shows report.xlsx opened"
    else
      fail "no \"Opened report.xlsx (Xlsx)\" line in $LOG_FILE"
    fi
    if wait_for 60 grep -qF '"Opened deck.pptx (Pptx)"' "$LOG_FILE"; then
      pass "the log shows deck.pptx opened"
    else
      fail "no \"Opened deck.pptx (Pptx)\" line in $LOG_FILE"
    fi
  fi
  two_opens() { [ "$(grep -c "call open_document_cmd" "$PRIMARY_LOG")" -ge 2 ]; }
  if wait_for 60 two_opens; then pass "the page opens letter.docx"; else fail "the page never opened letter.docx"; fi
  if [ -n "$EXPECT_LOG" ]; then
    if wait_for 60 grep -qF '"Opened letter.docx (Docx)"' "$LOG_FILE"; then
      pass "the log shows letter.docx opened"
    else
      fail "no \"Opened letter.docx (Docx)\" line in $LOG_FILE"
      grep -F "open_document_cmd failed" "$PRIMARY_LOG"
    fi
  fi
fi

# A file dragged from another program onto the window reaches the page, which opens it.
if [ -n "$REAL_FRONTEND" ] && [ -n "$DRAG_SOURCE" ] && grep -q "call open_document_cmd" "$PRIMARY_LOG"; then
  printf 'dropped\n' >"$WORK/docs/dropped.txt"
  opens_before=$(grep -c "call open_document_cmd" "$PRIMARY_LOG")
  "$DRAG_SOURCE" "$WORK/docs/dropped.txt" >/dev/null 2>&1 &
  drag_pid=$!
  more_opens() { [ "$(grep -c "call open_document_cmd" "$PRIMARY_LOG")" -gt "$opens_before" ]; }
  drag_once() {
    xdotool mousemove 1480 160 mousedown 1
    local x
    for x in 1460 1440 1400 1300 1100 900 700 700 700; do xdotool mousemove "$x" 400; sleep 0.15; done
    xdotool mouseup 1
  }
  if wait_for 30 xdotool search --onlyvisible --name '^velmora-drag-source$'; then
    sleep 0.5
    # A loaded machine may drop the pointer gesture; try it up to three times.
    for _ in 1 2 3; do
      drag_once
      wait_for 20 more_opens && break
    done
    if more_opens; then pass "a dropped file is opened"; else fail "the dropped file was not opened"; fi
  else
    fail "the drag source window did not appear"
  fi
  kill "$drag_pid" 2>/dev/null
  drag_pid=""
fi

# A second launch hands its file to the running instance and ends at once. That needs a
# session bus (the package dbus provides dbus-run-session).
if [ -z "${VELMORA_SMOKE_BUS:-}" ] && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "note: no session bus (install dbus); not checking the hand-over to the running instance"
else
  (cd "$WORK" && timeout 60 "$BIN" "docs/second file.tsv" >"$WORK/second.log" 2>&1)
  status=$?
  if [ $status -eq 0 ]; then pass "the second launch ended"; else fail "the second launch ended with $status"; cat "$WORK/second.log"; fi
  expected="open request: [\"$WORK/docs/second file.tsv\"]"
  if wait_for 30 grep -qF "$expected" "$PRIMARY_LOG"; then
    pass "the running instance received the second file"
  else
    fail "the running instance did not receive the second file"
  fi
  if kill -0 "$pid" 2>/dev/null; then pass "the first instance still runs"; else fail "the first instance ended"; fi
  [ "$(windows)" -eq 1 ] && pass "still one window" || fail "expected one window, found $(windows)"
fi

# Closing: no tab holds changes, so the page does not veto and the application ends.
if [ -n "$CLOSE_WINDOW" ] && kill -0 "$pid" 2>/dev/null; then
  main_window=$(window_ids | head -1)
  "$CLOSE_WINDOW" "$main_window"
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  if wait_for 30 ended; then
    wait "$pid"
    status=$?
    pid=""
    [ $status -eq 0 ] && pass "closing the window ends the application" ||
      fail "the application ended with status $status after closing"
  else
    fail "the window did not close"
  fi
fi

if [ $failures -ne 0 ]; then
  echo "--- application output"; cat "$PRIMARY_LOG"
  exit 1
fi
echo "desktop smoke test passed"
