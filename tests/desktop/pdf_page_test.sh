#!/usr/bin/env bash
# A PDF given on the command line in the real webview: starts the real binary under Xvfb with a
# two-page PDF as its argument and the test hook VELMORA_SHELL_TEST_PDF_PROBE, and checks that the
# PDF view paints page 1 with PDF.js's own worker (never its worker code on the main thread), shows
# the file's page count and that the content-security policy reported no violation.
#
#   pdf_page_test.sh VELMORA_BINARY
#
# Fails naming Xvfb or python3 when missing.
set -uo pipefail

BIN=$(readlink -f "$1")
. "$(dirname "$0")/desktop_lib.sh"
desktop_under_xvfb VELMORA_PDF_PAGE_INNER 200 1380x900 python3
desktop_home pdf-page

# Two A4 pages; page 1 carries a dark band so that painting shows in its pixels.
python3 - "$WORK/sample.pdf" <<'PY'
import sys
pages = [b"0.1 0.2 0.3 rg 60 700 475 60 re f BT /F1 24 Tf 72 640 Td (First page) Tj ET",
         b"BT /F1 24 Tf 72 640 Td (Second page) Tj ET"]
objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
           b"<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>",
           b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
for i, content in enumerate(pages):
    objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % (5 + 2 * i))
    objects.append(b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
out = bytearray(b"%PDF-1.7\n")
offsets = []
for n, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n" % n + body + b"\nendobj\n"
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
for o in offsets:
    out += b"%010d 00000 n \n" % o
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
open(sys.argv[1], "wb").write(bytes(out))
PY

cd "$WORK"
VELMORA_SHELL_TEST_PDF_PROBE=120 "$BIN" "$WORK/sample.pdf" >"$APP_LOG" 2>&1 &
pid=$!

deadline=$((SECONDS + 170))
until grep -q "pdf probe" "$APP_LOG" 2>/dev/null || [ $SECONDS -ge $deadline ]; do sleep 0.5; done
if line=$(grep -m1 "pdf probe" "$APP_LOG"); then
  echo "$line"
  verdict=$(python3 - "$line" <<'PY'
import json, sys
line = sys.argv[1]
if "pdf probe: " not in line:
    print("FAIL the probe did not run: " + line)
    sys.exit(0)
outcome = json.loads(line.split("pdf probe: ", 1)[1])
checks = [
    (outcome.get("painted") is True, "page 1 is painted", "page 1 was not painted"),
    (outcome.get("fallback") is False, "no fallback page", "the fallback page is shown"),
    (outcome.get("main_thread_worker") is False, "PDF.js ran its own worker",
     "PDF.js ran its worker code on the main thread"),
    (str(outcome.get("pages") or "").endswith("1 / 2"), "the status bar shows page 1 of 2",
     "the status bar shows " + repr(outcome.get("pages"))),
    (outcome.get("violations") == [], "the policy reported no violation",
     "the policy reported " + repr(outcome.get("violations"))),
]
for ok, good, bad in checks:
    print(("ok " if ok else "FAIL ") + (good if ok else bad))
PY
)
  tally_checks "$verdict"
else
  fail "no probe outcome from the shell"
fi

if [ $failures -ne 0 ]; then
  echo "--- application output"; cat "$APP_LOG"
  exit 1
fi
echo "pdf page test passed"
