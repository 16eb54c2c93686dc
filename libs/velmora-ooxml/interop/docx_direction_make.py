# Writes a text document with python-docx into the path given: paragraphs that run from right to
# left (w:bidi), one with no alignment of its own (it starts at the right), one aligned to its
# start, one to its end and one centred, and a heading that runs from right to left; a plain
# paragraph between them starts at the left; one more takes its direction from its named style alone. Then Hebrew words: a right-to-left paragraph of them
# with a number and a Latin name among them, and a left-to-right paragraph with Hebrew words
# between its own.
import sys

import docx
import docx.enum.style
from docx.oxml import OxmlElement
from docx.oxml.ns import qn

d = docx.Document()


def right_to_left(p, jc=None):
    ppr = p._p.get_or_add_pPr()
    ppr.append(OxmlElement("w:bidi"))
    if jc:
        e = OxmlElement("w:jc")
        e.set(qn("w:val"), jc)
        ppr.append(e)


right_to_left(d.add_heading("rtlheading", level=1))
right_to_left(d.add_paragraph("rtlplain"))
d.add_paragraph("ltrplain")
right_to_left(d.add_paragraph("rtlstart"), "left")
right_to_left(d.add_paragraph("rtlend"), "right")
right_to_left(d.add_paragraph("rtlcentre"), "center")
styled = d.styles.add_style("Right To Left", docx.enum.style.WD_STYLE_TYPE.PARAGRAPH)
styled.base_style = d.styles["Normal"]
styled.element.get_or_add_pPr().append(OxmlElement("w:bidi"))
d.add_paragraph("rtlstyled", style="Right To Left")
right_to_left(d.add_paragraph("שלום עולם 2024 Velmora זה טקסט"))
d.add_paragraph("Opening words שלום עולם closing words")
d.save(sys.argv[1])
