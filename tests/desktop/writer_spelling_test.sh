#!/usr/bin/env bash
# Spelling in a text document in the real window: the real binary under Xvfb in an English session
# (LANG en_US.UTF-8, whose hunspell dictionary is installed) makes a new text document; real keys
# type "A line with a mistke" and Enter, then a correct line and Enter. The misspelt word must be
# drawn with the webview's red wavy underline, the correct line without one (red pixels counted
# in a screenshot over each line's box). The editor asks for spelling to be checked, but the
# webview had spell checking off: nothing was ever underlined.
#
#   writer_spelling_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, ImageMagick's import and convert or the en_US dictionary when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
[ -n "${VELMORA_WRITER_SPELLING_INNER:-}" ] || [ -f /usr/share/hunspell/en_US.dic ] ||
  { echo "FAIL: the en_US hunspell dictionary is not installed (hunspell-en-us)"; exit 1; }
desktop_under_xvfb VELMORA_WRITER_SPELLING_INNER 200 1380x900 xdotool import convert /usr/bin/python3
desktop_home writer-spelling
export LANG=en_US.UTF-8

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const sel = (q) => document.querySelector(q);
(await until(() => sel('[data-testid="home-new-writer"]'))).click();
const editor = await until(() => sel(".ProseMirror"));
editor.focus();
await sleep(1000);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-spelling-ready" });
// The keys typed both lines when a third, empty one follows them.
const lines = () => Array.from(editor.querySelectorAll("p"));
const typed = await until(() => {
  const all = lines();
  const wrong = all.findIndex((p) => p.textContent === "A line with a mistke");
  return wrong >= 0 && all[wrong + 1]?.textContent === "A line spelt right" && all.length > wrong + 2 ? [all[wrong], all[wrong + 1]] : null;
}, 60000);
if (!typed) return JSON.stringify({ text: editor.textContent });
await sleep(2000);
const box = (p) => {
  const r = p.getBoundingClientRect();
  return [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)];
};
return JSON.stringify({ wrong: box(typed[0]), right: box(typed[1]) });
JS

# Red pixels (the wavy underline's, and its softened edges) in the screenshot's box X Y W H.
red_pixels() {
  convert "$WORK/shot.png" -crop "$3x$4+$1+$2" -depth 8 rgb:- | /usr/bin/python3 -c '
import sys
b = sys.stdin.buffer.read()
print(sum(1 for i in range(0, len(b), 3) if b[i] > b[i + 1] + 40 and abs(b[i + 1] - b[i + 2]) < 20))'
}

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" >"$APP_LOG" 2>&1 &
pid=$!

if wait_for 150 xdotool search --onlyvisible --name '^velmora-spelling-ready$'; then
  win=$(xdotool search --onlyvisible --name '^velmora-spelling-ready$' | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool key ctrl+End Return
  xdotool type --delay 60 "A line with a mistke"
  xdotool key Return
  xdotool type --delay 60 "A line spelt right"
  xdotool key Return
  if line=$(script_answer 90) && [[ $line == *'"wrong":'* ]]; then
    import -window root "$WORK/shot.png"
    read -r wx wy ww wh rx ry rw rh <<<"$(sed 's/.*"wrong":\[\([0-9,]*\)\],"right":\[\([0-9,]*\)\].*/\1,\2/' <<<"$line" | tr ',' ' ')"
    # The underline lies at the foot of the line's box, or just below it.
    wrong=$(red_pixels "$wx" "$wy" "$ww" $((wh + 4)))
    right=$(red_pixels "$rx" "$ry" "$rw" $((rh + 4)))
    [ "${wrong:-0}" -ge 20 ] && pass "the misspelt word is underlined ($wrong red pixels)" ||
      fail "the misspelt word is not underlined (${wrong:-no} red pixels under \"A line with a mistke\")"
    [ "${right:-1}" -eq 0 ] && pass "the correct line has no underline" || fail "the correct line has ${right:-unread} red pixels"
  else
    fail "the lines were not typed: ${line:-no answer}"
  fi
else
  fail "the text document did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "writer spelling"
