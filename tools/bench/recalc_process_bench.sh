#!/usr/bin/env bash
# recalculate_workbook_cmd as a whole process beside its own engine time, on a forward chain of
# CELLS formulas (A1=1, An=A(n-1)+1; 1,000,000 by default): `velmora-cli invoke
# recalculate_workbook_cmd` with the argument on standard input. For each
# binary, the best of RUNS: wall time (the reply read from a pipe), the engine's time as the reply reports it (elapsedMs), their
# ratio (goal: at most 1.5x), processor time, minor page faults and peak resident memory; beside
# them the process alone, its reply sent to /dev/null (this reader's share of the wall time left
# out: reading 95 MB from a pipe in Python takes a good part of a second on a busy machine). Give a
# second velmora-cli (an older build) to time both in the same run, taking turns; their replies
# must be the same bytes but for the elapsed time. KEEP_WORK=1 keeps the argument.
#
#   tools/bench/recalc_process_bench.sh [VELMORA_CLI] [CELLS] [RUNS] [OTHER_VELMORA_CLI]
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/tools/velmora-cli/velmora-cli}"
cells="${2:-1000000}"
runs="${3:-5}"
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
import os, re, subprocess, sys, time

work, cells, runs, clis = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), [c for c in sys.argv[4:] if c]
out = ['{"row":0,"col":0,"raw":"1","formula":null,"value":{"type":"empty"},"style":null}']
for r in range(1, cells):
    out.append('{"row":%d,"col":0,"raw":"=A%d+1","formula":null,"value":{"type":"empty"},"style":null}' % (r, r))
args = ('{"workbook":{"metadata":{"title":"","author":"","subject":"","keywords":"","createdAt":null,'
        '"modifiedAt":null,"language":null},"activeSheet":0,"formulaLocale":"en","sheets":[{"id":"sheet-1",'
        '"name":"Sheet1","cells":[%s],"colWidths":{},"rowHeights":{},"merges":[],"freezeRows":0,"freezeCols":0,'
        '"conditionalRules":[],"charts":[],"comments":{},"dataValidations":[],"tabColor":null,"protected":false,'
        '"hiddenRows":[],"hiddenCols":[]}],"definedNames":{},"passthrough":[]}}' % ",".join(out))
del out
path = os.path.join(work, "args.json")
with open(path, "w", encoding="utf-8") as f:
    f.write(args)
size = len(args)
del args
env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), HOME=work)
elapsed_re = re.compile(rb'"elapsedMs":[0-9.eE+-]+')

# The reply is read from a pipe as it comes, as a host reads it (a file would add the disk's share).
def run(cli, i):
    stats = os.path.join(work, "stats")
    with open(path, "rb") as stdin:
        t0 = time.perf_counter()
        p = subprocess.run(["/usr/bin/time", "-f", "%M %R %U %S", "-o", stats, cli, "invoke",
                            "recalculate_workbook_cmd"], stdin=stdin, capture_output=True, env=env)
        wall = time.perf_counter() - t0
    if p.returncode != 0:
        sys.exit("%s failed: %s" % (cli, p.stderr.decode("utf-8", "replace")[:300]))
    with open(stats) as f:
        peak_kb, faults, user, system = f.read().split()[-4:]
    text = p.stdout
    engine = float(elapsed_re.search(text).group(0).split(b":")[1]) / 1000
    with open(path, "rb") as stdin:
        t0 = time.perf_counter()
        alone = subprocess.run([cli, "invoke", "recalculate_workbook_cmd"], stdin=stdin, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, env=env)
        alone_wall = time.perf_counter() - t0
    if alone.returncode != 0:
        sys.exit("%s failed with its reply sent to /dev/null" % cli)
    return {"wall": wall, "engine": engine, "cpu": float(user) + float(system), "faults": int(faults),
            "peak": int(peak_kb) * 1024, "alone": alone_wall, "reply": elapsed_re.sub(b'"elapsedMs":0', text)}

load_before = os.getloadavg()[0]
best = [None] * len(clis)
replies = [None] * len(clis)
for r in range(runs):
    order = list(range(len(clis)))
    if r % 2 == 1:
        order.reverse()
    for i in order:
        got = run(clis[i], i)
        replies[i] = got.pop("reply")
        if best[i] is None or got["wall"] < best[i]["wall"]:
            alone = min(got["alone"], best[i]["alone"]) if best[i] else got["alone"]
            best[i] = got
            best[i]["alone"] = alone
        else:
            best[i]["alone"] = min(best[i]["alone"], got["alone"])
for i in range(1, len(clis)):
    if replies[i] != replies[0]:
        sys.exit("the replies of %s and %s differ" % (clis[0], clis[i]))

print("argument: %.1f MB, a forward chain of %d cells%s" % (size / 1e6, cells, "; the replies are the same bytes" if len(clis) > 1 else ""))
print("machine: %d cores, load average %.1f before, %.1f after" % (os.cpu_count(), load_before, os.getloadavg()[0]))
for i, cli in enumerate(clis):
    b = best[i]
    print("velmora-cli %d, best of %d: %.3f s wall, engine %.3f s (%.2fx, goal 1.5x), %.3f s processor, %d minor faults, peak %.0f MB"
          % (i + 1, runs, b["wall"], b["engine"], b["wall"] / b["engine"], b["cpu"], b["faults"], b["peak"] / 1e6))
    print("velmora-cli %d alone, reply to /dev/null, best of %d: %.3f s wall (%.2fx the engine above)"
          % (i + 1, runs, b["alone"], b["alone"] / b["engine"]))
if len(clis) > 1:
    print("velmora-cli 1 against 2: %.2fx the wall time, %.2fx the faults" % (best[0]["wall"] / best[1]["wall"], best[0]["faults"] / best[1]["faults"]))
PY
