#!/usr/bin/env bash
# Files that cannot be opened from the command line of the real window say why, in the interface
# language (Turkish, as the settings start): a file that is not there (it said "a folder, or reading
# is not permitted": the interface language had translated the system's description of the error,
# which the page reads the kind from), a folder with a document's name and an empty file. A file
# that did open stays open beside them.
#
#   open_failure_test.sh VELMORA_BINARY
#
# Fails naming Xvfb, xdotool or /usr/bin/python3 (with python-docx) when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_OPEN_FAILURE_INNER 180 1380x900 xdotool /usr/bin/python3
desktop_home open-failure

/usr/bin/python3 - "$WORK/kept.docx" <<'PY' || { fail "python-docx is not installed (scripts/setup installs it)"; desktop_finish "open failure"; }
import sys
import docx
d = docx.Document()
d.add_paragraph("Kalan belge")
d.save(sys.argv[1])
PY
mkdir "$WORK/klasor.docx"
: >"$WORK/bos.xlsx"

{ desktop_script_waits; cat <<'JS'; } >"$WORK/script.js"
const notices = () => [...document.querySelectorAll(".vm-toast .vm-toast-text")].map((e) => e.firstChild?.textContent ?? "");
await until(() => notices().length >= 3, 60000);
await sleep(500);
const tabs = [...document.querySelectorAll('[role="tab"][data-testid^="doc-tab-"] .vm-tab-title')].map((t) => t.textContent);
return JSON.stringify({ notices: notices().sort(), tabs });
JS

cd "$WORK"
LANG=C.UTF-8 LC_ALL= VELMORA_SHELL_TEST_SCRIPT="$WORK/script.js" "$BIN" kept.docx yok.docx klasor.docx bos.xlsx >"$APP_LOG" 2>&1 &
pid=$!

if line=$(script_answer 120); then
  echo "$line"
  while IFS='|' read -r what want; do
    if [[ $line == *"$want"* ]]; then
      pass "$what: \"$want\""
    else
      fail "$what: no notice \"$want\""
    fi
  done <<'CASES'
a file that is not there|yok.docx bulunamadı; taşınmış ya da silinmiş olabilir.
a folder with a document's name|klasor.docx okunamadı: bir klasör ya da okuma izni yok.
an empty file|bos.xlsx geçerli bir XLSX dosyası değil.
the file that opened stays open|"tabs":["kept.docx"]
CASES
else
  fail "no answer from the test script"
fi

desktop_finish "open failure"
