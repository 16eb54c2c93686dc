# Writes a docx with python-docx for the PDF export: a word with 5 points of room between its
# letters beside the same word without, and a table of a narrow first column (1 inch) and a wide
# second one (4 inches) whose first column's cell spans the first two rows.
import sys

import docx
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.shared import Inches

d = docx.Document()
p = d.add_paragraph()
run = p.add_run("aralıklı")
spacing = OxmlElement("w:spacing")
spacing.set(qn("w:val"), "100")  # twentieths of a point
run._r.get_or_add_rPr().append(spacing)
p.add_run(" sıkışık")
t = d.add_table(rows=3, cols=2)
t.style = d.styles["Table Grid"]
t.autofit = False
t.columns[0].width = Inches(1)
t.columns[1].width = Inches(4)
for row in t.rows:
    row.cells[0].width = Inches(1)
    row.cells[1].width = Inches(4)
merged = t.cell(0, 0).merge(t.cell(1, 0))
merged.text = "birleşik"
t.cell(0, 1).text = "birinci"
t.cell(1, 1).text = "ikinci"
t.cell(2, 0).text = "alt"
t.cell(2, 1).text = "üçüncü"
d.save(sys.argv[1])
