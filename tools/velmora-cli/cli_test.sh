#!/usr/bin/env bash
# End-to-end checks of velmora-cli in a fresh application-data folder.
set -u
CLI=$1
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export HOME=$TMP/home XDG_DATA_HOME=$TMP/data
mkdir -p "$HOME"
DATA=$XDG_DATA_HOME/Dranvik/Velmora
passed=0 failed=0

# expect NAME EXIT STDOUT STDERR -- ARGS...
expect() {
  local name=$1 want_rc=$2 want_out=$3 want_err=$4
  shift 5
  local out err rc
  out=$("$CLI" "$@" 2>"$TMP/err" </dev/null); rc=$?
  err=$(cat "$TMP/err")
  if [[ $rc == "$want_rc" && $out == "$want_out" && $err == "$want_err" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s\n  exit %s (want %s)\n  stdout %q\n  want   %q\n  stderr %q\n  want   %q\n' \
      "$name" "$rc" "$want_rc" "$out" "$want_out" "$err" "$want_err"
  fi
}

expect app_info 0 \
  "{\"name\":\"Velmora\",\"version\":\"1.1.48\",\"build\":\"153\",\"bundleId\":\"com.dranvik.velmora\",\"platform\":\"linux\",\"logDir\":\"$DATA/logs\"}" \
  "" -- invoke app_info
expect negative_limit 1 "" \
  'invalid args `limit` for command `read_logs_cmd`: invalid value: integer `-1`, expected u64' \
  -- invoke read_logs_cmd '{"limit":-1}'
expect fractional_limit 1 "" \
  'invalid args `limit` for command `read_logs_cmd`: invalid type: floating point `1.5`, expected u64' \
  -- invoke read_logs_cmd '{"limit":1.5}'
expect no_log_yet 0 "[]" "" -- invoke read_logs_cmd
expect wrong_case 1 "" "Command App_Info not found" -- invoke App_Info
expect trailing_space 1 "" "Command app_info  not found" -- invoke "app_info "
expect missing_key 1 "" \
  'invalid args `id` for command `load_recovery_cmd`: command load_recovery_cmd missing required key id' \
  -- invoke load_recovery_cmd '{}'
expect task_missing_key 1 "" \
  'invalid args `path` for command `open_document_cmd`: command open_document_cmd missing required key path' \
  -- invoke open_document_cmd
expect pending_empty 0 "[]" "" -- invoke take_pending_opens '{"ignored":1}'
expect no_recovery 0 "[]" "" -- invoke list_recovery_cmd

# Settings and recovery through the real files.
DEFAULTS='{"language":"tr","theme":"deep-sea-light","formulaLocale":"tr","defaultPaperSize":"a4","autosaveIntervalSec":30,"ornivelUrl":"http://127.0.0.1:11439","ornivelModel":"auto","recentFiles":[]}'
expect load_defaults 0 "$DEFAULTS" "" -- invoke load_settings_cmd
PAPER=${DEFAULTS/deep-sea-light/paper}
expect save_settings 0 "null" "" -- invoke save_settings_cmd "{\"settings\":$PAPER}"
expect load_saved 0 "$PAPER" "" -- invoke load_settings_cmd
if [[ -f $DATA/settings.json && $(head -n 2 "$DATA/settings.json") == $'{\n  "language": "tr",' ]]; then
  passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL settings.json layout"; fi
expect save_recovery_bad_format 1 "" \
  'invalid args `format` for command `save_recovery_cmd`: unknown variant `doc`, expected one of `docx`, `odt`, `xlsx`, `ods`, `pptx`, `odp`, `pdf`, `markdown`, `csv`, `tsv`, `html`, `plainText`' \
  -- invoke save_recovery_cmd '{"id":"t","title":"T","format":"doc","document":{}}'
expect clear_unknown 0 "null" "" -- invoke clear_recovery_cmd '{"id":"never"}'
expect load_unknown 0 "null" "" -- invoke load_recovery_cmd '{"id":"never"}'

# Arguments from standard input.
out=$(printf '{"limit":0}' | "$CLI" invoke read_logs_cmd 2>&1); rc=$?
if [[ $rc == 0 && $out == "[]" ]]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL stdin: $rc $out"; fi

# A CSV opened and saved without an edit keeps its texts: ids keep their leading zeros.
printf 'id,phone,amount\n00123,0532,3.10\n' >"$TMP/ids.csv"
opened=$("$CLI" invoke open_document_cmd "{\"path\":\"$TMP/ids.csv\"}" 2>&1)
save_args=$(printf '%s' "$opened" | python3 -c 'import json,sys; r=json.load(sys.stdin); print(json.dumps({"path": sys.argv[1], "format": "csv", "document": r["document"]}))' "$TMP/saved.csv")
out=$("$CLI" invoke save_document_cmd "$save_args" 2>&1); rc=$?
if [[ $rc == 0 && $(cat "$TMP/saved.csv" 2>/dev/null) == $'id,phone,amount\n00123,0532,3.10' ]]; then
  passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL csv round trip: $rc $out"; cat "$TMP/saved.csv"; fi

# A text document saved as .docx opens again with the same blocks.
printf '# Rapor\n\nBir **kalın** söz.\n\n- elma\n- armut\n' >"$TMP/notes.md"
opened=$("$CLI" invoke open_document_cmd "{\"path\":\"$TMP/notes.md\"}" 2>&1)
save_args=$(printf '%s' "$opened" | python3 -c 'import json,sys; r=json.load(sys.stdin); print(json.dumps({"path": sys.argv[1], "format": "docx", "document": r["document"]}))' "$TMP/notes.docx")
out=$("$CLI" invoke save_document_cmd "$save_args" 2>&1); rc=$?
reopened=$("$CLI" invoke open_document_cmd "{\"path\":\"$TMP/notes.docx\"}" 2>&1)
same=$(python3 -c 'import json,sys; a=json.loads(sys.argv[1]); b=json.loads(sys.argv[2]); print(b["format"] == "docx" and a["document"]["payload"]["blocks"] == b["document"]["payload"]["blocks"])' "$opened" "$reopened" 2>&1)
if [[ $rc == 0 && $same == True ]]; then
  passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL docx round trip: $rc $out $same"; fi

# A deck saved as .pptx opens again with the same slides, and saved again gives the same bytes.
DECK='{"kind":"slides","payload":{"widthPt":960,"heightPt":540,"slides":[{"id":"slide-1","title":"Merhaba","layout":"blank","background":"#0B192C","notes":"Not","elements":[{"id":"s1-el-1","kind":"textBox","xPt":10,"yPt":10,"widthPt":300,"heightPt":60,"zIndex":1,"text":"Merhaba","style":{"textColor":"#F1F5F9","cornerRadiusPt":6}}]}]}}'
out=$("$CLI" invoke save_document_cmd "{\"path\":\"$TMP/deck.pptx\",\"format\":\"pptx\",\"document\":$DECK}" 2>&1); rc=$?
reopened=$("$CLI" invoke open_document_cmd "{\"path\":\"$TMP/deck.pptx\"}" 2>&1)
save_args=$(printf '%s' "$reopened" | python3 -c 'import json,sys; r=json.load(sys.stdin); print(json.dumps({"path": sys.argv[1], "format": "pptx", "document": r["document"]}))' "$TMP/again.pptx" 2>&1)
"$CLI" invoke save_document_cmd "$save_args" >/dev/null 2>&1
same=$(python3 -c 'import json,sys; a=json.loads(sys.argv[1]); b=json.loads(sys.argv[2]); s=b["document"]["payload"]["slides"]; print(b["format"] == "pptx" and s == [dict(a["payload"]["slides"][0], notes="Not", transition="none", hidden=False, elements=[dict(a["payload"]["slides"][0]["elements"][0], rotationDeg=0.0, xPt=10.0, yPt=10.0, widthPt=300.0, heightPt=60.0, shape=None, imageDataUrl=None, table=None, chart=None, style={"fill":None,"stroke":None,"strokeWidthPt":0.0,"opacity":1.0,"textColor":"#F1F5F9","fontFamily":None,"fontSizePt":20.0,"bold":False,"italic":False,"align":"left","cornerRadiusPt":6.0})])])' "$DECK" "$reopened" 2>&1)
if [[ $rc == 0 && $same == True ]] && cmp -s "$TMP/deck.pptx" "$TMP/again.pptx"; then
  passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL pptx round trip: $rc $out $same"; fi

# A save velmora-cli answers itself (a workbook saved as xlsx) and the saves it hands to
# velmora-cli-full give what the whole program gives: exit code, reply (its time aside),
# message, file bytes, recent-file entry and log line; with the argument as a file on standard
# input, through a pipe and as an operand.
FULL=$(dirname "$CLI")/velmora-cli-full
book() {  # SHEETS_JSON
  printf '{"metadata":{"title":"","author":"","subject":"","keywords":"","createdAt":null,"modifiedAt":null,"language":null},"activeSheet":0,"formulaLocale":"en","sheets":%s,"definedNames":{},"passthrough":[]}' "$1"
}
sheet() {  # NAME CELLS_JSON [MERGES_JSON]
  printf '{"id":"%s","name":"%s","cells":%s,"colWidths":{},"rowHeights":{},"merges":%s,"freezeRows":0,"freezeCols":0,"conditionalRules":[],"charts":[],"comments":{},"dataValidations":[],"tabColor":null,"protected":false,"hiddenRows":[],"hiddenCols":[]}' "$1" "$1" "$2" "${3:-[]}"
}
BOLD='{"bold":true,"italic":false,"underline":false,"fontFamily":null,"fontSizePt":null,"textColor":"#FF0000","fillColor":null,"hAlign":"center","vAlign":"middle","wrapText":false,"borderAll":true,"formatCode":"0.00"}'
CELLS='[{"row":0,"col":0,"raw":"a<b & \"c\"","formula":null,"value":{"type":"text","v":"a<b & \"c\""},"style":null},{"row":0,"col":1,"raw":"12.5","formula":null,"value":{"type":"number","v":12.5},"style":'$BOLD'},{"row":2,"col":3,"raw":"Ödeme_x0041_","formula":null,"value":{"type":"text","v":"Ödeme_x0041_"},"style":null}]'
FORMULA='[{"row":0,"col":0,"raw":"2","formula":null,"value":{"type":"number","v":2},"style":null},{"row":0,"col":1,"raw":"=A1*3","formula":"=A1*3","value":{"type":"number","v":6},"style":'$BOLD'}]'
STREAMED=$(book "[$(sheet Veri "$CELLS" '[{"startRow":0,"startCol":0,"endRow":1,"endCol":0}]'),$(sheet Boş '[]')]")
WITH_FORMULA=$(book "[$(sheet Veri "$FORMULA")]")
save_arg() {  # PATH FORMAT DOCUMENT_JSON
  printf '{"path":"%s","format":"%s","document":{"kind":"calc","payload":%s}}' "$1" "$2" "$3"
}
run_save() {  # PROGRAM HOW ARG TAG: the outcome of one save in a fresh data folder
  local dir=$TMP/runs/$4 rc
  rm -rf "$dir"; mkdir -p "$dir"
  printf '%s' "$3" >"$dir/arg.json"
  case $2 in
    file) XDG_DATA_HOME=$dir/data "$1" invoke save_document_cmd <"$dir/arg.json" >"$dir/out" 2>"$dir/err"; rc=$? ;;
    pipe) printf '%s' "$3" | XDG_DATA_HOME=$dir/data "$1" invoke save_document_cmd >"$dir/out" 2>"$dir/err"; rc=$? ;;
    operand) XDG_DATA_HOME=$dir/data "$1" invoke save_document_cmd "$3" >"$dir/out" 2>"$dir/err" </dev/null; rc=$? ;;
  esac
  echo "exit $rc"
  sed -E 's/"savedAt":"[^"]*"/"savedAt":T/g' "$dir/out"
  cat "$dir/err"
  python3 - "$dir/data/Dranvik/Velmora" <<'PY'
