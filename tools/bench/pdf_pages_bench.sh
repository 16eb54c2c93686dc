#!/usr/bin/env bash
# Page copying: rebuild_pdf_pages_cmd reversing a 500-page file beside
# `qpdf --empty --pages in.pdf z-1 -- out.pdf`, in one run.
#
#   tools/bench/pdf_pages_bench.sh [VELMORA_CLI] [PAGES] [RUNS]
#
# The file is generated: every page has its own compressed content stream (40 lines of text),
# a shared font and a link annotation to the next page. Our side is the whole command through
# velmora-cli (JSON and base64 both ways included); its start-up, measured on a one-page call in
# the same run, is also given so the net figure can be read. RUNS defaults to 5 (best run
# counts). Both results are checked with `qpdf --check` and their page order with pdftotext.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/tools/velmora-cli/velmora-cli}"
pages="${2:-500}"
runs="${3:-5}"

[[ -x "$cli" ]] || { echo "velmora-cli not found at $cli (build the target velmora-cli first)" >&2; exit 2; }
command -v qpdf >/dev/null || { echo "qpdf not found (apt-get install qpdf)" >&2; exit 2; }
command -v pdftotext >/dev/null || { echo "pdftotext not found (apt-get install poppler-utils)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$cli" "$work" "$pages" "$runs" <<'PY'
import base64, json, os, subprocess, sys, time, zlib

cli, work, pages, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), HOME=work)

def build(n):
    bodies = ["<< /Type /Catalog /Pages 2 0 R >>", "", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for i in range(n):
        page_obj, content_obj, link_obj = 4 + 3 * i, 5 + 3 * i, 6 + 3 * i
        kids.append(page_obj)
        lines = "".join("1 0 0 1 50 %d Tm (Page %d line %d of the benchmark file) Tj\n" % (800 - 18 * k, i + 1, k) for k in range(40))
        data = zlib.compress(("BT /F1 11 Tf\n" + lines + "ET").encode())
        bodies.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R /Annots [%d 0 R] >>" % (content_obj, link_obj))
        bodies.append(("<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(data)).encode("latin1") + data + b"\nendstream")
        target = 4 + 3 * ((i + 1) % n)
        bodies.append("<< /Type /Annot /Subtype /Link /Rect [50 20 200 40] /Border [0 0 0] /Dest [%d 0 R /Fit] >>" % target)
    bodies[1] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join("%d 0 R" % k for k in kids), n)
    out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, b in enumerate(bodies):
        offsets.append(len(out))
        out += ("%d 0 obj\n" % (i + 1)).encode()
        out += b if isinstance(b, bytes) else b.encode("latin1")
        out += b"\nendobj\n"
    xref = len(out)
    out += ("xref\n0 %d\n0000000000 65535 f \n" % (len(bodies) + 1)).encode()
    for o in offsets: out += ("%010d 00000 n \n" % o).encode()
    out += ("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(bodies) + 1, xref)).encode()
    return bytes(out)

src = os.path.join(work, "in.pdf")
data = build(pages)
open(src, "wb").write(data)
b64 = base64.b64encode(data).decode()

def ours(page_list):
    args = json.dumps({"sources": [b64], "pages": page_list, "metadata": {"title": "Bench", "author": ""}}).encode()
    t0 = time.perf_counter()
    done = subprocess.run([cli, "invoke", "rebuild_pdf_pages_cmd"], input=args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    wall = time.perf_counter() - t0
    if done.returncode != 0:
        sys.exit("rebuild_pdf_pages_cmd failed: " + done.stderr.decode()[:400])
    return wall, base64.b64decode(json.loads(done.stdout))

def theirs(out):
    t0 = time.perf_counter()
    subprocess.run(["qpdf", "--empty", "--pages", src, "z-1", "--", out], check=True)
    return time.perf_counter() - t0

reverse = [{"source": 0, "page": p, "rotation": 0} for p in range(pages, 0, -1)]
best_ours = best_qpdf = best_start = float("inf")
for _ in range(runs):
    start, _ = ours([{"source": 0, "page": 1, "rotation": 0}])
    best_start = min(best_start, start)
    wall, result = ours(reverse)
    best_ours = min(best_ours, wall)
    best_qpdf = min(best_qpdf, theirs(os.path.join(work, "qpdf.pdf")))
mine = os.path.join(work, "ours.pdf")
open(mine, "wb").write(result)
for f in (mine, os.path.join(work, "qpdf.pdf")):
    if subprocess.run(["qpdf", "--check", f], stdout=subprocess.DEVNULL).returncode != 0:
        sys.exit("qpdf --check fails on " + f)
first = subprocess.run(["pdftotext", "-f", "1", "-l", "1", mine, "-"], stdout=subprocess.PIPE).stdout.decode()
if ("Page %d line 0" % pages) not in first:
    sys.exit("the first page of our result is not the last source page")
print("pages %d, file %.1f MB, best of %d runs" % (pages, len(data) / 1e6, runs))
print("rebuild_pdf_pages_cmd (velmora-cli)  %.3f s  (one-page call %.3f s)" % (best_ours, best_start))
print("qpdf --empty --pages in.pdf z-1       %.3f s" % best_qpdf)
print("ratio ours / qpdf                     %.2fx  (net of start-up %.2fx)" % (best_ours / best_qpdf, max(0.0, best_ours - best_start) / best_qpdf))
print("output sizes: ours %d bytes, qpdf %d bytes" % (len(result), os.path.getsize(os.path.join(work, "qpdf.pdf"))))
PY
