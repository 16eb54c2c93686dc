# Writes a text document with python-docx into the path given: headings, marks, lists, a
# quote, a table with a header row and a page break.
import sys

import docx

d = docx.Document()
d.add_heading("Rapor", level=1)
p = d.add_paragraph("düz ")
p.add_run("kalın").bold = True
p.add_run(" ve ")
p.add_run("italik").italic = True
d.add_heading("Alt başlık", level=2)
d.add_paragraph("madde bir", style="List Bullet")
d.add_paragraph("madde iki", style="List Bullet")
d.add_paragraph("sıra bir", style="List Number")
d.add_paragraph("sıra iki", style="List Number")
d.add_paragraph("alıntı", style="Quote")
t = d.add_table(rows=2, cols=2)
t.cell(0, 0).text = "A1"
t.cell(0, 1).text = "B1"
t.cell(1, 0).text = "A2"
t.cell(1, 1).text = "B2"
d.add_page_break()
d.add_paragraph("son")
d.save(sys.argv[1])
