#!/usr/bin/env bash
# A spreadsheet's round trip in the real webview: starts the real binary under Xvfb with a small CSV
# as its argument and a test script (the shell's VELMORA_SHELL_TEST_SCRIPT hook) that types a SUM
# into the grid and reads the engine's value back, then checks that the value is right and that the
# recalculation ran in the back end (the shell logs each command's own time).
#
#   calc_trip_test.sh VELMORA_BINARY
#
# Exit status 77 (skipped) when Xvfb or python3 is missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_CALC_TRIP_INNER 200 1380x900 python3
desktop_home calc-trip

python3 - "$WORK/numbers.csv" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    for r in range(300):
        f.write(",".join(str((r + c) % 10) for c in range(12)) + "\n")
PY

cat >"$WORK/script.js" <<'JS'
const sel = (id) => document.querySelector(`[data-testid="${id}"]`);
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const setValue = (el, text) => {
  const proto = el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, "value").set.call(el, text);
  el.dispatchEvent(new Event("input", { bubbles: true }));
};
const key = (el, name) => el.dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true }));
const goTo = async (a1) => {
  const box = sel("calc-name-box");
  box.focus();
  setValue(box, a1);
  key(box, "Enter");
  await sleep(300);
};
const deadline = Date.now() + 90000;
while (!sel("calc-canvas") && Date.now() < deadline) await sleep(200);
await goTo("M1");
sel("calc-input-sink").focus();
setValue(sel("calc-input-sink"), "=SUM(A1:A300)");
await sleep(300);
key(sel("calc-inline-editor"), "Enter");
await goTo("M1");
let pill = "";
while (Date.now() < deadline) {
  pill = sel("calc-formula-result-pill")?.textContent ?? "";
  if (pill.includes("1350")) break;
  await sleep(200);
}
return JSON.stringify({ pill });
JS

cd "$WORK"
G_MESSAGES_DEBUG=all VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" "$WORK/numbers.csv" >"$APP_LOG" 2>&1 &
pid=$!

deadline=$((SECONDS + 170))
until grep -q "test script" "$APP_LOG" 2>/dev/null || [ $SECONDS -ge $deadline ]; do sleep 0.5; done
if line=$(grep -m1 "test script" "$APP_LOG"); then
  echo "$line"
  case "$line" in
    *'"pill":"= 1350"'*) pass "the engine's sum shows in the grid" ;;
    *) fail "the sum did not show: $line" ;;
  esac
  if grep -q "recalculate_workbook_cmd answered: [0-9]* ms" "$APP_LOG"; then
    pass "the recalculation ran in the back end"
  else
    fail "no recalculation reached the back end"
  fi
else
  fail "no answer from the test script"
fi

if [ $failures -ne 0 ]; then
  echo "--- application output"; tail -50 "$APP_LOG"
  exit 1
fi
echo "calc trip test passed"
