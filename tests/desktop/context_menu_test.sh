#!/usr/bin/env bash
# The webview's own context menu in the real window: the real binary starts under Xvfb on its home
# screen with a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that names where a plain
# text and the template search field are. Real right clicks (xdotool) open the menu on each; the
# shell's test hook prints each menu's entries as shown. Neither may offer Back, Forward, Stop or
# Reload (the last would throw away unsaved work); on plain text no menu shows at all, in the field
# the editing entries stay. The field comes second: a menu left open would swallow the next click.
#
#   context_menu_test.sh VELMORA_BINARY
#
# Fails naming Xvfb or xdotool when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CONTEXT_MENU_INNER 200 1380x900 xdotool
desktop_home context-menu

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const note = (text) => window.webkit.messageHandlers.velmoraTestNote.postMessage(text);
const centre = (e) => {
  const r = e.getBoundingClientRect();
  return `${Math.round(r.left + r.width / 2)} ${Math.round(r.top + r.height / 2)}`;
};
const field = await until(() => document.querySelector('[data-testid="home-tpl-search"]'));
const plain = [...document.querySelectorAll(".vm-statusbar span")].find((e) => e.textContent.trim() !== "" && e.children.length === 0);
note(`plain ${centre(plain)}`);
note(`field ${centre(field)}`);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-menu-ready" });
return "placed";
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" >"$APP_LOG" 2>&1 &
pid=$!

menus() { grep -c "test menu:" "$APP_LOG"; }
more_menus_than() { [ "$(menus)" -gt "$1" ]; }
# Right-clicks at the noted place and prints the menu the shell reports, or "(none)" when no menu
# came within a few seconds.
menu_at() {
  local x y count
  read -r x y < <(grep -m1 -o "test note: $1 .*" "$APP_LOG" | cut -d' ' -f4-)
  count=$(menus)
  xdotool mousemove --window "$win" "$x" "$y" click 3
  if ! wait_for 6 more_menus_than "$count"; then
    echo "(none)"
    return
  fi
  sleep 0.3
  xdotool key Escape
  sleep 0.3
  grep "test menu:" "$APP_LOG" | sed -n "$((count + 1))p"
}

ready_window() { xdotool search --onlyvisible --name '^velmora-menu-ready$'; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  sleep 0.5
  for place in plain field; do
    line=$(menu_at "$place")
    echo "$place: $line"
    if [[ $line == *go-back* || $line == *go-forward* || $line == *stop* || $line == *reload* ]]; then
      fail "the menu on the $place offers browser navigation: $line"
    else
      pass "the menu on the $place offers no browser navigation"
    fi
    case $place in
      plain) [[ $line == "(none)" ]] && pass "no menu on plain text" || fail "a menu on plain text: $line" ;;
      field) expect_parts "$line" "the field's menu keeps its editing entries" "the field's menu" "copy" "paste" ;;
    esac
  done
else
  fail "the window did not get ready"
fi

desktop_finish "context menu"
