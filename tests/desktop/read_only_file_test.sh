#!/usr/bin/env bash
# A file its owner made read-only is not written over by Save: the real window, run by an ordinary
# user (nobody) under Xvfb, opens a python-docx letter whose mode is 0444 in a folder that user may
# write; real keys type into it and press Ctrl+S. The save must go to the toolkit's Save As dialog,
# with a notice naming the file read-only, and the file must stay as it was. It was replaced by the
# typed text without a word (the folder allows a new file in its place).
#
#   read_only_file_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool, runuser or /usr/bin/python3 (with python-docx) when missing, and when
# not run as root (it must run the window as another user).
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_READ_ONLY_FILE_INNER 200 1380x900 xdotool runuser /usr/bin/python3
desktop_home read-only-file
[ "$(id -u)" -eq 0 ] || { fail "the test must run as root, to run the window as the user nobody"; desktop_finish "read-only file"; }

# The user's own home and folder, and the X server's cookie for them.
chmod 711 "$WORK"
USER_HOME=$WORK/user
mkdir -p "$USER_HOME/run" "$WORK/docs"
cp "$XAUTHORITY" "$USER_HOME/xauth"
/usr/bin/python3 - "$WORK/docs/kilitli.docx" <<'PY' || { fail "python-docx is not installed (scripts/setup installs it)"; desktop_finish "read-only file"; }
import sys
import docx
d = docx.Document()
d.add_paragraph("Kilitli belge")
d.save(sys.argv[1])
PY
chmod 444 "$WORK/docs/kilitli.docx"
chown -R nobody "$USER_HOME" "$WORK/docs"
chmod 700 "$USER_HOME/run"
before=$(sha256sum <"$WORK/docs/kilitli.docx")

{ desktop_script_waits; cat <<'JS'; } >"$USER_HOME/script.js"
await until(() => document.querySelector('[data-testid="doc-tab-writer"]') && document.querySelector(".ProseMirror"));
await sleep(1000);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-read-only-ready" });
const notice = await until(() => [...document.querySelectorAll(".vm-toast .vm-toast-text")].map((e) => e.firstChild?.textContent ?? "").find((t) => t.includes("kilitli.docx") && t.includes("salt okunur")), 60000);
return JSON.stringify({ notice: notice ?? null });
JS
chown nobody "$USER_HOME/script.js"
APP_LOG=$USER_HOME/app.log
: >"$APP_LOG"
chown nobody "$APP_LOG"

cd "$WORK/docs"
runuser -u nobody -- env HOME="$USER_HOME" XDG_RUNTIME_DIR="$USER_HOME/run" XDG_CONFIG_HOME="$USER_HOME/config" \
  XDG_DATA_HOME="$USER_HOME/data" XDG_CACHE_HOME="$USER_HOME/cache" XAUTHORITY="$USER_HOME/xauth" \
  VELMORA_SHELL_TEST_SCRIPT="$USER_HOME/script.js" dbus-run-session -- "$BIN" kilitli.docx >>"$APP_LOG" 2>&1 &
pid=$!

if wait_for 150 xdotool search --onlyvisible --name '^velmora-read-only-ready$'; then
  win=$(xdotool search --onlyvisible --name '^velmora-read-only-ready$' | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  eval "$(xdotool getwindowgeometry --shell "$win" | grep -E '^[XY]=')"
  # The letter's line on its page, as laid out at this size.
  xdotool mousemove $((X + 640)) $((Y + 340)) click 1
  sleep 0.3
  xdotool key End
  xdotool type --delay 40 " değişti"
  sleep 0.5
  xdotool key ctrl+s
  if wait_for 20 grep -q "test dialog:" "$APP_LOG"; then
    pass "Ctrl+S showed the Save As dialog"
    expect_parts "$(grep -m1 'test dialog:' "$APP_LOG")" "it offers the file's name" "it offers another name" '"name":"kilitli.docx"'
    xdotool key Escape
  else
    fail "Ctrl+S showed no Save As dialog"
  fi
  if line=$(script_answer 60); then
    echo "$line"
    expect_parts "$line" "a notice says the file is read-only" "no notice says the file is read-only" "kilitli.docx salt okunur"
  else
    fail "no notice about kilitli.docx"
  fi
  sleep 1
  [ "$(sha256sum <"$WORK/docs/kilitli.docx")" = "$before" ] && pass "the read-only file is as it was" ||
    fail "the read-only file was written over"
else
  fail "the window did not get ready: $(tail -3 "$APP_LOG")"
fi

desktop_finish "read-only file"
