"""A three-page document whose footer reads "Page {PAGE} of {NUMPAGES}" and whose header shows a
date field, its fields simple ones (argument "simple") or in field characters ("complex"), each
holding the stale result Word leaves in a file it has not laid out.
Usage: docx_fields_make.py OUT.docx simple|complex"""
import sys

import docx
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.oxml import OxmlElement
from docx.oxml.ns import qn


def simple(p, code, shown):
    f = OxmlElement("w:fldSimple")
    f.set(qn("w:instr"), code)
    r = OxmlElement("w:r")
    t = OxmlElement("w:t")
    t.text = shown
    r.append(t)
    f.append(r)
    p._p.append(f)


def in_characters(p, code, shown):
    def char(kind):
        r = OxmlElement("w:r")
        c = OxmlElement("w:fldChar")
        c.set(qn("w:fldCharType"), kind)
        r.append(c)
        p._p.append(r)

    char("begin")
    r = OxmlElement("w:r")
    i = OxmlElement("w:instrText")
    i.set(qn("xml:space"), "preserve")
    i.text = code
    r.append(i)
    p._p.append(r)
    char("separate")
    p.add_run(shown)
    char("end")


out, kind = sys.argv[1], sys.argv[2]
field = simple if kind == "simple" else in_characters
d = docx.Document()
foot = d.sections[0].footer.paragraphs[0]
foot.alignment = WD_ALIGN_PARAGRAPH.CENTER
foot.add_run("Page ")
field(foot, " PAGE ", "1")
foot.add_run(" of ")
field(foot, " NUMPAGES ", "1")
head = d.sections[0].header.paragraphs[0]
head.add_run("Printed ")
field(head, ' DATE \\@ "yyyy" ', "1999")
for i in range(3):
    d.add_paragraph("Chapter %d body text." % (i + 1))
    if i < 2:
        d.add_page_break()
d.save(out)
