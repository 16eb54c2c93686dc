#!/usr/bin/env bash
# A workbook with a very long file name (175 letters, 250 bytes, openpyxl's) opened from the command line of
# the real window, 1380 wide: the status bar's document button gives way with an ellipsis, and the
# bar's other half (the offline mark and the version) stays whole, beside it and inside the window;
# the tab's close button stays in the window; on the home page its row among the recent files keeps
# its date inside, and the page scrolls no way sideways. The name ran on under the version and past
# the edge, and out of its recent row over the date.
#
#   long_name_test.sh VELMORA_BINARY
#
# Fails naming Xvfb or /usr/bin/python3 (with openpyxl) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_LONG_NAME_INNER 180 1380x900 /usr/bin/python3
desktop_home long-name

name="$(printf 'bütçe%.0s' $(seq 1 35)).xlsx"
/usr/bin/python3 - "$WORK/$name" <<'PY' || { fail "openpyxl is not installed (scripts/setup installs it)"; desktop_finish "long name"; }
import sys
import openpyxl
wb = openpyxl.Workbook()
wb.active["A1"] = 42
wb.save(sys.argv[1])
PY

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const by = (id) => document.querySelector(`[data-testid="${id}"]`);
await until(() => by("statusbar-doc-props-btn") && document.querySelector('[role="tab"][data-testid^="doc-tab-"]'));
await sleep(1000);
const doc = by("statusbar-doc-props-btn").getBoundingClientRect();
const version = by("statusbar-version-btn");
const other = version.parentElement.getBoundingClientRect();
const inner = version.parentElement.firstElementChild.getBoundingClientRect();
const close = document.querySelector('[role="tab"][data-testid^="doc-tab-"] .vm-tab-close');
const closeRect = close?.getBoundingClientRect();
const width = document.documentElement.clientWidth;
const checks = [
  [doc.right <= other.left + 0.5, `the document button ends at ${Math.round(doc.right)}, the other half starts at ${Math.round(other.left)}`],
  [other.right <= width + 0.5, `the other half ends at ${Math.round(other.right)} in a window ${width} wide`],
  [inner.width > 20 && version.getBoundingClientRect().width >= version.scrollWidth - 0.5, "the offline mark and the version show whole"],
  [closeRect !== undefined && closeRect.right <= width + 0.5 && closeRect.width > 0, `the tab's close button ends at ${Math.round(closeRect?.right ?? -1)}`],
];
// The home page's recent files: the row of the long name keeps its date inside it, and the page
// gets no sideways scroll.
by("nav-home-btn").click();
const row = await until(() => [...document.querySelectorAll('[data-testid="home-recent-file"]')].find((r) => r.textContent.includes("bütçebütçe")), 20000);
await sleep(500);
if (row) {
  const box = row.getBoundingClientRect();
  const date = row.lastElementChild.getBoundingClientRect();
    const wide = [...document.querySelectorAll("*")].filter((e) => e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX === "auto").length;
  // How far the name and the folder reach as drawn: past their boxes where they are not clipped.
  const reach = Math.max(...[...row.firstElementChild.querySelectorAll("*")].map((e) => {
    const r = e.getBoundingClientRect();
    return getComputedStyle(e).overflowX === "visible" ? r.left + e.scrollWidth : r.right;
  }));
  checks.push([reach <= date.left && date.right <= box.right + 0.5, `the recent row's name reaches ${Math.round(reach)}, its date spans ${Math.round(date.left)}-${Math.round(date.right)} in a row ending at ${Math.round(box.right)}`]);
  checks.push([wide === 0, `${wide} boxes of the page scroll sideways`]);
} else {
  checks.push([false, "the long name is not among the recent files"]);
}
return checks.map(([ok, what]) => `${ok ? "ok" : "FAIL"} ${what}`).join("\n");
JS

cd "$WORK"
VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" "$name" >"$APP_LOG" 2>&1 &
pid=$!

if wait_for 120 grep -q "test script" "$APP_LOG"; then
  sleep 0.5
  # The answer runs over several lines after its label.
  tally_checks "$(sed -n '/test script: /,$p' "$APP_LOG" | sed 's/^.*test script: //' | grep -E '^(ok|FAIL) ')"
else
  fail "no answer from the test script"
fi

desktop_finish "long name"
