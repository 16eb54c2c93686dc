# Writes a text document with python-docx into the path given: a table of three columns whose
# cells are 2, 9 and 4 cm wide and whose grid gives no widths, with the grid's columns left
# without widths ("bare", the second argument) or with no grid at all ("none"); or ("pct") the
# same columns' shares of the text's width, the cells' widths given as percentages of the table's,
# itself as wide as the text, and no grid.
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
        if mode == "pct":
            tcw = cell._tc.tcPr.find(qn("w:tcW"))
            tcw.set(qn("w:type"), "pct")
            tcw.set(qn("w:w"), str(round(5000 * widths[c] / sum(widths))))
        cell.text = "cell%d%d" % (r, c)
grid = t._tbl.tblGrid
if mode == "pct":
    tblw = t._tbl.tblPr.find(qn("w:tblW"))
    tblw.set(qn("w:type"), "pct")
    tblw.set(qn("w:w"), "5000")
if mode == "bare":
    for col in grid.findall(qn("w:gridCol")):
        del col.attrib[qn("w:w")]
else:
    t._tbl.remove(grid)
d.add_paragraph("after")
d.save(sys.argv[1])
