#!/usr/bin/env bash
# A workbook's cell menu in the real window, in the interface's first language: the real binary
# starts under Xvfb with a new workbook and a test script (the shell's VELMORA_SHELL_TEST_SCRIPT
# hook) that names where cell C3 is. A real right click (xdotool) opens the cell menu there. Its
# shortcuts read as this platform's keys (Ctrl, not the Mac's glyphs); an entry too long for the
# menu's width wraps with its lines starting at the left and grows to hold them, overlapping nothing;
# and the webview shows no menu of its own on top.
#
#   calc_menu_test.sh VELMORA_BINARY
#
# Fails naming Xvfb or xdotool when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CALC_MENU_INNER 220 1380x900 xdotool
desktop_home calc-menu

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (id) => document.querySelector(`[data-testid="${id}"]`);
const note = (text) => window.webkit.messageHandlers.velmoraTestNote.postMessage(text);
(await until(() => sel("home-new-calc"))).click();
await until(() => sel("calc-canvas"));
await sleep(800);
const canvas = sel("calc-canvas").getBoundingClientRect();
note(`cell ${Math.round(canvas.left + 48 + 2 * 116 + 58)} ${Math.round(canvas.top + 26 + 2 * 26 + 13)}`);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-menu-ready" });
const menu = await until(() => sel("calc-context-menu"), 60000);
await sleep(500);
const items = [...menu.querySelectorAll('[role="menuitem"]')];
const lineHeight = (e) => parseFloat(getComputedStyle(e).lineHeight) || parseFloat(getComputedStyle(e).fontSize) * 1.2;
// Entries whose label takes more than one line.
const wrapped = items.filter((e) => {
  const r = document.createRange();
  r.selectNodeContents(e);
  return r.getClientRects().length > 1 || r.getBoundingClientRect().height > lineHeight(e) * 1.5;
});
const overlapping = items.filter((e, i) => {
  const next = items[i + 1];
  return e.scrollHeight > e.clientHeight + 1 || (next && e.getBoundingClientRect().bottom > next.getBoundingClientRect().top + 1);
});
return JSON.stringify({
  language: document.documentElement.lang,
  glyphs: items.map((e) => e.textContent).filter((t) => /[⌘⌃⌥⇧]/u.test(t)),
  flashFill: sel("calc-ctx-flash-fill")?.textContent ?? null,
  wrapped: wrapped.length,
  centred: wrapped.filter((e) => !["left", "start"].includes(getComputedStyle(e).textAlign)).map((e) => e.textContent),
  overlapping: overlapping.map((e) => e.textContent),
});
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-menu-ready$'; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  read -r x y < <(grep -m1 -o "test note: cell .*" "$APP_LOG" | cut -d' ' -f4-)
  xdotool mousemove --window "$win" "$x" "$y" click 3
else
  fail "the workbook did not get ready"
fi

if line=$(script_answer 60); then
  echo "$line"
  expect_parts "$line" "no Mac key glyphs in the menu" "the menu's key names" '"glyphs":[]'
  expect_parts "$line" "Flash Fill names Ctrl+E" "Flash Fill's shortcut" '"flashFill":"' '(Ctrl+E)"'
  expect_parts "$line" "wrapped entries start at the left" "wrapped entries' alignment" '"centred":[]'
  expect_parts "$line" "no entry spills over the next" "the entries' heights" '"overlapping":[]'
  menu=$(grep "test menu:" "$APP_LOG" | tail -1)
  [[ -z $menu ]] && pass "the webview shows no menu of its own" || fail "the webview's menu: $menu"
else
  fail "no answer from the test script"
fi

desktop_finish "calc menu"
