#!/usr/bin/env bash
# The webview's own context menu in the real window: the real binary starts under Xvfb on its home
# screen with a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that names where a plain
# text and the template search field are. Real right clicks (xdotool) open the menu on each; the
# shell's test hook prints each menu's entries as shown. Neither may offer Back, Forward, Stop or
# Reload (the last would throw away unsaved work); on plain text no menu shows at all, in the field
# the editing entries stay. The field comes second: a menu left open would swallow the next click.
# The field's menu speaks the interface language, not the process's locale (C here): Turkish as the
# settings start; then a left click on the plain text has the script choose English in the settings
# dialog, and the next menu in the field is in English, its entries as able as before and doing what
# they say: typed text selected and copied through the menu reaches the clipboard (xclip). The web
# process's own texts (a required field's validation message) follow the switch at once as well.
#
#   context_menu_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or xclip when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CONTEXT_MENU_INNER 200 1380x900 xdotool xclip
desktop_home context-menu

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const note = (text) => window.webkit.messageHandlers.velmoraTestNote.postMessage(text);
const centre = (e) => {
  const r = e.getBoundingClientRect();
  return `${Math.round(r.left + r.width / 2)} ${Math.round(r.top + r.height / 2)}`;
};
// The web process's own texts: a required field's validation message.
const own = () => {
  const input = document.body.appendChild(document.createElement("input"));
  input.required = true;
  const seen = { validation: input.validationMessage };
  input.remove();
  return seen;
};
const field = await until(() => document.querySelector('[data-testid="home-tpl-search"]'));
const plain = [...document.querySelectorAll(".vm-statusbar span")].find((e) => e.textContent.trim() !== "" && e.children.length === 0);
const clicked = new Promise((ok) => plain.addEventListener("click", ok, { once: true }));
note(`plain ${centre(plain)}`);
note(`field ${centre(field)}`);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-menu-ready" });
await clicked;
const ownBefore = own();
document.querySelector('[data-testid="open-settings-btn"]').click();
const select = await until(() => document.querySelector('[data-testid="settings-language-select"]'));
// React hears a change only through the element's own value setter.
Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, "en");
select.dispatchEvent(new Event("change", { bubbles: true }));
await until(() => document.documentElement.lang === "en" || document.querySelector('[data-testid="settings-close-btn"]')?.textContent === "Close");
await sleep(500);
document.querySelector('[data-testid="settings-close-btn"]').click();
await sleep(300);
await until(() => own().validation !== ownBefore.validation, 10000);
note(`own texts ${JSON.stringify({ before: ownBefore, after: own() })}`);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-menu-english" });
await until(() => field.value === "menu words");
note("typed");
return "switched";
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" >"$APP_LOG" 2>&1 &
pid=$!

menus() { grep -c "test menu:" "$APP_LOG"; }
# Where the script noted PLACE: "x y" in the window.
place_of() { grep -m1 -o "test note: $1 .*" "$APP_LOG" | cut -d' ' -f4-; }
# A left click at the noted place.
click_at() {
  local x y
  read -r x y < <(place_of "$1")
  xdotool mousemove --window "$win" "$x" "$y" click 1
}
more_menus_than() { [ "$(menus)" -gt "$1" ]; }
# Right-clicks at the noted place, prints the menu the shell reports, or "(none)" when no menu
# came within a few seconds, and closes it with KEY (Escape unless told).
menu_at() {
  local x y count
  read -r x y < <(place_of "$1")
  count=$(menus)
  xdotool mousemove --window "$win" "$x" "$y" click 3
  if ! wait_for 6 more_menus_than "$count"; then
    echo "(none)"
    return
  fi
  sleep 0.3
  xdotool key "${2:-Escape}"
  sleep 0.3
  grep "test menu:" "$APP_LOG" | sed -n "$((count + 1))p"
}
# The labels of the last menu shown.
last_labels() { grep "test menu labels:" "$APP_LOG" | tail -1 | sed 's/.*test menu labels: //'; }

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
  labels=$(last_labels)
  echo "field labels: $labels"
  expect_parts "$labels" "the field's menu is in Turkish, the interface language" \
    "the field's menu is not in the interface language (Turkish)" '"Ke_s (off)"' '"Ko_pyala (off)"' '"_Yapıştır' '"Tümünü _Seç"'
  click_at plain
  english_window() { xdotool search --onlyvisible --name '^velmora-menu-english$'; }
  if wait_for 30 english_window; then
    sleep 0.5
    own=$(grep -m1 -o "test note: own texts .*" "$APP_LOG" | cut -d' ' -f5-)
    echo "the web process's own texts: $own"
    [[ $own == *'"before":{"validation":"'* && $own != *'"before":{"validation":"Fill out this field"'* ]] \
      && pass "a required field's message is in Turkish at the start" || fail "a required field's message at the start: $own"
    expect_parts "$own" "the web process's own texts follow the interface language to English without a restart" \
      "the web process's own texts kept the old language" '"after":{"validation":"Fill out this field"}'
    menu_at field >/dev/null
    labels=$(last_labels)
    echo "field labels in English: $labels"
    expect_parts "$labels" "the field's menu follows the interface language to English" \
      "the field's menu did not follow the interface language to English" '"Cu_t (off)"' '"_Copy (off)"' '"_Paste' '"Select _All"'
    # A click right after a menu closed may go astray on a busy machine: typed again until the
    # field holds the words.
    for _ in 1 2 3; do
      click_at field
      sleep 0.5
      xdotool key ctrl+a
      xdotool type --delay 30 "menu words"
      wait_for 5 grep -q "test note: typed" "$APP_LOG" && break
    done
    # The entries' own keys: A chooses Select All, C Copy.
    menu_at field a >/dev/null
    menu_at field c >/dev/null
    copied_words() { [[ $(xclip -o -selection clipboard 2>/dev/null) == "menu words" ]]; }
    wait_for 5 copied_words
    copied=$(xclip -o -selection clipboard 2>/dev/null)
    [[ $copied == "menu words" ]] && pass "Select All and Copy from the English menu copy the field's text" \
      || fail "Select All and Copy from the English menu left the clipboard at: $copied"
  else
    fail "choosing English in the settings did not finish: $(grep -m1 'test script' "$APP_LOG")"
  fi
else
  fail "the window did not get ready"
fi

desktop_finish "context menu"
