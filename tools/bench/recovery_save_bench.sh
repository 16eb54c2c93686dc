#!/usr/bin/env bash
# The recovery snapshot of a workbook of 1,000,000 cells (50,000 rows of 20 numbers and a SUM),
# whole processes as the editor meets them: `velmora-cli invoke save_recovery_cmd` with the
# argument the editor sends as standard input, wall time and peak resident memory, the best and
# the median of RUNS. A second velmora-cli (an older build) is timed in the same run, alternating.
# Beside them, the floor: the same number of bytes copied to a file and synced (dd conv=fsync).
# Each build's snapshot must load (load_recovery_cmd) to the same document.
#
#   tools/bench/recovery_save_bench.sh [VELMORA_CLI] [RUNS] [OTHER_VELMORA_CLI]
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/tools/velmora-cli/velmora-cli}"
runs="${2:-5}"
other="${3:-}"

for bin in "$cli" ${other:+"$other"}; do
  if [[ ! -x "$bin" ]]; then
    echo "not found: $bin (build velmora-cli first)" >&2
    exit 2
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" "$runs" "$cli" "$other" <<'PY'
import os, re, statistics, subprocess, sys, time

work, runs, clis = sys.argv[1], int(sys.argv[2]), [c for c in sys.argv[3:] if c]
rows = 50000
cells = []
for r in range(rows):
    cells.append('{"row":%d,"col":0,"raw":"=SUM(B%d:U%d)","formula":"=SUM(B%d:U%d)","value":{"type":"number","v":%d},"style":null}'
                 % (r, r + 1, r + 1, r + 1, r + 1, r))
    for c in range(1, 21):
        v = (r * 7 + c * 3) % 100
        cells.append('{"row":%d,"col":%d,"raw":"%d","formula":null,"value":{"type":"number","v":%d},"style":null}'
                     % (r, c, v, v))
sheet = ('{"id":"s1","name":"Sheet1","cells":[%s],"colWidths":{},"rowHeights":{},"merges":[],"freezeRows":0,'
         '"freezeCols":0,"conditionalRules":[],"charts":[],"comments":{},"dataValidations":[],"tabColor":null,'
         '"protected":false,"hiddenRows":[],"hiddenCols":[]}' % ",".join(cells))
del cells
workbook = ('{"metadata":{"title":"Bench","author":"","subject":"","keywords":"","createdAt":null,"modifiedAt":null,'
            '"language":null},"activeSheet":0,"formulaLocale":"en","sheets":[%s],"definedNames":{},"passthrough":[]}'
            % sheet)
del sheet
args = os.path.join(work, "args.json")
with open(args, "w", encoding="utf-8") as f:
    f.write('{"id":"tab-1","title":"Bench","originalPath":null,"format":"xlsx","document":{"kind":"calc","payload":%s}}'
            % workbook)
size = os.path.getsize(args)
del workbook

def env(i):
    return dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data%d" % i), HOME=work)

# (wall s, peak resident bytes) of one whole process; the peak from /usr/bin/time, which counts
# only the child.
def run(argv, stdin_path, environment):
    peak_file = os.path.join(work, "peak")
    with open(stdin_path, "rb") as stdin:
        t0 = time.perf_counter()
        p = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file] + argv, stdin=stdin,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=environment)
        wall = time.perf_counter() - t0
    if p.returncode != 0:
        sys.exit("%s failed: %s" % (argv[0], p.stderr.decode("utf-8", "replace")[:300]))
    with open(peak_file) as f:
        return wall, int(f.read().split()[-1]) * 1024

jobs = [("velmora-cli %d" % (i + 1), [cli, "invoke", "save_recovery_cmd"], env(i)) for i, cli in enumerate(clis)]
jobs.append(("dd conv=fsync (floor)", ["dd", "of=" + os.path.join(work, "floor"), "bs=4M", "conv=fsync", "status=none"],
             os.environ))
load_before = os.getloadavg()[0]
seen = {name: [] for name, _argv, _env in jobs}
for _ in range(runs):
    for name, argv, environment in jobs:
        seen[name].append(run(argv, args, environment))

def loaded(i):
    p = subprocess.run([clis[i], "invoke", "load_recovery_cmd"], input=b'{"id":"tab-1"}', capture_output=True,
                       env=env(i))
    if p.returncode != 0 or p.stdout.startswith(b"null"):
        sys.exit("velmora-cli %d: the snapshot does not load: %s" % (i + 1, p.stderr.decode()[:300]))
    return re.sub(rb'"savedAt":"[^"]*"', b"", p.stdout)
reference = loaded(0)
for i in range(1, len(clis)):
    if loaded(i) != reference:
        sys.exit("velmora-cli %d's snapshot loads to another document" % (i + 1))

print("argument: %.1f MB, %d cells; every snapshot loads to the same document" % (size / 1e6, rows * 21))
print("machine: %d cores, load average %.1f before, %.1f after" % (os.cpu_count(), load_before, os.getloadavg()[0]))
for name, _argv, _env in jobs:
    walls = [w for w, _m in seen[name]]
    peak = min(m for _w, m in seen[name])
    print("%-22s %d runs: best %.3f s, median %.3f s wall; peak %.0f MB (%.2fx the argument)"
          % (name, runs, min(walls), statistics.median(walls), peak / 1e6, peak / size))
PY
