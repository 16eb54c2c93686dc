#!/usr/bin/env bash
# Work survives a crash of the window: the real binary under Xvfb opens a workbook and a text
# document, real keys change both, and once the recovery delay has passed the process is killed
# (SIGKILL, as a crash is). A second start lists both snapshots on the home hub; restoring them
# gives back the typed cell and paragraph in dirty tabs named after their files, the list empties,
# and a plain save of the restored workbook writes to its file.
#
#   recovery_test.sh VELMORA_BINARY
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_RECOVERY_INNER 300 1380x900 xdotool
desktop_home recovery
desktop_docx_and_xlsx "$WORK/letter.docx" "First paragraph" "$WORK/book.xlsx" 5 || desktop_finish "recovery"

{ desktop_script_waits; cat <<'JS'; } >"$WORK/first.js"
const sel = (id) => document.querySelector(`[data-testid="${id}"]`);
const tabs = () => [...document.querySelectorAll('[role="tab"] .vm-tab-title')].map((t) => t.textContent);
await until(() => tabs().length >= 2, 60000);
const pick = async (name) => {
  [...document.querySelectorAll('[role="tab"]')].find((t) => t.textContent.includes(name))?.click();
  await sleep(800);
};
await pick("book.xlsx");
await until(() => sel("calc-canvas"));
await sleep(500);
sel("calc-input-sink").focus();
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-calc-ready" });
await until(() => sel("calc-name-box")?.value === "A3", 60000);
await pick("letter.docx");
const pm = await until(() => document.querySelector('.ProseMirror[contenteditable="true"]'));
pm.focus();
const end = document.createRange();
end.selectNodeContents(pm);
end.collapse(false);
getSelection().removeAllRanges();
getSelection().addRange(end);
await window.__VELMORA_SHELL__.invoke("shell:window.set_title", { title: "velmora-text-ready" });
await until(() => pm.textContent.includes("Second"), 60000);
await sleep(300);
const dirty = [...document.querySelectorAll('[role="tab"]')].filter((t) => t.querySelector(".vm-tab-dirty")).map((t) => t.querySelector(".vm-tab-title").textContent);
return JSON.stringify({ dirty });
JS

{ desktop_script_waits; desktop_script_cell_reader; cat <<'JS'; } >"$WORK/second.js"
const sel = (id) => document.querySelector(`[data-testid="${id}"]`);
const all = (id) => [...document.querySelectorAll(`[data-testid="${id}"]`)];
await until(() => all("home-recovery-entry").length >= 2, 30000);
if (all("home-recovery-entry").length < 2) return JSON.stringify({ listed: all("home-recovery-entry").map((e) => e.textContent), body: document.body.innerText.slice(0, 600), list: await window.__VELMORA_SHELL__.invoke("list_recovery_cmd", {}).catch((e) => String(e)) });
const listed = all("home-recovery-entry").map((e) => e.textContent);
const restoreOf = (name) => all("home-recovery-entry").find((e) => e.textContent.includes(name))?.querySelector('[data-testid="home-recovery-restore"]');
restoreOf("letter")?.click();
const pm = await until(() => document.querySelector('.ProseMirror[contenteditable="true"]'), 20000);
await sleep(800);
const text = pm?.textContent ?? null;
// Back to the home hub for the workbook's entry.
sel("nav-home-btn")?.click();
await until(() => restoreOf("book"), 10000);
restoreOf("book")?.click();
await until(() => sel("calc-canvas") && sel("calc-name-box"), 20000);
await sleep(800);
const cells = { A1: await readCell("A1"), A2: await readCell("A2") };
const tabs = [...document.querySelectorAll('[role="tab"]')].filter((t) => t.querySelector(".vm-tab-title")).map((t) => ({ name: t.querySelector(".vm-tab-title").textContent, dirty: !!t.querySelector(".vm-tab-dirty") }));
await sleep(300);
// A plain save of the restored workbook writes to its file.
sel("titlebar-save-btn")?.click();
const saved = await until(() => [...document.querySelectorAll('[role="tab"]')].some((t) => t.textContent.includes("book.xlsx") && !t.querySelector(".vm-tab-dirty")), 20000);
sel("nav-home-btn")?.click();
await sleep(500);
const left = all("home-recovery-entry").length;
return JSON.stringify({ listed, text, cells, tabs, left, saved: !!saved });
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/first.js" "$BIN" "$WORK/book.xlsx" "$WORK/letter.docx" >"$APP_LOG" 2>&1 &
pid=$!
keys() { xdotool key --delay 120 "$@"; sleep 0.3; }
calc_window() { xdotool search --onlyvisible --name '^velmora-calc-ready$'; }
text_window() { xdotool search --onlyvisible --name '^velmora-text-ready$'; }
if wait_for 150 calc_window; then
  win=$(calc_window | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  keys Down
  xdotool type --delay 80 "42"; keys Return
  if wait_for 60 text_window; then
    sleep 0.5
    keys Return
    xdotool type --delay 60 "Second paragraph"
  else
    fail "the text document did not take the keyboard"
  fi
else
  fail "the workbook did not take the keyboard"
fi
if line=$(script_answer 60); then
  echo "$line"
  expect_parts "$line" "both edited tabs are dirty" "the edited tabs are not both dirty" '"dirty":[' 'book.xlsx' ']'
else
  fail "no answer from the first start"
fi
# Past the recovery delay after the last key, then a crash.
sleep 4
snapshots=$(ls "$XDG_DATA_HOME"/*/*/recovery/*.json 2>/dev/null | wc -l)
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
echo "snapshots on disk: $snapshots"
[ "$snapshots" -ge 2 ] && pass "both snapshots were on disk before the crash" || fail "snapshots on disk before the crash: $snapshots"

mv "$APP_LOG" "$WORK/first.log"
VELMORA_SHELL_TEST_SCRIPT="$WORK/second.js" "$BIN" >"$APP_LOG" 2>&1 &
pid=$!
if line=$(script_answer 120); then
  echo "$line"
  expect_parts "$line" "the home hub lists both snapshots" "the home hub does not list both snapshots" '"listed":[' 'XLSX' ']'
  expect_parts "$line" "the restored text holds the typed paragraph" "the typed paragraph was not restored" '"text":"First paragraphSecond paragraph"'
  expect_parts "$line" "the restored workbook holds the typed cell" "the typed cell was not restored" '"A1":{"input":"5"' '"A2":{"input":"42"'
  expect_parts "$line" "restored tabs are dirty and named after their files" "restored tabs" '{"name":"letter.docx","dirty":true}' '{"name":"book.xlsx","dirty":true}'
  expect_parts "$line" "the list is empty after restoring" "entries left after restoring" '"left":0'
  expect_parts "$line" "the restored workbook saved" "the restored workbook did not save" '"saved":true'
  got=$(/usr/bin/python3 -c 'import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; print(ws["A1"].value, ws["A2"].value)' "$WORK/book.xlsx" 2>&1)
  [ "$got" = "5 42" ] && pass "the saved file holds the restored cell" || fail "the saved file holds: $got"
else
  fail "no answer from the second start"
fi

desktop_finish "recovery"
