#!/usr/bin/env bash
# The slide show fills the screen in the real window and leaves it as it was: LibreOffice makes a
# pptx of one slide; the real binary opens it under Xvfb with a test script (the shell's
# VELMORA_SHELL_TEST_SCRIPT hook) that starts the show with the ribbon's button. The window's size as
# other programs see it (xdotool) must be the screen's while the show runs, and the window's own
# size again after a real Escape ends it. The show stayed inside the window, ribbon and title bar
# around it.
#
#   slide_show_screen_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, openbox (the window manager that grants full screen) or soffice when
# missing.
set -uo pipefail

BIN=$(readlink -f "$1")
FIXTURE=$(readlink -f "$(dirname "$0")/fixtures/drag_deck.fodp")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_SHOW_SCREEN_INNER 200 1380x900 xdotool soffice openbox
desktop_home show-screen
# Full screen is the window manager's to grant.
openbox --sm-disable --config-file /dev/null >"$WORK/wm.log" 2>&1 &
listener_pid=$!

cp "$FIXTURE" "$WORK/Show.fodp"
desktop_convert "$WORK/Show.fodp" pptx >/dev/null || { fail "LibreOffice made no pptx"; desktop_finish "slide show screen"; }

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (q) => document.querySelector(q);
const title = (t) => window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: t });
await until(() => sel('[data-testid="slides-active-canvas"] [data-testid^="slide-el-"]'));
await sleep(500);
// A real Shift, once the test has read the window's size, starts the show.
let go = false;
window.addEventListener("keydown", (e) => void (go ||= e.key === "Shift"), true);
await title("velmora-show-before");
const page = () => `${window.innerWidth}x${window.innerHeight}`;
const before = page();
await until(() => go, 60000);
sel('[data-testid="slides-present-btn"]').click();
await until(() => sel('[data-testid="slides-presenter-overlay"]'));
const during = await until(() => page() !== before && page(), 10000);
await title("velmora-show-running");
await until(() => !sel('[data-testid="slides-presenter-overlay"]'), 60000);
const after = await until(() => page() === before && page(), 10000);
await title("velmora-show-ended");
return JSON.stringify({ before, during, after });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" Show.pptx >"$APP_LOG" 2>&1 &
pid=$!

titled() { xdotool search --onlyvisible --name "^$1\$"; }
size_of() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: //p'; }
size_is() { [ "$(size_of "$1")" = "$2" ]; }
if wait_for 150 titled velmora-show-before; then
  win=$(titled velmora-show-before | head -1)
  before=$(size_of "$win")
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool key shift
  if wait_for 30 titled velmora-show-running && wait_for 10 size_is "$win" 1380x900; then
    pass "the show fills the screen (the window was $before)"
  else
    fail "the show left the window at $(size_of "$win") on a 1380x900 screen (it was $before)"
  fi
  xdotool key Escape
  if wait_for 30 titled velmora-show-ended && wait_for 10 size_is "$win" "$before"; then
    pass "Escape ends the show and gives the window its size back"
  else
    fail "after Escape the window is $(size_of "$win"), not $before ($(xdotool getwindowname "$win"))"
  fi
else
  fail "the deck did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi
if line=$(script_answer 30); then
  echo "$line"
else
  fail "no answer from the test script"
fi

desktop_finish "slide show screen"
