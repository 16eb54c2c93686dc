# Text documents in columns, as python-docx makes them (the columns written into each section's
# properties as Word writes them):
#   column_files.py DIR
# flow.docx     one section in two columns of long paragraphs, over more than one page
# flow3.docx    three columns of unequal widths with a rule between them
# sections.docx a line, then two balanced columns, three columns, two columns holding one
#               line, and one column again, all on the first page
# labels.docx   a bullet and a numbered list whose level draws its label at 16 points
# breaks.docx   two columns, a column break inside the first paragraph and one ending the
#               second
import re
import sys
import zipfile

import docx
from docx.enum.section import WD_SECTION
from docx.enum.text import WD_BREAK
from docx.oxml import OxmlElement
from docx.oxml.ns import qn

out = sys.argv[1]


def columns(section, count, rule=False, widths=None):
    props = section._sectPr
    for old in props.findall(qn("w:cols")):
        props.remove(old)
    cols = OxmlElement("w:cols")
    cols.set(qn("w:num"), str(count))
    cols.set(qn("w:space"), "720")
    if rule:
        cols.set(qn("w:sep"), "1")
    if widths:
        cols.set(qn("w:equalWidth"), "0")
        for width in widths:
            col = OxmlElement("w:col")
            col.set(qn("w:w"), str(width))
            col.set(qn("w:space"), "720")
            cols.append(col)
    props.append(cols)


def words(tag, n):
    return " ".join("%s%03d" % (tag, i) for i in range(n))


d = docx.Document()
for k in range(6):
    d.add_paragraph(words("p%dw" % k, 170))
columns(d.sections[0], 2)
d.save(out + "/flow.docx")

d = docx.Document()
for k in range(6):
    d.add_paragraph(words("p%dw" % k, 120))
columns(d.sections[0], 3, rule=True, widths=[2600, 2200, 2400])
d.save(out + "/flow3.docx")

d = docx.Document()
d.add_paragraph("Opening line in one column.")
columns(d.sections[0], 1)
for count, tag, n, size in ((2, "two", 12, 5), (3, "three", 12, 5), (2, "solo", 1, 2)):
    section = d.add_section(WD_SECTION.CONTINUOUS)
    for k in range(n):
        d.add_paragraph("%s%02d " % (tag, k) + words("%s%dx" % (tag[:2], k), size))
    columns(section, count)
section = d.add_section(WD_SECTION.CONTINUOUS)
d.add_paragraph("Closing line in one column.")
columns(section, 1)
d.save(out + "/sections.docx")

d = docx.Document()
for k in range(3):
    d.add_paragraph("bullet item %d" % k, style="List Bullet")
for k in range(3):
    d.add_paragraph("numbered item %d" % k, style="List Number")
d.save(out + "/labels.docx")
# Every list level draws its label at 16 points (sz is in half points).
path = out + "/labels.docx"
with zipfile.ZipFile(path) as z:
    parts = {name: z.read(name) for name in z.namelist()}
numbering = parts["word/numbering.xml"].decode("utf-8")


def sized(level):
    level = re.sub(r"<w:sz(Cs)? [^>]*/>", "", level.group(0))
    if "</w:rPr>" in level:
        return level.replace("</w:rPr>", "<w:sz w:val=\"32\"/></w:rPr>")
    return level.replace("</w:lvl>", "<w:rPr><w:sz w:val=\"32\"/></w:rPr></w:lvl>")


numbering = re.sub(r"<w:lvl .*?</w:lvl>", sized, numbering, flags=re.S)
parts["word/numbering.xml"] = numbering.encode("utf-8")
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)

d = docx.Document()
p = d.add_paragraph("Leftfirst words")
p.add_run().add_break(WD_BREAK.COLUMN)
p.add_run("Rightsecond words")
d.add_paragraph("Rightthird words").add_run().add_break(WD_BREAK.COLUMN)
d.add_paragraph("Pagetwo words")
columns(d.sections[0], 2)
d.save(out + "/breaks.docx")
