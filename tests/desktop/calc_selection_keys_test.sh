#!/usr/bin/env bash
# The keys that move the active cell grow the selection with Shift in the real window, as
# LibreOffice's do: starts the real binary under Xvfb with a workbook of A1:C3 (openpyxl) and a test
# script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that notes the name box after each real key
# (xdotool). End did nothing, Shift+Home and Shift+Page Down moved instead of growing the selection,
# and Shift+Space typed a space into the cell.
#
#   calc_selection_keys_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or /usr/bin/python3 (with openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CALC_SELECTION_KEYS_INNER 200 1380x900 xdotool /usr/bin/python3
desktop_home calc-selection-keys

if ! /usr/bin/python3 - "$WORK/three.xlsx" <<'PY'
import sys
import openpyxl
wb = openpyxl.Workbook()
for row in (["Ay", "Gelir", "Gider"], ["Ocak", 10, 4], ["Şubat", 12, 5]):
    wb.active.append(row)
wb.save(sys.argv[1])
PY
then
  fail "openpyxl is not installed (scripts/setup installs it)"; desktop_finish "calc selection keys"
fi

# The keys, one at a time, each with the selection the name box must show after it.
KEYS=(Down Right End shift+Home shift+Down ctrl+Home shift+Next ctrl+shift+End shift+space)
WANT=(A2 B2 C2 A2:C2 A2:C3 A1 A1:A16 A1:C3 A1:P3)

{ desktop_script_waits; cat <<JS; } >"$WORK/script.js"
const sel = (id) => document.querySelector(\`[data-testid="\${id}"]\`);
await until(() => sel("calc-canvas") && sel("calc-name-box")?.value === "A1");
await sleep(1000);
const seen = [];
window.addEventListener("keydown", (e) => {
  if (["Control", "Shift"].includes(e.key)) return;
  requestAnimationFrame(() => requestAnimationFrame(() => seen.push(sel("calc-name-box").value)));
}, true);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-keys-ready" });
await until(() => seen.length >= ${#KEYS[@]}, 60000);
await sleep(500);
return JSON.stringify({ seen, typing: sel("calc-formula-input")?.value ?? null });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" three.xlsx >"$APP_LOG" 2>&1 &
pid=$!

ready_window() { xdotool search --onlyvisible --name '^velmora-keys-ready$'; }
if wait_for 150 ready_window; then
  win=$(ready_window | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool key --delay 400 "${KEYS[@]}"
  if line=$(script_answer 60); then
    echo "$line"
    want=$(printf '"%s",' "${WANT[@]}")
    expect_parts "$line" "each key leaves the selection LibreOffice's would: ${WANT[*]}" \
      "the keys left another selection (wanted ${WANT[*]})" "\"seen\":[${want%,}]"
    expect_parts "$line" "Shift+Space typed nothing into the cell" "Shift+Space typed into the cell" '"typing":"Ay"'
  else
    fail "no answer from the test script"
  fi
else
  fail "the workbook did not get ready: $(grep -m1 'test script' "$APP_LOG")"
fi

desktop_finish "calc selection keys"
