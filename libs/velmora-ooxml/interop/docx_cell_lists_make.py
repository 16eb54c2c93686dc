# Writes, with python-docx, a text document into the path given: a table whose cells hold lists
# numbered by the template's list styles: bullets under a cell's first words, numbers beside
# them, a cell starting with its bullets and ending with a paragraph of plain words; then a list
# as Word makes one, its items in "List Paragraph" (no space between its paragraphs) numbered by
# a bullet definition of the file's own, with a deeper item.
import sys

import docx
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls, qn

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
numbering = d.part.numbering_part.element
bullets = parse_xml(
    '<w:abstractNum %s w:abstractNumId="71"><w:multiLevelType w:val="hybridMultilevel"/>'
    '<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="\u2022"/><w:lvlJc w:val="left"/>'
    '<w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>'
    '<w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="o"/><w:lvlJc w:val="left"/>'
    '<w:pPr><w:ind w:left="1440" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>' % nsdecls("w"))
first_num = numbering.find(qn("w:num"))
if first_num is not None:
    first_num.addprevious(bullets)
else:
    numbering.append(bullets)
numbering.append(parse_xml('<w:num %s w:numId="81"><w:abstractNumId w:val="71"/></w:num>' % nsdecls("w")))
for word, level in (("wordone", 0), ("wordinner", 1), ("wordtwo", 0)):
    p = d.add_paragraph(word, style="List Paragraph")
    p._p.get_or_add_pPr().append(parse_xml(
        '<w:numPr %s><w:ilvl w:val="%d"/><w:numId w:val="81"/></w:numPr>' % (nsdecls("w"), level)))
d.add_paragraph("Last words")
d.save(sys.argv[1])
