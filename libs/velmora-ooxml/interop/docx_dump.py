# Reads each .docx named on the command line with python-docx and prints, per file, one JSON
# line: the body's paragraphs as [style name, text] and its top-level tables as cell texts.
# Paragraph text is every w:t (links and insertions included) with "\n" per line break.
import json
import sys

import docx
from docx.oxml.ns import qn


def para_text(p):
    out = []
    for el in p._p.iter():
        if el.tag == qn("w:t"):
            out.append(el.text or "")
        elif el.tag == qn("w:br") and el.get(qn("w:type")) in (None, "textWrapping"):
            out.append("\n")
    return "".join(out)


for path in sys.argv[1:]:
    d = docx.Document(path)
    paragraphs = [[p.style.name, para_text(p)] for p in d.paragraphs]
    tables = [[["\n".join(para_text(p) for p in tc.paragraphs) for tc in row.cells] for row in t.rows] for t in d.tables]
    print(json.dumps({"file": path.rsplit("/", 1)[-1], "paragraphs": paragraphs, "tables": tables}, ensure_ascii=False))
