# Changes what page 1 shows in an incremental update, as an editor saving over a signed file
# does: a new content stream draws a box over the page's own.
#   change_page.py IN OUT
import re
import subprocess
import sys

src, dst = sys.argv[1:3]
data = open(src, "rb").read()


def qpdf(*args):
    return subprocess.run(["qpdf", *args], capture_output=True, text=True, check=True).stdout.strip()


root = int(re.findall(rb"/Root\s+(\d+) 0 R", data)[-1])
page = int(re.search(r"(\d+) 0 R", qpdf("--show-pages", src).split("\n")[0]).group(1))
body = qpdf("--show-object=%d" % page, src)
size = int(re.findall(rb"/Size\s+(\d+)", data)[-1])
prev = int(re.findall(rb"startxref\s+(\d+)", data)[-1])
ident = re.findall(rb"/ID\s*(\[\s*<[0-9A-Fa-f]*>\s*<[0-9A-Fa-f]*>\s*\])", data)
old = re.search(r"/Contents (\d+ 0 R|\[[^\]]*\])", body).group(1)
old = old[1:-1].strip() if old.startswith("[") else old
drawing = b"q 1 0 0 RG 4 w 20 20 200 100 re S Q"
out = bytearray(data if data.endswith(b"\n") else data + b"\n")
offsets = {size: len(out)}
out += b"%d 0 obj\n<< /Length %d >>\nstream\n%s\nendstream\nendobj\n" % (size, len(drawing), drawing)
offsets[page] = len(out)
body = re.sub(r"/Contents (\d+ 0 R|\[[^\]]*\])", "/Contents [%s %d 0 R]" % (old, size), body)
out += b"%d 0 obj\n%s\nendobj\n" % (page, body.encode("latin1"))
xref = len(out)
out += b"xref\n" + b"".join(b"%d 1\n%010d 00000 n \n" % (n, offsets[n]) for n in sorted(offsets))
out += b"trailer\n<< /Size %d /Root %d 0 R /Prev %d %s >>\nstartxref\n%d\n%%%%EOF\n" % (
    size + 1, root, prev, b"/ID " + ident[-1] if ident else b"", xref)
open(dst, "wb").write(bytes(out))
