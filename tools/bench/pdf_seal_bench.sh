#!/usr/bin/env bash
# Opening and sealing PDF files through the back end's commands, for one build or two side by side
# in one run: a 500-page file opened (page count, seals, annotations, base64 reply), the same
# file sealed without a certificate, sealed with a PKCS#12 certificate made by openssl, and saved
# with 50 annotations. With a second velmora-cli the figures of both are printed with their
# ratio; the target for a change is to stay within 1.10 of the build before it.
#
#   tools/bench/pdf_seal_bench.sh [VELMORA_CLI] [BASELINE_CLI] [PAGES] [RUNS]
#
# VELMORA_CLI defaults to build/tools/velmora-cli/velmora-cli; PAGES to 500; RUNS to 7 (the
# two builds take turns). The ratio is of the best processor time of each side, which other load
# on the machine stretches far less than wall time (medians also printed).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/tools/velmora-cli/velmora-cli}"
base="${2:-}"
pages="${3:-500}"
runs="${4:-7}"

for c in "$cli" ${base:+"$base"}; do
  if [[ ! -x "$c" ]]; then
    echo "velmora-cli not found at $c" >&2
    exit 2
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj '/CN=Bench' \
  >/dev/null 2>&1 && openssl pkcs12 -export -inkey key.pem -in cert.pem -out bench.p12 -passout pass:bench >/dev/null 2>&1)

python3 - "$work" "$pages" "$runs" "$cli" ${base:+"$base"} <<'PY'
import base64, json, os, resource, statistics, subprocess, sys, time

work, pages, runs, clis = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), HOME=work)

def pdf(n):
    bodies = ["<< /Type /Catalog /Pages 2 0 R >>", "", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
    kids = []
    for i in range(n):
        kids.append("%d 0 R" % (4 + 2 * i))
        bodies.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents %d 0 R >>" % (5 + 2 * i))
        text = "BT /F1 11 Tf 72 760 Td (Page %d of %d) Tj ET\n" % (i + 1, n) * 40
        bodies.append("<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text))
    bodies[1] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join(kids), n)
    out, offsets = "%PDF-1.7\n", []
    for i, b in enumerate(bodies):
        offsets.append(len(out))
        out += "%d 0 obj\n%s\nendobj\n" % (i + 1, b)
    xref = len(out)
    out += "xref\n0 %d\n0000000000 65535 f \n" % (len(bodies) + 1) + "".join("%010d 00000 n \n" % o for o in offsets)
    out += "trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(bodies) + 1, xref)
    return out.encode("latin-1")

path = os.path.join(work, "bench.pdf")
data = pdf(pages)
open(path, "wb").write(data)
b64 = base64.b64encode(data).decode()
request = {"signerName": "Ada", "reason": "Bench", "location": "Ankara", "pageIndex": 0,
           "xNorm": 0.56, "yNorm": 0.78, "widthNorm": 0.36, "heightNorm": 0.14}
with_cert = dict(request, p12Path=os.path.join(work, "bench.p12"), p12Password="bench")
notes = [{"id": "n%d" % i, "pageIndex": i % pages, "kind": "stickyNote", "xNorm": 0.1, "yNorm": 0.1, "widthNorm": 0.3,
          "heightNorm": 0.1, "color": "#fef3c7", "text": "Kontrol %d" % i, "imageDataUrl": None, "points": None,
          "author": "Ada", "createdAt": "2026-01-01T00:00:00Z"} for i in range(50)]
state = {"metadata": {"title": "bench.pdf", "author": "", "subject": "", "keywords": "", "createdAt": None,
                      "modifiedAt": None, "language": None},
         "pdfBase64": b64, "pageCount": pages, "annotations": notes, "signatures": []}
tasks = {
    "open %d pages" % pages: ("open_document_cmd", {"path": path}),
    "seal": ("sign_pdf_cmd", {"pdfBase64": b64, "request": request}),
    "seal with certificate": ("sign_pdf_cmd", {"pdfBase64": b64, "request": with_cert}),
    "save 50 annotations": ("save_document_cmd", {"path": os.path.join(work, "out.pdf"), "format": "pdf",
                                                 "document": {"kind": "pdf", "payload": state}}),
}
inputs = {name: json.dumps(args).encode() for name, (cmd, args) in tasks.items()}

# Processor time (user and system) of the command's process: on a busy machine wall time mostly
# measures the others.
def once(cli, name):
    cmd = tasks[name][0]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run([cli, "invoke", cmd], input=inputs[name], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, env=env)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return (cpu, wall) if done.returncode == 0 else None

print("%d pages, %.1f MB; %d runs, builds taking turns; processor time best and median (median wall time)" % (pages, len(data) / 1e6, runs))
for name in tasks:
    samples = {cli: [] for cli in clis}
    for _ in range(runs):
        for cli in clis:
            samples[cli].append(once(cli, name))
    medians = []
    for cli in clis:
        ok = [s for s in samples[cli] if s is not None]
        medians.append((min(s[0] for s in ok), statistics.median(s[0] for s in ok), statistics.median(s[1] for s in ok))
                       if len(ok) == len(samples[cli]) else None)
    line = "%-24s" % name + "".join(("%7.3f s %7.3f s (%.3f)" % m) if m is not None else "             (fails)" for m in medians)
    if len(medians) == 2 and None not in medians:
        line += "   ratio %.2f" % (medians[0][0] / medians[1][0])
    print(line)
PY