import json, os, sys
d = sys.argv[1]
try:
    print([(e["path"], e["name"], e["kind"], e["format"]) for e in json.load(open(os.path.join(d, "settings.json")))["recentFiles"]])
except OSError:
    print("no settings")
try:
    print([(l["level"], l["module"], l["message"]) for l in map(json.loads, open(os.path.join(d, "logs", "velmora.log")))])
except OSError:
    print("no log")
PY
}
mkdir -p "$TMP/saved"
same_save() {  # NAME HOW ARG TARGET: both programs give the same outcome and file
  local ours full
  rm -f "$TMP/saved/$4"
  ours=$(run_save "$CLI" "$2" "$3" ours); [[ -f $TMP/saved/$4 ]] && mv "$TMP/saved/$4" "$TMP/saved/ours"
  full=$(run_save "$FULL" "$2" "$3" full); [[ -f $TMP/saved/$4 ]] && mv "$TMP/saved/$4" "$TMP/saved/full"
  if [[ $ours == "$full" ]] && { [[ ! -e $TMP/saved/ours && ! -e $TMP/saved/full ]] || cmp -s "$TMP/saved/ours" "$TMP/saved/full"; }; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); printf 'FAIL save %s (%s)\n--- velmora-cli\n%s\n--- velmora-cli-full\n%s\n' "$1" "$2" "$ours" "$full"
  fi
  rm -f "$TMP/saved/ours" "$TMP/saved/full"
}
while IFS='|' read -r name format document target; do
  for how in file pipe operand; do
    same_save "$name" "$how" "$(save_arg "$TMP/saved/$target" "$format" "$document")" "$target"
  done
