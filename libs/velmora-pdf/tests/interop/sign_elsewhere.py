# Signs an unencrypted PDF as other signing programs do: one incremental update adds a signature
# field on page 1 (beside the fields and annotations already there) whose detached CMS, made by
# the openssl program, covers the whole file but the signature itself. CAdES signatures carry the
# signing certificate among the signed attributes, as their readers require.
#   sign_elsewhere.py IN OUT CERT.pem KEY.pem [SUBFILTER [FIELD NAME]]
import re
import subprocess
import sys

src, dst, cert, key = sys.argv[1:5]
sub_filter = sys.argv[5] if len(sys.argv) > 5 else "adbe.pkcs7.detached"
field_name = sys.argv[6] if len(sys.argv) > 6 else "OtherSignature"
data = open(src, "rb").read()


def qpdf(*args):
    return subprocess.run(["qpdf", *args], capture_output=True, text=True, check=True).stdout.strip()


root = int(re.findall(rb"/Root\s+(\d+) 0 R", data)[-1])
catalog = qpdf("--show-object=%d" % root, src)
page = int(re.search(r"(\d+) 0 R", qpdf("--show-pages", src).split("\n")[0]).group(1))
page_body = qpdf("--show-object=%d" % page, src)
annots = re.search(r"/Annots (\d+) 0 R", page_body)
annots = qpdf("--show-object=%s" % annots.group(1), src) if annots else (re.search(r"/Annots (\[[^\]]*\])", page_body) or [None, "[]"])[1]
page_body = re.sub(r"/Annots (\d+ 0 R|\[[^\]]*\])", "", page_body)
form_ref = re.search(r"/AcroForm (\d+) 0 R", catalog)
fields = re.search(r"/Fields (\[[^\]]*\])", qpdf("--show-object=%s" % form_ref.group(1), src)).group(1) if form_ref else "[]"
catalog = re.sub(r"/AcroForm \d+ 0 R", "", catalog)
size = int(re.findall(rb"/Size\s+(\d+)", data)[-1])
prev = int(re.findall(rb"startxref\s+(\d+)", data)[-1])
ident = re.findall(rb"/ID\s*(\[\s*<[0-9A-Fa-f]*>\s*<[0-9A-Fa-f]*>\s*\])", data)
sig, widget, form = size, size + 1, size + 2
HOLE = 8192
PLACEHOLDER = b"/ByteRange [0 0000000000 0000000000 0000000000]"
objects = {
    sig: b"<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /" + sub_filter.encode() + b" " + PLACEHOLDER
    + b" /Contents <" + b"0" * (2 * HOLE) + b"> /M (D:20260101000000Z) /Name (Other Signer) >>",
    widget: b"<< /Type /Annot /Subtype /Widget /FT /Sig /T (%s) /V %d 0 R /F 132 /Rect [0 0 0 0] /P %d 0 R >>"
    % (field_name.encode(), sig, page),
    form: b"<< /Fields %s%d 0 R] /SigFlags 3 >>" % (fields[:-1].encode(), widget),
    root: catalog[:-2].rstrip().encode("latin1") + b" /AcroForm %d 0 R >>" % form,
    page: page_body[:-2].rstrip().encode("latin1") + b" /Annots %s%d 0 R] >>" % (annots[:-1].encode(), widget),
}
out = bytearray(data if data.endswith(b"\n") else data + b"\n")
offsets = {}
for n in sorted(objects):
    offsets[n] = len(out)
    out += b"%d 0 obj\n%s\nendobj\n" % (n, objects[n])
xref = len(out)
out += b"xref\n" + b"".join(b"%d 1\n%010d 00000 n \n" % (n, offsets[n]) for n in sorted(objects))
out += b"trailer\n<< /Size %d /Root %d 0 R /Prev %d %s >>\nstartxref\n%d\n%%%%EOF\n" % (
    size + 3, root, prev, b"/ID " + ident[-1] if ident else b"", xref)

hole = out.index(b"/Contents <", offsets[sig]) + len(b"/Contents ")
hole_end = hole + 2 * HOLE + 2
at = out.index(PLACEHOLDER, offsets[sig])
out[at:at + len(PLACEHOLDER)] = (b"/ByteRange [0 %d %d %d]" % (hole, hole_end, len(out) - hole_end)).ljust(len(PLACEHOLDER))
cms = subprocess.run(["openssl", "cms", "-sign", "-binary", "-outform", "DER", "-md", "sha256", *(["-cades"] if "CAdES" in sub_filter else []), "-signer", cert, "-inkey", key],
                     input=bytes(out[:hole]) + bytes(out[hole_end:]), capture_output=True, check=True).stdout
signature = cms.hex().encode()
out[hole + 1:hole + 1 + len(signature)] = signature
open(dst, "wb").write(bytes(out))
