#!/usr/bin/env bash
# The slide show fills the screen in the real window and leaves it as it was, however it ends:
# LibreOffice makes a pptx of one slide; the real binary opens it under Xvfb with a test script (the
# shell's VELMORA_SHELL_TEST_SCRIPT hook) that starts the show with the ribbon's button, once per
# way out. The window's size as other programs see it (xdotool) must be the screen's while the show
# runs, and the window's own size again after it ends: by a real Escape, or by stepping past the
# last slide with a real Right, Space, Page Down or click, which first shows the black end screen
# (still full screen) and leaves the show on the next step. Stepping past the end stayed on the last
# slide, full screen, with no way on but Escape.
#
#   slide_show_screen_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, openbox (the window manager that grants full screen) or soffice when
# missing.
set -uo pipefail

BIN=$(readlink -f "$1")
FIXTURE=$(readlink -f "$(dirname "$0")/fixtures/drag_deck.fodp")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_SHOW_SCREEN_INNER 290 1380x900 xdotool soffice openbox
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
const page = () => `${window.innerWidth}x${window.innerHeight}`;
const before = page();
const rounds = [];
// Each round's end is the next one's start: a title the script would change at once is missed.
await title("velmora-show-before-0");
for (let round = 0; round < 5; round++) {
  await until(() => go, 60000);
  sel('[data-testid="slides-present-btn"]').click();
  await until(() => sel('[data-testid="slides-presenter-overlay"]'));
  const during = await until(() => page() !== before && page(), 10000);
  await title(`velmora-show-running-${round}`);
  const end = await until(() => sel('[data-testid="presenter-end-screen"]') || !sel('[data-testid="slides-presenter-overlay"]'), 60000);
  const endScreen = end instanceof Element ? end.textContent : null;
  if (endScreen !== null) await title(`velmora-show-end-${round}`);
  await until(() => !sel('[data-testid="slides-presenter-overlay"]'), 60000);
  const after = await until(() => page() === before && page(), 10000);
  rounds.push({ during, endScreen, after });
  go = false;
  await title(`velmora-show-ended-${round}`);
}
return JSON.stringify({ before, rounds });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" Show.pptx >"$APP_LOG" 2>&1 &
pid=$!

titled() { xdotool search --onlyvisible --name "^$1\$"; }
size_of() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: //p'; }
size_is() { [ "$(size_of "$1")" = "$2" ]; }
# Each way out, in the script's order of rounds: Escape alone, or a step past the end taken twice.
ways=(Escape Right space Next click)
step() { if [ "$1" = click ]; then xdotool mousemove 690 450 click 1; else xdotool key "$1"; fi; }
if wait_for 150 titled velmora-show-before-0; then
  win=$(titled velmora-show-before-0 | head -1)
  before=$(size_of "$win")
  for round in "${!ways[@]}"; do
    way=${ways[$round]}
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
    sleep 0.5
    xdotool key shift
    if wait_for 30 titled "velmora-show-running-$round" && wait_for 10 size_is "$win" 1380x900; then
      pass "the show fills the screen (the window was $before) before $way"
    else
      fail "the show left the window at $(size_of "$win") on a 1380x900 screen (it was $before) before $way"
    fi
    sleep 0.3
    step "$way"
    if [ "$way" != Escape ]; then
      if wait_for 20 titled "velmora-show-end-$round" && size_is "$win" 1380x900; then
        pass "$way past the last slide shows the end screen, still full screen"
      else
        fail "$way past the last slide showed no end screen ($(xdotool getwindowname "$win"), $(size_of "$win"))"
      fi
      sleep 0.3
      step "$way"
    fi
    if wait_for 30 titled "velmora-show-ended-$round" && wait_for 10 size_is "$win" "$before"; then
      pass "$way ends the show and gives the window its size back"
    else
      fail "after $way the window is $(size_of "$win"), not $before ($(xdotool getwindowname "$win"))"
      break
    fi
  done
else
  fail "the deck did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi
if line=$(script_answer 30); then
  echo "$line"
  expect_parts "$line" "the end screen says the show is over" "the end screen did not say the show is over" \
    '"endScreen":null' '"endScreen":"' 'Slayt gösterisinin sonu'
else
  fail "no answer from the test script"
fi

desktop_finish "slide show screen"
