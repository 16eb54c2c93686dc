#!/usr/bin/env bash
# Opening a 1,000,000-cell .ods: read_ods alone, the open command with its reply, and
# LibreOffice's conversion of the same file to CSV less its start-up (a one-cell file converted
# in the same run), in one run. LibreOffice makes the file from a generated 100,000 x 10 CSV.
#
#   tools/bench/ods_read_bench.sh [BUILD_DIR]
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
bench="$build/tools/bench/ods_read_bench"
cli="$build/tools/velmora-cli/velmora-cli"
for b in "$bench" "$cli"; do
  [[ -x "$b" ]] || { echo "missing $b (build ods_read_bench and velmora-cli)" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
profile="file://$work/profile"

python3 - "$work" <<'PY'
import random, sys
rng = random.Random(11)
with open(sys.argv[1] + "/big.csv", "w") as out:
    for r in range(100000):
        out.write(",".join(str(rng.randrange(100000)) if c % 3 else "t%d" % rng.randrange(1000) for c in range(10)) + "\n")
with open(sys.argv[1] + "/one.csv", "w") as out:
    out.write("1\n")
PY
(cd "$work" && soffice --headless "-env:UserInstallation=$profile" --convert-to ods big.csv one.csv >/dev/null 2>&1)

python3 - "$work" "$bench" "$cli" "$profile" <<'PY'
import json, os, subprocess, sys, time
work, bench, cli, profile = sys.argv[1:5]
big = os.path.join(work, "big.ods")

out = subprocess.run([bench, "--benchmark_format=json"], env=dict(os.environ, ODS_BENCH_FILE=big),
                     check=True, capture_output=True).stdout
result = json.loads(out)["benchmarks"][0]
read_s = result["real_time"] / 1000.0

env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), HOME=work)
start = time.perf_counter()
subprocess.run([cli, "invoke", "open_document_cmd", json.dumps({"path": big})], check=True,
               stdout=subprocess.DEVNULL, env=env)
cmd_s = time.perf_counter() - start

def convert(name):
    start = time.perf_counter()
    subprocess.run(["soffice", "--headless", "-env:UserInstallation=" + profile, "--convert-to", "csv",
                    "--outdir", os.path.join(work, "csv"), os.path.join(work, name)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start

one_s = convert("one.ods")
lo_s = convert("big.ods")
net = lo_s - one_s
print("file: %s (%.1f MB, %d cells read)" % (big, os.path.getsize(big) / 1e6, result.get("cells", 0)))
print("read_ods:                 %.3f s" % read_s)
print("open_document_cmd+reply:  %.3f s" % cmd_s)
print("LibreOffice to CSV:       %.3f s raw, %.3f s net of start-up (%.3f s for one cell)" % (lo_s, net, one_s))
print("ratios (LibreOffice / ours): read_ods raw %.2fx net %.2fx; command raw %.2fx net %.2fx" %
      (lo_s / read_s, net / read_s, lo_s / cmd_s, net / cmd_s))
PY
