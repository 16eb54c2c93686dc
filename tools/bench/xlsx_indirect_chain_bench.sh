#!/usr/bin/env bash
# Opening a workbook whose formulas run down a table, through the back end's open command (read,
# recalculation, reply): ROWS rows of
#   =IF(Table[[#This Row],[a]]=List!$B$3, INDIRECT("A"&ROW(Table[[#This Row],[year]])-1)+1, 0)
# each reading the row above through INDIRECT, and 86 lookup rows per 100 of
# IF(ISNA(VLOOKUP(…)),…) over the table, written by python3-openpyxl; then the same formulas with
# plain cell references in place of the table's, so that the INDIRECT chain is evaluated whatever
# the reading of table references; then the plain ones as shared formulas, the way Excel writes a
# filled-down column. Each shape is timed at an eighth, a quarter, half and all of ROWS (processor
# time, which the machine's load moves less than the wall time), less the open of a one-row
# workbook (the program's start, large under a sanitizer): an open whose time grows faster than
# the workbook shows as a time per 1,000 rows that climbs.
#
#   tools/bench/xlsx_indirect_chain_bench.sh [VELMORA_CLI] [ROWS] [RUNS]
#
# VELMORA_CLI defaults to build/tools/velmora-cli/velmora-cli (a sanitizer build's
# build-asan/tools/velmora-cli/velmora-cli works too); ROWS to 4000, RUNS to 3 (the best run counts).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/tools/velmora-cli/velmora-cli}"
rows="${2:-4000}"
runs="${3:-3}"

if [[ ! -x "$cli" ]]; then
  echo "velmora-cli not found at $cli (build the target velmora-cli first)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

/usr/bin/python3 - "$cli" "$work" "$rows" "$runs" <<'PY'
import json, os, re, resource, subprocess, sys, zipfile
from openpyxl import Workbook
from openpyxl.worksheet.table import Table

cli, work, top, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])

def write(path, rows, plain):
    lookups = rows * 86 // 100
    wb = Workbook()
    data = wb.active
    data.title = "Data"
    wb.create_sheet("List")["B3"] = "x"
    data.append(["n", "a", "year", "value"])
    data.append([0, "x", 2000, 0])
    for r in range(3, rows + 2):
        formula = ('=IF(B%d=List!$B$3, INDIRECT("A"&ROW(C%d)-1)+1, 0)' % (r, r) if plain else
                   '=IF(Table[[#This Row],[a]]=List!$B$3, INDIRECT("A"&ROW(Table[[#This Row],[year]])-1)+1, 0)')
        data.append([formula, "x" if r % 7 else "y", 2000 + r, r * 3])
    data.add_table(Table(displayName="Table", ref="A1:D%d" % (rows + 1)))
    look = wb.create_sheet("Look")
    span = "Data!$C$2:$D$%d" % (rows + 1)
    for r in range(1, lookups + 1):
        look.cell(r, 1, 2000 + (r * 13) % (rows + 200))
        look.cell(r, 2, "=IF(ISNA(VLOOKUP(A%d,%s,2,FALSE)),-1,VLOOKUP(A%d,%s,2,FALSE))" % (r, span, r, span))
    wb.save(path)

# Each column of formulas becomes one shared formula: its first cell holds the text, the others
# name it.
def share(path):
    with zipfile.ZipFile(path) as z:
        parts = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for item, data in parts:
            if item.filename.startswith("xl/worksheets/sheet"):
                text = data.decode()
                cells = re.findall(r'<c r="([A-Z]+)(\d+)"[^>]*><f>', text)
                for si, col in enumerate(sorted({c for c, _ in cells})):
                    rows = [int(r) for c, r in cells if c == col]
                    first, last = rows[0], rows[-1]
                    def one(m):
                        if int(m.group(2)) == first:
                            return '%s<f t="shared" ref="%s%d:%s%d" si="%d">%s</f>' % (
                                m.group(1), col, first, col, last, si, m.group(3))
                        return '%s<f t="shared" si="%d"/>' % (m.group(1), si)
                    text = re.sub(r'(<c r="%s(\d+)"[^>]*>)<f>([^<]*)</f>' % col, one, text)
                data = text.encode()
            z.writestr(item, data)

env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), HOME=work)

def best(path):
    args = json.dumps({"path": path})
    times = []
    for _ in range(runs):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        done = subprocess.run([cli, "invoke", "open_document_cmd", args], stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, env=env)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        times.append(after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
        if done.returncode != 0:
            sys.exit("open_document_cmd failed: " + done.stderr.decode("utf-8", "replace").strip())
    return min(times)

start_path = os.path.join(work, "start.xlsx")
write(start_path, 1, True)
base = best(start_path)
print("one-row workbook: %.3f s" % base)
sizes = [top // 8, top // 4, top // 2, top]
for shape in ("table", "plain", "shared"):
    line = []
    for rows in sizes:
        path = os.path.join(work, "%s-%d.xlsx" % (shape, rows))
        write(path, rows, shape != "table")
        if shape == "shared":
            share(path)
        t = max(best(path) - base, 0.0)
        line.append("%d rows %.3f s (%.0f ms per 1,000)" % (rows, t, 1000 * t * 1000 / rows))
    print("%s: %s; load %.1f" % ({"table": "table references", "plain": "plain references", "shared": "plain, as shared formulas"}[shape], "; ".join(line), os.getloadavg()[0]))
PY
