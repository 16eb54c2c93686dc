# Shared set-up of the desktop tests that start the real binary under Xvfb. Source it from a test
# script; BIN must be set.

# Runs this script again inside its own X server (and session bus when there is one), unless it
# already runs there. Fails naming a tool that is missing.
#   desktop_under_xvfb INNER_VARIABLE SECONDS SCREEN [TOOL...]
desktop_under_xvfb() {
  local inner=$1 seconds=$2 screen=$3 tool
  shift 3
  [ -z "${!inner:-}" ] || return 0
  for tool in xvfb-run xauth "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/setup installs it)"; exit 1; }
  done
  local bus=()
  command -v dbus-run-session >/dev/null && bus=(dbus-run-session --)
  export "$inner"=1
  exec timeout --kill-after=10 "$seconds" xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp" \
    "${bus[@]}" "$0" "$BIN"
}

# A fresh home in WORK for the application, APP_LOG, the pass/fail tally and a clean-up on exit that
# stops "$pid" and "$listener_pid" (when set) and removes WORK.
#   desktop_home NAME
desktop_home() {
  WORK=$(mktemp -d "/tmp/velmora-$1.XXXXXX")
  export HOME=$WORK/home XDG_DATA_HOME=$WORK/home/data XDG_CACHE_HOME=$WORK/home/cache
  export XDG_CONFIG_HOME=$WORK/home/config XDG_RUNTIME_DIR=$WORK/run
  export NO_AT_BRIDGE=1
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  APP_LOG=$WORK/app.log
  pid=""
  listener_pid=""
  failures=0
  trap desktop_cleanup EXIT
}

# A text document of one paragraph (python-docx) and a workbook holding a number in A1 (openpyxl);
# fails naming them when they are missing.
#   desktop_docx_and_xlsx DOCX PARAGRAPH XLSX NUMBER || desktop_finish NAME
desktop_docx_and_xlsx() {
  /usr/bin/python3 - "$@" <<'PY' && return 0
import sys
import docx
import openpyxl
d = docx.Document()
d.add_paragraph(sys.argv[2])
d.save(sys.argv[1])
wb = openpyxl.Workbook()
wb.active["A1"] = int(sys.argv[4])
wb.save(sys.argv[3])
PY
  fail "python-docx or openpyxl is not installed (scripts/setup installs them)"
  return 1
}

# The user's download folder, as the desktop's user-dirs file names it.
desktop_download_dir() {
  mkdir -p "$HOME/Downloads"
  echo 'XDG_DOWNLOAD_DIR="$HOME/Downloads"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
}

# LibreOffice (headless, with its own profile in WORK) turns SOURCE into FORMAT (an extension, or
# "extension:filter") beside the other files in WORK; prints the new file's path, or fails.
#   made=$(desktop_convert SOURCE FORMAT) || ...
desktop_convert() {
  local source=$1 format=$2 made
  made=$WORK/$(basename "${source%.*}").${format%%:*}
  timeout 120 soffice --headless "-env:UserInstallation=file://$WORK/lo" --convert-to "$format" \
    --outdir "$WORK" "$source" >/dev/null 2>&1
  [ -s "$made" ] || return 1
  echo "$made"
}

# The application's window by its title: "Velmora" alone, or the active document's name before it.
desktop_window() { xdotool search --onlyvisible --name '(^| — )Velmora$'; }

desktop_cleanup() {
  local p
  for p in "$pid" "$listener_pid"; do
    [ -n "$p" ] || continue
    kill "$p" 2>/dev/null
    for _ in $(seq 30); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$p" 2>/dev/null
  done
  # The web process may still be writing its caches for a moment after the shell has gone.
  rm -rf "$WORK" 2>/dev/null || { sleep 1; rm -rf "$WORK"; }
}

# The waits a test script (VELMORA_SHELL_TEST_SCRIPT) starts with: sleep(ms), and until(get, ms)
# answering get()'s first truthy value within ms (90 s unless told), or null.
desktop_script_waits() {
  cat <<'JS'
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const until = async (get, ms = 90000) => {
  const deadline = Date.now() + ms;
  for (let v = get(); Date.now() < deadline; v = get()) {
    if (v) return v;
    await sleep(100);
  }
  return null;
};
JS
}

# For a test script after desktop_script_waits: readCell(a1) selects the cell through the
# spreadsheet's name box and answers {input, pill}, its formula bar's text and result as drawn.
desktop_script_cell_reader() {
  cat <<'JS'
const readCell = async (a1) => {
  const by = (id) => document.querySelector(`[data-testid="${id}"]`);
  const box = by("calc-name-box");
  box.focus();
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(box, a1);
  box.dispatchEvent(new Event("input", { bubbles: true }));
  box.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
  // A busy machine draws the formula bar late: wait for the cell, then for two frames.
  await until(() => by("calc-name-box")?.value === a1, 20000);
  for (let i = 0; i < 2; i++) await new Promise((ok) => requestAnimationFrame(ok));
  await sleep(300);
  return { input: by("calc-formula-input")?.value ?? null, pill: by("calc-formula-result-pill")?.textContent ?? null };
};
JS
}

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Counts each line "ok WHAT" as passed and any other ("FAIL WHAT") as failed.
tally_checks() {
  local check
  while IFS= read -r check; do
    case "$check" in
      "ok "*) pass "${check#ok }" ;;
      *) fail "${check#FAIL }" ;;
    esac
  done <<<"$1"
}
pass() { echo "ok: $*"; }
# Passes when LINE holds every PART, in this order, as plain text (a part may hold [ * or quotes);
# otherwise fails naming FAIL and the line.
#   expect_parts LINE PASS FAIL PART...
expect_parts() {
  local line=$1 rest=$1 passed=$2 failed=$3 part
  shift 3
  for part in "$@"; do
    [[ $rest == *"$part"* ]] || { fail "$failed: $line"; return 0; }
    rest=${rest#*"$part"}
  done
  pass "$passed"
}
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
}

