#!/usr/bin/env bash
# The spreadsheet editor's round trip on a large workbook: recalculate_workbook_cmd through
# velmora-cli with the workbook JSON the editor sends (1,000,000 cells by default: numbers,
# texts, 5 % formulas, a few styles), reply written to /dev/null. Reports the best wall and
# processor time of RUNS runs per binary; give a second velmora-cli (an older build) to compare
# both in one run (their replies are checked to be the same bytes but for the elapsed time).
# KEEP_WORK=1 keeps the generated argument for profiling.
#
#   tools/bench/recalc_roundtrip_bench.sh [VELMORA_CLI] [CELLS] [RUNS] [OTHER_VELMORA_CLI]
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/tools/velmora-cli/velmora-cli}"
cells="${2:-1000000}"
runs="${3:-3}"
other="${4:-}"

for bin in "$cli" ${other:+"$other"}; do
  if [[ ! -x "$bin" ]]; then
    echo "velmora-cli not found at $bin (build the target velmora-cli first)" >&2
    exit 2
  fi
done

work="$(mktemp -d)"
trap '[ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" "$cells" "$runs" "$cli" "$other" <<'PY'
import json, os, re, resource, subprocess, sys, time

work, cells, runs, clis = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), [c for c in sys.argv[4:] if c]
cols = 20
rows = cells // cols
header = ('{"bold":true,"italic":false,"underline":false,"fontFamily":null,"fontSizePt":null,'
          '"textColor":"#FFFFFF","fillColor":"#0e6785","hAlign":"general","vAlign":"middle",'
          '"wrapText":false,"borderAll":false,"formatCode":null}')
money = ('{"bold":false,"italic":false,"underline":false,"fontFamily":null,"fontSizePt":null,'
         '"textColor":null,"fillColor":null,"hAlign":"right","vAlign":"middle",'
         '"wrapText":false,"borderAll":false,"formatCode":"#,##0.00"}')
words = ["Ankara", "İzmir", "çalışma", "report", "Ödeme", "value", "şube", "total"]

def col(c):
    s = ""
    c += 1
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s

out = []
for r in range(rows):
    for c in range(cols):
        k = (r * cols + c) % 20
        if r == 0:
            raw = "Sütun " + col(c)
            out.append('{"row":0,"col":%d,"raw":%s,"formula":null,"value":{"type":"text","v":%s},"style":%s}'
                       % (c, json.dumps(raw, ensure_ascii=False), json.dumps(raw, ensure_ascii=False), header))
        elif k == 0 and c > 0:
            f = "=%s%d*2+1" % (col(c - 1), r + 1)
            out.append('{"row":%d,"col":%d,"raw":"%s","formula":"%s","value":{"type":"number","v":0},"style":null}'
                       % (r, c, f, f))
        elif k % 4 == 1:
            w = json.dumps(words[(r * 7 + c) % len(words)], ensure_ascii=False)
            out.append('{"row":%d,"col":%d,"raw":%s,"formula":null,"value":{"type":"text","v":%s},"style":null}'
                       % (r, c, w, w))
        else:
            v = ((r * 7919 + c * 104729) % 1000000) / 100
            style = money if k % 3 == 0 else "null"
            out.append('{"row":%d,"col":%d,"raw":"%r","formula":null,"value":{"type":"number","v":%r},"style":%s}'
                       % (r, c, v, v, style))
sheet = ('{"id":"sheet-1","name":"Veriler","cells":[%s],"colWidths":{},"rowHeights":{},"merges":[],'
         '"freezeRows":0,"freezeCols":0,"conditionalRules":[],"charts":[],"comments":{},'
         '"dataValidations":[],"tabColor":null,"protected":false,"hiddenRows":[],"hiddenCols":[]}' % ",".join(out))
args = ('{"workbook":{"metadata":{"title":"","author":"","subject":"","keywords":"","createdAt":null,'
        '"modifiedAt":null,"language":null},"activeSheet":0,"formulaLocale":"en","sheets":[%s],'
        '"definedNames":{},"passthrough":[]}}' % sheet)
path = os.path.join(work, "args.json")
with open(path, "w", encoding="utf-8") as f:
    f.write(args)
size = os.path.getsize(path)
print("workbook: %d cells, argument %.1f MB" % (rows * cols, size / 1e6))

def run(cli):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    with open(path, "rb") as stdin, open(os.devnull, "wb") as stdout:
        done = subprocess.run([cli, "invoke", "recalculate_workbook_cmd"], stdin=stdin, stdout=stdout,
                              stderr=subprocess.PIPE)
    wall = time.perf_counter() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        sys.exit("recalculate_workbook_cmd failed: " + done.stderr.decode()[:300])
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu

if len(clis) == 2:
    replies = []
    for cli in clis:
        with open(path, "rb") as stdin:
            done = subprocess.run([cli, "invoke", "recalculate_workbook_cmd"], stdin=stdin, capture_output=True)
        if done.returncode != 0:
            sys.exit("recalculate_workbook_cmd failed: " + done.stderr.decode()[:300])
        replies.append(re.sub(rb'"elapsedMs":[-0-9.eE+]+', b'"elapsedMs":0', done.stdout))
    if replies[0] != replies[1]:
        sys.exit("the two binaries give different replies")
    print("replies: the same %.1f MB from both" % (len(replies[0]) / 1e6))
    del replies

best = {}
for i in range(runs):
    for cli in clis:
        wall, cpu = run(cli)
        w, c = best.get(cli, (float("inf"), float("inf")))
        best[cli] = (min(w, wall), min(c, cpu))
load = os.getloadavg()[0]
for cli in clis:
    w, c = best[cli]
    print("%-60s best of %d: %.3f s wall, %.3f s processor" % (cli, runs, w, c))
if len(clis) == 2:
    (w0, c0), (w1, c1) = best[clis[0]], best[clis[1]]
    print("first / second: %.2fx wall, %.2fx processor" % (w0 / w1, c0 / c1))
print("load average at the end: %.1f on %d cores" % (load, os.cpu_count()))
PY
