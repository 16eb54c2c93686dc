# Writes a text document with python-docx into the path given: a table whose cells dress their
# words (a bold word beside the same word plain, red and large words), line them up left, right
# and centred, and fill one cell yellow.
import sys

import docx
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Pt, RGBColor

d = docx.Document()
t = d.add_table(rows=3, cols=2)
t.style = "Table Grid"


def put(row, col, text, align=None, **looks):
    p = t.cell(row, col).paragraphs[0]
    run = p.add_run(text)
    for name, value in looks.items():
        if name == "color":
            run.font.color.rgb = RGBColor.from_string(value)
        elif name == "size":
            run.font.size = Pt(value)
        else:
            setattr(run, name, value)
    if align is not None:
        p.alignment = align


put(0, 0, "Kalınca", bold=True)
put(0, 1, "Kalınca")
put(1, 0, "solda")
put(1, 1, "sarıda")
put(2, 0, "sağda", WD_ALIGN_PARAGRAPH.RIGHT, color="C00000")
put(2, 1, "ortada", WD_ALIGN_PARAGRAPH.CENTER, italic=True, size=14)
shd = OxmlElement("w:shd")
shd.set(qn("w:val"), "clear")
shd.set(qn("w:color"), "auto")
shd.set(qn("w:fill"), "FFFF00")
t.cell(1, 1)._tc.get_or_add_tcPr().append(shd)
d.add_paragraph("sonra")
d.save(sys.argv[1])
