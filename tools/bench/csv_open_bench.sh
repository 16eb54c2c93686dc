#!/usr/bin/env bash
# Opening a large CSV file through the back end's open command (read, decode, split, literal
# values, reply JSON) beside Python's csv module reading the same file into rows, in one run.
#
#   tools/bench/csv_open_bench.sh [VELMORA_CLI] [SIZE_MB] [RUNS]
#
# VELMORA_CLI defaults to build/tools/velmora-cli/velmora-cli; SIZE_MB to 50; RUNS to 3 (the
# best run of each side counts). The command runs in a throw-away application-data folder, so
# the recent files and the log of the user stay untouched.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/tools/velmora-cli/velmora-cli}"
size_mb="${2:-50}"
runs="${3:-3}"

if [[ ! -x "$cli" ]]; then
  echo "velmora-cli not found at $cli (build the target velmora-cli first)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$cli" "$work" "$size_mb" "$runs" <<'PY'
import csv, json, os, random, subprocess, sys, time

cli, work, size_mb, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
path = os.path.join(work, "bench.csv")

# Mixed fields: integers, decimals, booleans, plain and quoted text (delimiters, quotes and
# line breaks inside quotes), empty fields.
rng = random.Random(7)
words = ["Ankara", "İzmir", "çalışma", "report", "Ödeme", "value", "şube", "total"]
target = size_mb * 1024 * 1024
with open(path, "w", encoding="utf-8", newline="") as out:
    out.write("id,name,amount,ratio,active,note,city,code\n")
    written, row = 0, 0
    while written < target:
        row += 1
        note = rng.choice(['"a, b"', '"say ""hi"""', '"line\nbreak"', "plain", ""])
        line = "%d,%s %s,%d,%d.%02d,%s,%s,%s,C-%05d\n" % (
            row, rng.choice(words), rng.choice(words), rng.randrange(1000000),
            rng.randrange(1000), rng.randrange(100), rng.choice(["TRUE", "FALSE", "DOĞRU"]),
            note, rng.choice(words), rng.randrange(100000))
        out.write(line)
        written += len(line.encode("utf-8"))
size = os.path.getsize(path)

env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), HOME=work)
args = json.dumps({"path": path})

def velmora():
    start = time.perf_counter()
    done = subprocess.run([cli, "invoke", "open_document_cmd", args], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, env=env)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("open_document_cmd failed: " + done.stderr.decode("utf-8", "replace").strip())
    return elapsed

def python_csv():
    start = time.perf_counter()
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    return time.perf_counter() - start, len(rows)

best_v = min(velmora() for _ in range(runs))
best_p, records = min(python_csv() for _ in range(runs))
print("file: %.1f MB, %d records" % (size / 1e6, records))
print("velmora open_document_cmd, reply to /dev/null: %.3f s" % best_v)
print("python3 csv.reader into rows:                  %.3f s" % best_p)
print("ratio velmora / python: %.2f" % (best_v / best_p))
PY