done <<EOF_CASES
streamed workbook|xlsx|$STREAMED|book.xlsx
a formula (the whole model)|xlsx|$WITH_FORMULA|book.xlsx
another format|ods|$STREAMED|book.ods
a folder that is not there|xlsx|$STREAMED|none/book.xlsx
not JSON|xlsx|{"sheets":[|book.xlsx
EOF_CASES
if [[ $(run_save "$CLI" file '{"path":"x"}' usage | head -1) == "exit 1" ]]; then
  passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL save without a document"; fi

# A long cell list is read from the file a window at a time, in stretches of 256 KiB on several
# threads: a workbook of three stretches saves the whole program's bytes, and a fault or an end
# on a stretch's edge, a byte either side of it, or in the list's last cell gives its message.
EDGES=$TMP/edges
mkdir -p "$EDGES"
/usr/bin/python3 - "$EDGES" "$TMP/saved/book.xlsx" "$STREAMED" <<'PY'
import json, sys
d, target, streamed = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
sheet = streamed["sheets"][0]
sheet["cells"] = [{"row": k // 8, "col": k % 8, "raw": "şube %d" % k, "formula": None,
                   "value": {"type": "text", "v": "şube %d" % k}, "style": None} for k in range(6000)]
streamed["sheets"] = [sheet]
arg = json.dumps({"path": target, "format": "xlsx", "document": {"kind": "calc", "payload": streamed}},
                 ensure_ascii=False, separators=(",", ":")).encode()
start = arg.index(b'"cells":[') + len(b'"cells":[')
last = arg.index(b"]", arg.rindex(b'{"row":'))
cases = {"whole": arg}
for name, at in [("edge", start + 256 * 1024), ("second edge", start + 512 * 1024), ("last cell", last - 3)]:
    for shift in (-1, 0, 1):
        cases["fault at %s %+d" % (name, shift)] = arg[:at + shift] + b"#" + arg[at + shift + 1:]
    cases["end at %s" % name] = arg[:at]
for i, (name, text) in enumerate(cases.items()):
    open("%s/%02d %s" % (d, i, name), "wb").write(text)
PY
for file in "$EDGES"/*; do
  for how in file pipe; do same_save "${file##*/}" "$how" "$(cat "$file")" book.xlsx; done
done
# The valid one is saved by velmora-cli alone, without the whole program to hand it to.
mkdir -p "$EDGES/alone" && cp "$CLI" "$EDGES/alone/"
if [[ $(run_save "$EDGES/alone/velmora-cli" file "$(cat "$EDGES/00 whole")" alone | head -1) == "exit 0" ]]; then
  passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL velmora-cli saving a long list alone"; fi

# Under an address-space limit (a small machine, many documents open) threads and large blocks may
# not be had. Each case either answers as it does without a limit (on fewer threads) or fails with
# its command's message, exit 1 and nothing on standard output: never a signal, never half a reply.
# Fixtures come from openpyxl and python-docx; the PDF is written by hand and checked by qpdf.
LIM=$TMP/limits
mkdir -p "$LIM"
/usr/bin/python3 - "$LIM" <<'PY'
import json, sys, openpyxl, docx
d = sys.argv[1]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Veri"
for r in range(1, 3001):
    ws.cell(r, 1, r); ws.cell(r, 2, f"kalem {r}"); ws.cell(r, 3, r * 1.5); ws.cell(r, 4, f"=A{r}*C{r}")
ozet = wb.create_sheet("Özet")
ozet["A1"] = "=SUM(Veri!D1:D3000)"
ozet["A2"] = "=VLOOKUP(1500,Veri!A1:C3000,2,FALSE)"
ozet["A3"] = '=CONCATENATE("toplam ",TEXT(A1,"0.00"))'
wb.save(f"{d}/book.xlsx")
doc = docx.Document()
doc.add_heading("Rapor", 1)
for i in range(40):
    doc.add_paragraph(f"Paragraf {i}: " + "bir iki üç dört beş " * 20)
table = doc.add_table(rows=3, cols=3)
for i in range(3):
    for j in range(3):
        table.cell(i, j).text = f"{i},{j}"
doc.save(f"{d}/report.docx")
content = b"BT /F1 24 Tf 72 720 Td (Merhaba) Tj ET"
objs = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
        b" /Resources << /Font << /F1 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
pdf, offsets = b"%PDF-1.4\n", []
for i, o in enumerate(objs, 1):
    offsets.append(len(pdf))
    pdf += b"%d 0 obj\n" % i + o + b"\nendobj\n"
xref = len(pdf)
pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1) + b"".join(b"%010d 00000 n \n" % o for o in offsets)
pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
open(f"{d}/one.pdf", "wb").write(pdf)
# Four sheets each spilling the largest array the engine builds: gigabytes of cells.
spill = {"row": 0, "col": 0, "raw": "=SEQUENCE(2048,1024)", "formula": "=SEQUENCE(2048,1024)",
         "value": {"type": "number", "v": 0}, "style": None}
