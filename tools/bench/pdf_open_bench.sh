#!/usr/bin/env bash
# Opening a large sealed and annotated PDF through the back end's open command (read, page count,
# seal checks with their digests, annotation lines, base64 and the reply JSON) beside sha256sum of
# the same file, in one run. Target: at most 3 times sha256sum's time.
#
#   tools/bench/pdf_open_bench.sh [VELMORA_CLI] [SIZE_MB] [RUNS]
#
# VELMORA_CLI defaults to build/tools/velmora-cli/velmora-cli; SIZE_MB to 200; RUNS to 3 (the
# best run of each side counts). The file gets two seals and an annotation line through the
# real commands; everything runs in a throw-away application-data folder.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
cli="${1:-$root/build/tools/velmora-cli/velmora-cli}"
size_mb="${2:-200}"
runs="${3:-3}"

if [[ ! -x "$cli" ]]; then
  echo "velmora-cli not found at $cli (build the target velmora-cli first)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap '[ -n "${KEEP_WORK:-}" ] && echo "kept $work" >&2 || rm -rf "$work"' EXIT

python3 - "$cli" "$work" "$size_mb" "$runs" <<'PY'
import base64, json, os, random, subprocess, sys, time

cli, work, size_mb, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), HOME=work)

def invoke(name, args):
    done = subprocess.run([cli, "invoke", name], input=json.dumps(args).encode(), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=env)
    if done.returncode != 0:
        sys.exit(name + " failed: " + done.stderr.decode("utf-8", "replace").strip())
    return json.loads(done.stdout)

# Pages whose content streams hold random bytes (line feeds among them), with a correct
# cross-reference table, so that the page count and the scans meet realistic binary data.
rng = random.Random(11)
pages = 40
chunk = size_mb * 1024 * 1024 // pages
out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
offsets = []
def obj(body):
    offsets.append(len(out))
    out.extend(b"%d 0 obj\n" % len(offsets) + body + b"\nendobj\n")
obj(b"<< /Type /Catalog /Pages 2 0 R >>")
obj(b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % (3 + 2 * i) for i in range(pages)) + b"] /Count %d >>" % pages)
for i in range(pages):
    obj(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R >>" % (4 + 2 * i))
    data = rng.randbytes(chunk)
    obj(b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream")
xref = len(out)
out.extend(b"xref\n0 %d\n0000000000 65535 f \n" % (len(offsets) + 1))
for o in offsets:
    out.extend(b"%010d 00000 n \n" % o)
out.extend(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(offsets) + 1, xref))

request = {"signerName": "Ada", "reason": "Bench", "location": "Ankara", "pageIndex": 0,
           "xNorm": 0.1, "yNorm": 0.1, "widthNorm": 0.2, "heightNorm": 0.1}
sealed = base64.b64encode(bytes(out)).decode()
for signer in ("Ada", "Grace"):
    request["signerName"] = signer
    sealed = invoke("sign_pdf_cmd", {"pdfBase64": sealed, "request": request})["pdfBase64"]
path = os.path.join(work, "bench.pdf")
note = {"id": "n1", "pageIndex": 0, "kind": "stickyNote", "xNorm": 0.5, "yNorm": 0.5, "widthNorm": 0.1,
        "heightNorm": 0.1, "color": "#ffcc00", "text": "Kontrol", "imageDataUrl": None, "points": None,
        "author": "Ada", "createdAt": "2026-01-01T00:00:00+00:00"}
state = {"metadata": {"title": "bench.pdf", "author": "", "subject": "", "keywords": "", "createdAt": None,
                      "modifiedAt": None, "language": None},
         "pdfBase64": sealed, "pageCount": pages, "annotations": [note], "signatures": []}
invoke("save_document_cmd", {"path": path, "format": "pdf", "document": {"kind": "pdf", "payload": state}})
del sealed, state, out
size = os.path.getsize(path)

def check():
    done = subprocess.run([cli, "invoke", "open_document_cmd", json.dumps({"path": path})],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    if done.returncode != 0:
        sys.exit("open_document_cmd failed: " + done.stderr.decode("utf-8", "replace").strip())
    payload = json.loads(done.stdout)["document"]["payload"]
    seals = [s["verified"] for s in payload["signatures"]]
    if seals != [True, True] or len(payload["annotations"]) != 1 or payload["pageCount"] != pages:
        sys.exit("unexpected open result: seals %s, %d annotations, %d pages"
                 % (seals, len(payload["annotations"]), payload["pageCount"]))

# The timed runs send the reply to /dev/null, as sha256sum's digest costs nothing to print.
def velmora():
    start = time.perf_counter()
    subprocess.run([cli, "invoke", "open_document_cmd", json.dumps({"path": path})],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=True)
    return time.perf_counter() - start

def sha256sum():
    start = time.perf_counter()
    subprocess.run(["sha256sum", path], stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

check()
best_s = min(sha256sum() for _ in range(runs))
best_v = min(velmora() for _ in range(runs))
print("file: %.1f MB, %d pages, two seals and an annotation line" % (size / 1e6, pages))
print("velmora open_document_cmd (reply to /dev/null): %.3f s" % best_v)
print("sha256sum:                                   %.3f s" % best_s)
print("ratio velmora / sha256sum: %.2f (target at most 3)" % (best_v / best_s))
PY
