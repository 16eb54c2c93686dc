#!/usr/bin/env bash
# The unsaved-changes question in the real window takes the real keyboard: starts the real binary
# under Xvfb with a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that types a word into a
# new text document beside a spreadsheet tab and names the window once the text has the keyboard.
# Real key presses (xdotool) then close the tab with Ctrl+W, type letters, press Ctrl+Z, Ctrl+Tab,
# Ctrl+PageDown, Escape and Tab under the question, and F9 to say they are done. The script reads
# back: the question is open with the focus in it, the text and the shown tab are unchanged, and
# Cancel gives the focus back to the text.
#
#   modal_keys_test.sh VELMORA_BINARY
#
# Fails naming Xvfb or xdotool when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_MODAL_KEYS_INNER 200 1380x900 xdotool
desktop_home modal-keys

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (q) => document.querySelector(q);
const text = () => sel(".ProseMirror")?.textContent ?? "";
const activeTab = () => sel('[role="tab"][aria-selected="true"]')?.getAttribute("data-testid") ?? null;
const focusIn = () => {
  const at = document.activeElement;
  return at?.closest('[role="dialog"]')?.getAttribute("data-testid") ?? (at?.closest(".ProseMirror") ? "editor" : (at?.tagName ?? null));
};
(await until(() => sel('[data-testid="home-new-calc"]'))).click();
await until(() => sel('[data-testid="calc-canvas"]'));
sel('[data-testid="nav-home-btn"]').click();
(await until(() => sel('[data-testid="home-new-writer"]'))).click();
const editor = await until(() => sel(".ProseMirror"));
editor.focus();
editor.dispatchEvent(new InputEvent("beforeinput", { inputType: "insertText", data: "kelime", bubbles: true, cancelable: true }));
await until(() => text().includes("kelime"));
const typed = text();
let done = false;
window.addEventListener("keydown", (e) => void (done ||= e.key === "F9"), true);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-modal-ready" });
const asked = (await until(() => sel('[data-testid="unsaved-changes-modal"]'), 60000)) !== null;
await until(() => done, 60000);
await sleep(500);
const under = { asked, open: !!sel('[data-testid="unsaved-changes-modal"]'), focus: focusIn(), same: text() === typed, tab: activeTab() };
sel('[data-testid="unsaved-cancel-btn"]')?.click();
await sleep(300);
return JSON.stringify({ under, after: { open: !!sel('[data-testid="unsaved-changes-modal"]'), focus: focusIn() }, text: text() });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-modal-ready$'; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool key ctrl+w
  sleep 1.5
  xdotool type --delay 80 "xyz"
  xdotool key --delay 150 ctrl+z ctrl+Tab ctrl+Next Escape Tab Tab Tab Tab F9
else
  fail "the text did not get ready"
fi

if line=$(script_answer 90); then
  echo "$line"
  expect_parts "$line" "Ctrl+W asked about the unsaved changes" "Ctrl+W did not ask" '"asked":true,"open":true'
  expect_parts "$line" "the keys under the question left the text and its tab alone" "keys under the question reached the window" '"same":true,"tab":"doc-tab-writer"'
  expect_parts "$line" "the focus stayed in the question" "the focus left the question" '"focus":"unsaved-changes-modal","same"'
  expect_parts "$line" "Cancel gave the focus back to the text" "the focus did not come back to the text" '"after":{"open":false,"focus":"editor"}'
else
  fail "no answer from the test script"
fi

desktop_finish "modal keys"