big = {"sheets": [{"id": f"sheet-{i}", "name": f"S{i}", "cells": [spill]} for i in range(4)]}
json.dump({"workbook": big}, open(f"{d}/big.json", "w"))
PY
qpdf --check "$LIM/one.pdf" >/dev/null || { failed=$((failed + 1)); echo "FAIL the hand-written PDF does not pass qpdf"; }

# The arguments of the cases that take a document, from its unlimited open.
"$CLI" invoke open_document_cmd "{\"path\":\"$LIM/book.xlsx\"}" >"$LIM/book.open" 2>&1
"$CLI" invoke open_document_cmd "{\"path\":\"$LIM/report.docx\"}" >"$LIM/report.open" 2>&1
/usr/bin/python3 - "$LIM" <<'PY'
import json, sys
d = sys.argv[1]
book = json.load(open(f"{d}/book.open"))["document"]
json.dump({"workbook": book["payload"]}, open(f"{d}/recalc.json", "w"))
json.dump({"path": f"{d}/SAVED", "format": "xlsx", "document": book}, open(f"{d}/save.json", "w"))
json.dump({"document": json.load(open(f"{d}/report.open"))["document"]}, open(f"{d}/pdf.json", "w"))
PY
printf '{"path":"%s"}' "$LIM/book.xlsx" >"$LIM/open_xlsx.json"
printf '{"path":"%s"}' "$LIM/one.pdf" >"$LIM/open_pdf.json"

