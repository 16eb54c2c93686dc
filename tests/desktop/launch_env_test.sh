#!/usr/bin/env bash
# Programs the window starts for the user get the session's own language, not the one the window
# took from its settings: a session with LANGUAGE=de and no LC_MESSAGES, a window set to Turkish,
# and stand-in programs (desktop entries of this home) for web links and for folders that write the
# environment they were given. The real binary starts under Xvfb with a test script (the shell's
# VELMORA_SHELL_TEST_SCRIPT hook) that reveals a file in its folder (with no file manager on the bus,
# the folder goes to its default program) and shows a web link opening a new window, which a real
# click (xdotool) follows. Each stand-in must see LANGUAGE=de and no LC_MESSAGES.
#
#   launch_env_test.sh VELMORA_BINARY
#
# Fails naming Xvfb or xdotool when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_LAUNCH_ENV_INNER 180 1380x900 xdotool
desktop_home launch-env

export LANGUAGE=de
unset LC_ALL LC_MESSAGES
# A C session: the window sets LC_MESSAGES for its own texts, which the programs must not get.
export LANG=C

# name: the stand-in program for a kind of URI (a mime type its desktop entry claims).
stand_ins=(
  "link:x-scheme-handler/https"
  "folder:inode/directory"
)
mkdir -p "$XDG_DATA_HOME/applications"
echo "[Default Applications]" >"$XDG_CONFIG_HOME/mimeapps.list"
for entry in "${stand_ins[@]}"; do
  name=${entry%%:*} mime=${entry#*:}
  cat >"$WORK/$name.sh" <<SH
#!/bin/sh
env >"$WORK/$name.env.part" && mv "$WORK/$name.env.part" "$WORK/$name.env"
SH
  chmod +x "$WORK/$name.sh"
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s %%u\nMimeType=%s;\n' \
    "$name" "$WORK/$name.sh" "$mime" >"$XDG_DATA_HOME/applications/velmora-test-$name.desktop"
  echo "$mime=velmora-test-$name.desktop" >>"$XDG_CONFIG_HOME/mimeapps.list"
done
touch "$WORK/report.txt"

{ desktop_script_waits; cat <<JS; } >"$WORK/script.js"
await until(() => document.querySelector('[data-testid="open-settings-btn"]'));
await window.__VELMORA_SHELL__.invoke("shell:opener.reveal_item_in_dir", { path: "$WORK/report.txt" });
// A web link a user clicks (a new window would be refused to a script).
const link = document.body.appendChild(document.createElement("a"));
link.href = "https://example.invalid/velmora";
link.target = "_blank";
link.textContent = "a web link";
link.style.cssText = "position:fixed;left:300px;top:300px;z-index:99999;font-size:30px;background:#fff";
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-launch-ready" });
return "started";
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-launch-ready$'; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  xdotool mousemove --window "$win" 330 315 click 1
fi
for entry in "${stand_ins[@]}"; do
  name=${entry%%:*}
  if wait_for 30 test -s "$WORK/$name.env"; then
    language=$(grep '^LANGUAGE=' "$WORK/$name.env")
    messages=$(grep '^LC_MESSAGES=' "$WORK/$name.env")
    [[ $language == "LANGUAGE=de" && -z $messages ]] && pass "the $name program gets the session's language" \
      || fail "the $name program got '$language' '$messages' instead of the session's LANGUAGE=de"
  else
    fail "the $name program was not started: $(grep -m1 'test script' "$APP_LOG")"
  fi
done
# The window's own processes do take its language: the stand-ins' is not simply inherited.
web=$(pgrep -P "$pid" -f WebKitWebProcess | head -1)
if [ -n "$web" ] && tr '\0' '\n' <"/proc/$web/environ" | grep -qx 'LANGUAGE=tr'; then
  pass "the window's web process speaks the window's language"
else
  fail "the window's web process does not have LANGUAGE=tr: $(tr '\0' '\n' <"/proc/$web/environ" 2>/dev/null | grep '^LANGUAGE=')"
fi

desktop_finish "launch environment"
