# Writes, with python-docx, a text document into the path given: a table whose cells hold lists
# numbered by the template's list styles: bullets under a cell's first words, numbers beside
# them, a cell starting with its bullets and ending with a paragraph of plain words.
import sys

import docx

d = docx.Document()
d.add_paragraph("Before the table")
t = d.add_table(rows=2, cols=2)
t.style = "Table Grid"
cell = t.cell(0, 0)
cell.paragraphs[0].text = "Fruit"
for word in ("apple", "pear", "plum"):
    cell.add_paragraph(word, style="List Bullet")
cell = t.cell(0, 1)
cell.paragraphs[0].text = "Steps"
for word in ("wash", "cut", "serve"):
    cell.add_paragraph(word, style="List Number")
cell = t.cell(1, 0)
cell.paragraphs[0].text = "alpha"
cell.paragraphs[0].style = "List Bullet"
cell.add_paragraph("beta", style="List Bullet")
cell.add_paragraph("closing words")
t.cell(1, 1).text = "plain"
d.add_paragraph("After the table")
d.save(sys.argv[1])
