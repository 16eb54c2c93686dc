#!/usr/bin/env bash
# Opening a workbook whose formulas run down a table, through the back end's open command (read,
# recalculation, reply): ROWS rows of
#   =IF(Table[[#This Row],[a]]=List!$B$3, INDIRECT("A"&ROW(Table[[#This Row],[year]])-1)+1, 0)
# each reading the row above through INDIRECT, and LOOKUPS rows of IF(ISNA(VLOOKUP(…)),…) over the
# table, written by python3-openpyxl; then the same formulas with plain cell references in place of
# the table's, so that the INDIRECT chain is evaluated whatever the reading of table references.
# Each shape is also timed at half the size: an open whose time grows faster than the workbook
# shows as a ratio well above 2.
#
#   tools/bench/xlsx_indirect_chain_bench.sh [VELMORA_CLI] [ROWS] [LOOKUPS] [RUNS]
#
# VELMORA_CLI defaults to build/tools/velmora-cli/velmora-cli (a sanitizer build's
# build-asan/tools/velmora-cli/velmora-cli works too); ROWS to 3800, LOOKUPS to 3264, RUNS to 3
# (the best run counts).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/tools/velmora-cli/velmora-cli}"
rows="${2:-3800}"
lookups="${3:-3264}"
runs="${4:-3}"

if [[ ! -x "$cli" ]]; then
  echo "velmora-cli not found at $cli (build the target velmora-cli first)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

/usr/bin/python3 - "$cli" "$work" "$rows" "$lookups" "$runs" <<'PY'
import json, os, subprocess, sys, time
from openpyxl import Workbook
from openpyxl.worksheet.table import Table

cli, work, rows, lookups, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])

def write(path, rows, lookups, plain):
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

env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), HOME=work)

def best(path):
    args = json.dumps({"path": path})
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run([cli, "invoke", "open_document_cmd", args], stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, env=env)
        times.append(time.perf_counter() - start)
        if done.returncode != 0:
            sys.exit("open_document_cmd failed: " + done.stderr.decode("utf-8", "replace").strip())
    return min(times)

for plain in (False, True):
    full = os.path.join(work, "full.xlsx")
    half = os.path.join(work, "half.xlsx")
    write(full, rows, lookups, plain)
    write(half, rows // 2, lookups // 2, plain)
    t_full, t_half = best(full), best(half)
    print("%s references, %d KB: %d INDIRECT rows, %d VLOOKUP rows" %
          ("plain" if plain else "table", os.path.getsize(full) // 1024, rows, lookups))
    print("  open_document_cmd: %.3f s; at half the size %.3f s (ratio %.2f); load %.1f" %
          (t_full, t_half, t_full / t_half, os.getloadavg()[0]))
PY
