# Writes a text document with python-docx into the path given: thirty paragraphs on a page laid
# out in two columns.
import sys

import docx
from docx.oxml import OxmlElement
from docx.oxml.ns import qn

d = docx.Document()
for i in range(30):
    d.add_paragraph("Sütun metni %d uzun bir satır olarak yazılmış bir paragraf." % i)
section = d.sections[0]._sectPr
cols = section.find(qn("w:cols"))
if cols is None:
    cols = OxmlElement("w:cols")
    section.append(cols)
cols.set(qn("w:num"), "2")
cols.set(qn("w:space"), "720")
d.save(sys.argv[1])