# case_ NAME COMMAND ARGS-FILE [MESSAGE]: without MESSAGE, a case whose answer without a limit is
# the one to give; with it, a case too large for every limit, refused with MESSAGE.
LIMITS=(60 80 100 200 400 1000)
CASES=()
declare -A COMMAND ARGS WANT
case_() { CASES+=("$1"); COMMAND[$1]=$2; ARGS[$1]=$3; WANT[$1]=${4:-}; }
case_ open_xlsx open_document_cmd open_xlsx.json
case_ recalc recalculate_workbook_cmd recalc.json
case_ save_xlsx save_document_cmd save.json
case_ docx_pdf export_pdf_bytes_cmd pdf.json
case_ open_pdf open_document_cmd open_pdf.json
case_ big_recalc recalculate_workbook_cmd big.json "command recalculate_workbook_cmd failed: std::bad_alloc"

# Runs case $1 under a limit of $2 MB ("" for none); its answer, normalised, in $LIM/$1.$2.
run_case() {
  local name=$1 mb=$2 args=$LIM/${ARGS[$1]}
  if [[ ${COMMAND[$name]} == save_document_cmd ]]; then
    sed "s|$LIM/SAVED|$LIM/$name.$mb.xlsx|" "$LIM/${ARGS[$name]}" >"$LIM/$name.$mb.args"
    args=$LIM/$name.$mb.args
  fi
  (
    [[ -n $mb ]] && ulimit -v $((mb * 1024))
    exec "$CLI" invoke "${COMMAND[$name]}" <"$args" >"$LIM/$name.$mb.out" 2>"$LIM/$name.$mb.err"
  )
  echo $? >"$LIM/$name.$mb.rc"
  # The time a command took, when and where it saved differ between runs; what it saved may not.
  sed -i -e 's/"elapsedMs":[0-9.eE+-]*/"elapsedMs":0/' -e 's/"savedAt":"[^"]*"/"savedAt":""/' \
    -e "s|$LIM/$name.$mb.xlsx|SAVED|" "$LIM/$name.$mb.out"
  if [[ -f $LIM/$name.$mb.xlsx ]]; then
    md5sum <"$LIM/$name.$mb.xlsx" >>"$LIM/$name.$mb.out"
    rm -f "$LIM/$name.$mb.xlsx"
  fi
}

