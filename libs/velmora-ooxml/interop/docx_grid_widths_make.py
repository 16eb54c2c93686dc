# Writes a text document with python-docx into the path given: a table of three columns whose
# cells are 2, 9 and 4 cm wide and whose grid gives no widths, with the grid's columns left
# without widths ("bare", the second argument) or with no grid at all ("none").
import sys

import docx
from docx.oxml.ns import qn
from docx.shared import Cm

d = docx.Document()
mode = sys.argv[2]
t = d.add_table(rows=2, cols=3)
t.style = "Table Grid"
widths = [Cm(2), Cm(9), Cm(4)]
for r, row in enumerate(t.rows):
    for c, cell in enumerate(row.cells):
        cell.width = widths[c]
        cell.text = "cell%d%d" % (r, c)
grid = t._tbl.tblGrid
if mode == "bare":
    for col in grid.findall(qn("w:gridCol")):
        del col.attrib[qn("w:w")]
else:
    t._tbl.remove(grid)
d.add_paragraph("after")
d.save(sys.argv[1])