# The page's answer to the shell's test script (VELMORA_SHELL_TEST_SCRIPT): its log line, once it
# came within SECONDS; a failure when none came.
#   line=$(script_answer SECONDS)
script_answer() {
  wait_for "$1" grep -q "test script" "$APP_LOG" && grep -m1 "test script" "$APP_LOG"
}

# Ends a test: with a failure, the application's last output and exit status 1.
#   desktop_finish NAME
desktop_finish() {
  if [ $failures -ne 0 ]; then
    echo "--- application output"; tail -50 "$APP_LOG"
    exit 1
  fi
  echo "$1 test passed"
}

# A PDF of PAGES pages ("Sayfa n basılır" on each) that LibreOffice makes of python-docx's docx, as
# $WORK/in/NAME.pdf; a missing tool fails the test TITLE and ends it.
desktop_paged_pdf() {
  local pages=$1 name=$2 title=$3 made
  /usr/bin/python3 - "$WORK/$name.docx" "$pages" <<'PY' || { fail "python-docx is not installed (scripts/setup installs it)"; desktop_finish "$title"; }
import sys
import docx
d = docx.Document()
count = int(sys.argv[2])
for n in range(1, count + 1):
    d.add_paragraph(f"Sayfa {n} basılır")
    if n < count:
        d.add_page_break()
d.save(sys.argv[1])
PY
  made=$(desktop_convert "$WORK/$name.docx" pdf) || { fail "LibreOffice made no PDF"; desktop_finish "$title"; }
  mkdir -p "$WORK/in" && mv "$made" "$WORK/in/$name.pdf"
  [ "$(pdfinfo "$WORK/in/$name.pdf" | sed -n 's/^Pages: *//p')" = "$pages" ] || { fail "LibreOffice's PDF has not $pages pages"; desktop_finish "$title"; }
}

# Runs the binary on FILE with SCRIPT, clicking where its titles ask ("velmora-click N X Y [shift]"), until
# the script answers.
#   answer=$(run_clicking FILE SCRIPT)
run_clicking() {
  : >"$APP_LOG"
  VELMORA_SHELL_TEST_SCRIPT="$WORK/$2" "$BIN" "$1" >"$APP_LOG" 2>&1 &
  pid=$!
  local done=0 deadline=$((SECONDS + 150)) win n x y how
  while [ $SECONDS -lt $deadline ] && ! grep -q "test script" "$APP_LOG"; do
    win=$(xdotool search --onlyvisible --name '^velmora-click ' 2>/dev/null | head -1)
    if [ -n "$win" ]; then
      read -r _ n x y how <<<"$(xdotool getwindowname "$win")"
      if [ "$n" -gt "$done" ]; then
        xdotool windowfocus "$win" 2>/dev/null
        if [ "$how" = shift ]; then
          xdotool keydown shift mousemove --window "$win" "$x" "$y" click 1 keyup shift
        else
          xdotool mousemove --window "$win" "$x" "$y" click 1
        fi
        done=$n
      fi
    fi
    sleep 0.2
  done
  grep -m1 "test script" "$APP_LOG"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
}

# Prints the window titled "velmora-print-ready" to a file through the toolkit's dialog (Ctrl+P,
# the file printer, Return) into WORK; PRINTED names the PDF once it reads whole. Otherwise fails
# naming the step that did not come (WHAT: what did not get ready) and returns 1.
#   print_to_file WHAT && pdf=$PRINTED
print_to_file() {
  local win
  PRINTED=""
  if ! wait_for 150 xdotool search --onlyvisible --name '^velmora-print-ready$'; then
    fail "$1 did not get ready: $(grep -m1 'test script' "$APP_LOG")"
    return 1
  fi
  win=$(xdotool search --onlyvisible --name '^velmora-print-ready$' | head -1)
  xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool key ctrl+p
  # The toolkit's dialog speaks the interface language (Turkish as the settings start).
  if ! wait_for 60 xdotool search --onlyvisible --name '^Yazdır$'; then
    fail "Ctrl+P showed no print dialog"
    return 1
  fi
  sleep 1
  # The only printer here is the file; Down selects it, Return prints.
  xdotool key Down
  sleep 0.5
  xdotool key Return
  if ! wait_for 90 compgen -G "$WORK/*.pdf"; then
    fail "the print dialog wrote no file"
    return 1
  fi
  PRINTED=$(compgen -G "$WORK/*.pdf" | head -1)
  # The file is written in pieces: wait until it reads whole.
  wait_for 30 pdfinfo "$PRINTED"
  sleep 1
}
