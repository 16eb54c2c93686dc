#!/usr/bin/env bash
# The slide show in the real window holds the real keyboard, and a question asked during the show is
# seen and answered first: LibreOffice makes a pptx of one slide; the real binary opens it under Xvfb
# with a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that opens the slide's words for
# editing. Real keys (xdotool) type into them, and the script starts the show while the words still
# have the focus. A real B must darken the show and leave the words alone. Then the window gets the
# close request a window manager sends: the unsaved-changes question must lie above the show (it is
# what a click at its middle reaches) and hold the focus, and real End, B, G and Escape under it must
# change nothing in the show. Cancel gives the keys back to the show.
#
#   slide_show_keys_test.sh VELMORA_BINARY CLOSE_WINDOW_PROGRAM
#
# Fails naming Xvfb, xdotool or soffice when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
# Carried into the X server's run of this script, which is given the binary alone.
export VELMORA_SHOW_CLOSER=${VELMORA_SHOW_CLOSER:-$(readlink -f "${2:-}")}
CLOSER=$VELMORA_SHOW_CLOSER
FIXTURE=$(readlink -f "$(dirname "$0")/fixtures/drag_deck.fodp")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_SHOW_KEYS_INNER 240 1380x900 xdotool soffice
desktop_home show-keys

cp "$FIXTURE" "$WORK/Show.fodp"
desktop_convert "$WORK/Show.fodp" pptx >/dev/null || { fail "LibreOffice made no pptx"; desktop_finish "slide show keys"; }

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (q) => document.querySelector(q);
const title = (t) => window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: t });
const screen = () => sel('[data-testid="presenter-screen"]')?.getAttribute("data-screen") ?? "none";
const focusIn = () => {
  const at = document.activeElement;
  return at?.closest('[role="dialog"]')?.getAttribute("data-testid") ?? at?.tagName ?? null;
};
const words = await until(() => [...document.querySelectorAll('[data-testid="slides-active-canvas"] [data-testid^="slide-el-"]')].find((e) => e.textContent.includes("Words")));
await sleep(500);
words.dispatchEvent(new MouseEvent("dblclick", { bubbles: true, cancelable: true }));
const editor = await until(() => sel('[data-testid="slide-text-editor"]'));
editor.focus();
editor.setSelectionRange(editor.value.length, editor.value.length);
await title("velmora-show-edit");
await until(() => editor.value.endsWith("xyz"), 60000);
const typed = editor.value;
// Started the way a shortcut would: the words keep the focus.
sel('[data-testid="slides-present-btn"]').click();
await until(() => sel('[data-testid="slides-presenter-overlay"]'));
await sleep(300);
await title("velmora-show-ready");
const darkened = (await until(() => screen() === "black", 20000)) !== null;
await sleep(300);
const show = { darkened, words: editor.value === typed };
let done = false;
window.addEventListener("keydown", (e) => void (done ||= e.key === "F9"), true);
await title("velmora-show-black");
const question = await until(() => sel('[data-testid="unsaved-changes-modal"]'), 60000);
await sleep(300);
let seen = false;
if (question) {
  const r = question.getBoundingClientRect();
  seen = question.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
}
await title("velmora-show-asked");
await until(() => done, 60000);
await sleep(500);
const under = {
  asked: !!question,
  seen,
  focus: focusIn(),
  screen: screen(),
  grid: !!sel('[data-testid="presenter-grid-overlay"]'),
  showing: !!sel('[data-testid="slides-presenter-overlay"]'),
};
sel('[data-testid="unsaved-cancel-btn"]')?.click();
await sleep(300);
return JSON.stringify({ show, under, after: { focus: focusIn() } });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" "$WORK/Show.pptx" >"$APP_LOG" 2>&1 &
pid=$!

titled() { xdotool search --onlyvisible --name "^$1\$"; }
if wait_for 150 titled velmora-show-edit; then
  win=$(titled velmora-show-edit | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool type --delay 80 "xyz"
  if wait_for 60 titled velmora-show-ready; then
    xdotool key b
    if wait_for 30 titled velmora-show-black; then
      "$CLOSER" "$win"
      wait_for 60 titled velmora-show-asked
      xdotool key --delay 150 End b g Escape F9
    fi
  fi
else
  fail "the deck did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

if line=$(script_answer 90); then
  echo "$line"
  expect_parts "$line" "B darkened the show and did not reach the words behind it" \
    "the show's key reached the words behind it, or did not darken the show" '"show":{"darkened":true,"words":true}'
  expect_parts "$line" "the close request's question lies above the show" "the question is hidden under the show" '"asked":true,"seen":true'
  expect_parts "$line" "the question holds the focus and the keys under it leave the show alone" \
    "keys under the question reached the show" '"focus":"unsaved-changes-modal","screen":"black","grid":false,"showing":true'
  expect_parts "$line" "Cancel gave the keys back to the show" "the focus did not come back to the show" '"after":{"focus":"slides-presenter-overlay"}'
else
  fail "no answer from the test script"
fi

desktop_finish "slide show keys"