# One cell of the table: ok (as without a limit), err (the command's message), or what went wrong.
verdict() {
  local name=$1 mb=$2 rc err
  rc=$(cat "$LIM/$name.$mb.rc")
  err=$(cat "$LIM/$name.$mb.err")
  if ((rc > 128)); then
    echo "SIG$((rc - 128))"
  elif [[ $rc == 127 && $err == *"error while loading shared libraries"* ]]; then
    echo load  # the system could not map the program's libraries: it never ran
  elif [[ -n ${WANT[$name]} ]]; then
    [[ $rc == 1 && ! -s $LIM/$name.$mb.out && $err == "${WANT[$name]}" ]] && echo err || echo "BAD$rc"
  elif [[ $rc == 0 ]] && cmp -s "$LIM/$name.$mb.out" "$LIM/$name..out"; then
    echo ok
  elif [[ $rc == 1 && ! -s $LIM/$name.$mb.out && $(wc -l <"$LIM/$name.$mb.err") == 1 &&
          ($err == "command ${COMMAND[$name]} failed: "* || $err == *"needs more memory than is available") ]]; then
    echo err
  else
    echo "BAD$rc"
  fi
}

for name in "${CASES[@]}"; do
  if [[ -z ${WANT[$name]} ]]; then
    run_case "$name" ""
    [[ $(cat "$LIM/$name..rc") == 0 ]] || { failed=$((failed + 1)); echo "FAIL $name without a limit: $(cat "$LIM/$name..err")"; }
  fi
done
table=$(printf '%-11s' case; printf ' %6s' "${LIMITS[@]}"; echo)
bad=0
for name in "${CASES[@]}"; do
  row=$(printf '%-11s' "$name")
  for mb in "${LIMITS[@]}"; do
    run_case "$name" "$mb"
    cell=$(verdict "$name" "$mb")
    [[ $cell == ok || $cell == err || $cell == load ]] || { bad=$((bad + 1)); echo "$name at $mb MB said: $(head -c 300 "$LIM/$name.$mb.err")"; }
    # A gigabyte is room enough for every case but the one too large: a refusal there is a fault.
    [[ $mb == "${LIMITS[-1]}" && -z ${WANT[$name]} && $cell == err ]] && bad=$((bad + 1))
    row+=$(printf ' %6s' "$cell")
  done
  table+=$'\n'$row
done
echo "$table"
if ((bad == 0)); then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL $bad cells under address-space limits"; fi

echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
