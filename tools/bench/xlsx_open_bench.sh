#!/usr/bin/env bash
# Opening a workbook of 1,000,000 cells (numbers, shared strings, a few styles, 5 % simple
# formulas) through the back end's open command (read, recalculation, reply JSON) beside
# python3-openpyxl in read-only mode reading every value and LibreOffice converting it to CSV,
# in one run. The workbook is written by Python's zipfile.
#
#   tools/bench/xlsx_open_bench.sh [VELMORA_CLI] [CELLS] [RUNS] [OTHER_VELMORA_CLI]
#
# VELMORA_CLI defaults to build/tools/velmora-cli/velmora-cli; CELLS to 1000000; RUNS to 3 (the
# best run of each side counts; LibreOffice runs once). The command runs in a throw-away
# application-data folder. Each side's processor time (every thread) is given beside its wall
# time, with the load average: on a busy machine the processor-time ratio is the steadier one.
# The command's peak resident memory is given against its reply's size. A second velmora-cli
# (an older build) is timed in the same run; its reply must be the same bytes. PIN=CPU runs
# every side under `taskset -c CPU` (one core).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/tools/velmora-cli/velmora-cli}"
cells="${2:-1000000}"
runs="${3:-3}"
other="${4:-}"

if [[ ! -x "$cli" ]]; then
  echo "velmora-cli not found at $cli (build the target velmora-cli first)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

/usr/bin/python3 - "$cli" "$work" "$cells" "$runs" "$other" <<'PY'
import json, os, random, resource, shutil, subprocess, sys, time, zipfile

cli, work, cells, runs, other = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
pin = ["taskset", "-c", os.environ["PIN"]] if os.environ.get("PIN") else []
if pin:
    os.sched_setaffinity(0, {int(os.environ["PIN"])})
path = os.path.join(work, "bench.xlsx")
cols = 20
rows = cells // cols
rng = random.Random(7)
words = ["Ankara", "İzmir", "çalışma", "report", "Ödeme", "value", "şube", "total"]

def col(c):
    s = ""
    c += 1
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s

parts = []
for r in range(1, rows + 1):
    cs = []
    for c in range(cols):
        ref = "%s%d" % (col(c), r)
        k = (r * cols + c) % 20
        if k == 0 and c > 0:
            cs.append('<c r="%s"><f>%s%d*2+1</f><v>0</v></c>' % (ref, col(c - 1), r))
        elif k % 4 == 1:
            cs.append('<c r="%s" t="s" s="%d"><v>%d</v></c>' % (ref, k % 3, rng.randrange(len(words))))
        else:
            cs.append('<c r="%s" s="%d"><v>%s</v></c>' % (ref, k % 3, rng.randrange(1000000) / 100))
    parts.append('<row r="%d">%s</row>' % (r, "".join(cs)))
sheet = '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>' % "".join(parts)
ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
        '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>')
    z.writestr("_rels/.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % rel)
    z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>' % (ns, rel))
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>'
        '<Relationship Id="rId3" Type="%s/styles" Target="styles.xml"/></Relationships>' % (rel, rel, rel))
    z.writestr("xl/sharedStrings.xml", '<sst xmlns="%s">%s</sst>' % (ns, "".join("<si><t>%s</t></si>" % w for w in words)))
    z.writestr("xl/styles.xml", '<styleSheet xmlns="%s"><fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts>'
        '<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
        '<borders count="1"><border/></borders><cellXfs count="3"><xf fontId="0" fillId="0" borderId="0" numFmtId="0"/>'
        '<xf fontId="1" fillId="0" borderId="0" numFmtId="0"/><xf fontId="0" fillId="0" borderId="0" numFmtId="2"/></cellXfs></styleSheet>' % ns)
    z.writestr("xl/worksheets/sheet1.xml", sheet)
size = os.path.getsize(path)

env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), HOME=work)
args = json.dumps({"path": path})

def children_cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime

# (wall seconds, processor seconds of every thread)
# (wall, processor, peak resident bytes); the peak from /usr/bin/time, as a child of this
# process would count the memory it had when it was forked.
def velmora(binary=cli):
    peak_file = os.path.join(work, "peak")
    cpu = children_cpu()
    start = time.perf_counter()
    done = subprocess.run(pin + ["/usr/bin/time", "-f", "%M", "-o", peak_file, binary, "invoke", "open_document_cmd",
                          args], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("open_document_cmd failed: " + done.stderr.decode("utf-8", "replace").strip())
    with open(peak_file) as f:
        peak = int(f.read().split()[-1]) * 1024
    return elapsed, children_cpu() - cpu, peak

def reply_of(binary):
    done = subprocess.run([binary, "invoke", "open_document_cmd", args], capture_output=True, env=env, check=True)
    return done.stdout

def openpyxl_read():
    import openpyxl
    cpu = time.process_time()
    start = time.perf_counter()
    wb = openpyxl.load_workbook(path, read_only=True)
    n = 0
    for row in wb.active.iter_rows(values_only=True):
        n += sum(1 for v in row if v is not None)
    wb.close()
    return time.perf_counter() - start, time.process_time() - cpu, n

def soffice_csv():
    if not shutil.which("soffice"):
        return None
    out = os.path.join(work, "csv")
    start = time.perf_counter()
    subprocess.run(pin + ["soffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"), "--headless",
                    "--convert-to", "csv", "--outdir", out, path], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

reply_size = len(reply_of(cli))
if other and reply_of(other) != reply_of(cli):
    sys.exit("the two builds give different replies")
load_before = os.getloadavg()[0]
timed = {}
for _ in range(runs):
    for binary in [cli] + ([other] if other else []):
        timed.setdefault(binary, []).append(velmora(binary))
best_v, cpu_v, peak_v = min(timed[cli])
best_p, cpu_p, values = min(openpyxl_read() for _ in range(runs))
lo = soffice_csv()
print("file: %.1f MB, %d cells (%d values read by openpyxl)" % (size / 1e6, rows * cols, values))
print("machine: %d cores%s, load average %.1f before, %.1f after" % (os.cpu_count(), " (every side pinned to core %s)" % os.environ["PIN"] if pin else "", load_before, os.getloadavg()[0]))
print("velmora open_document_cmd (read, recalculation, reply to /dev/null): %.3f s (processor %.3f s)" % (best_v, cpu_v))
print("  peak memory %.0f MB, %.2fx the reply's %.1f MB" % (peak_v / 1e6, peak_v / reply_size, reply_size / 1e6))
if other:
    w, c, m = min(timed[other])
    print("other build: %.3f s (processor %.3f s), peak %.0f MB (%.2fx the reply); this build %.2fx its speed"
          % (w, c, m / 1e6, m / reply_size, w / best_v))
print("openpyxl read-only, every value:                                  %.3f s (processor %.3f s)" % (best_p, cpu_p))
if lo is not None:
    print("soffice --headless --convert-to csv (one run, start-up included):  %.3f s" % lo)
print("ratio openpyxl / velmora: %.1f (processor time: %.1f)" % (best_p / best_v, cpu_p / cpu_v))
if lo is not None:
    print("ratio soffice / velmora:  %.1f" % (lo / best_v))
PY
