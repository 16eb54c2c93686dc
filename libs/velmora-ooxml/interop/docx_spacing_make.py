"""Writes a docx of one-line paragraphs in Liberation Sans whose spacing LibreOffice lays out.

pitch: runs of paragraphs at single, 1.15 and double spacing, an exact and a least height, then
space before, space after and both (the larger of a space after and the next space before stands
between them), and a larger size.
headings: headings of two levels between paragraphs, spaced by their styles (the template's
heading styles over its defaults).
styles: paragraphs that set no spacing of their own, in the template's body text, in its "Body
Text" style and in its "List Paragraph" style, which leaves out the space between its paragraphs.
indents: paragraphs and a heading standing in from the left, the right or both, out into the
margin, with their first line further in or hanging out before the others; then items of a list
in a style that sets the same indent as the list, numbered ones with space before.
tops: a first paragraph with space before, enough lines to fill the page, a paragraph with space
before that the text flows onto the next page with (it loses that space there), and one after a
page break (it keeps it).
"""
import sys

import docx
from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_LINE_SPACING
from docx.shared import Pt

out, kind = sys.argv[1], sys.argv[2]
d = docx.Document()
section = d.sections[0]
section.page_width, section.page_height = Pt(595), Pt(842)
section.top_margin = section.bottom_margin = section.left_margin = section.right_margin = Pt(72)


def para(text, before=0, after=0, line=1.0, rule=None, size=11, page_break=False):
    p = d.add_paragraph()
    for i, piece in enumerate(text.split("|")):
        r = p.add_run(piece)
        r.font.name = "Liberation Sans"
        r.font.size = Pt(size)
        if i < text.count("|"):
            r.add_break()
    f = p.paragraph_format
    f.space_before, f.space_after = Pt(before), Pt(after)
    if rule == "exact":
        f.line_spacing_rule = WD_LINE_SPACING.EXACTLY
        f.line_spacing = Pt(line)
    elif rule == "atLeast":
        f.line_spacing_rule = WD_LINE_SPACING.AT_LEAST
        f.line_spacing = Pt(line)
    else:
        f.line_spacing = line
    f.page_break_before = page_break
    return f


if kind == "pitch":
    for i in range(3):
        para("Single%d" % i)
    for i in range(3):
        para("Onefifteen%d" % i, line=1.15)
    for i in range(3):
        para("Double%d" % i, line=2.0)
    for i in range(3):
        para("Exact%d" % i, line=20, rule="exact")
    for i in range(3):
        para("Least%d" % i, line=20, rule="atLeast")
    for i in range(3):
        para("Before%d" % i, before=12)
    for i in range(3):
        para("After%d" % i, after=9)
    for i in range(3):
        para("Both%d" % i, before=6, after=10)
    for i in range(3):
        para("Large%d" % i, size=20)
elif kind == "styles":
    for style, words in ((None, ("Plain", "Plainer")), ("Body Text", ("Bodytext", "Bodytexter")),
                         ("List Paragraph", ("Listed", "Lister", "Listest")), (None, ("Closing",))):
        for word in words:
            p = d.add_paragraph(style=style)
            r = p.add_run(word)
            r.font.name = "Liberation Sans"
            r.font.size = Pt(11)
elif kind == "headings":
    para("Opening")
    for level, text in ((1, "Chapter"), (2, "Section"), (1, "Another")):
        h = d.add_heading(level=level)
        r = h.add_run(text)
        r.font.name = "Liberation Sans"
        para(text.lower())
elif kind == "indents":
    para("Margin")
    for text, left, right, first in (
            ("Quoted", 28.35, 28.35, None),
            # Two words a line between indents 120 points apart.
            ("Narrowone Narrowtwo Narrowthree Narrowfour", 20, 311, None),
            ("Firstline|Secondline", 36, 0, 36),
            ("Hanging|Hangsecond", 36, 0, -18),
            ("Outdented", -36, 0, None),
            ("Plainafter", None, None, None)):
        f = para(text)
        if left is not None:
            f.left_indent, f.right_indent = Pt(left), Pt(right)
        if first is not None:
            f.first_line_indent = Pt(first)
    f = para("Rightset Rightword")
    f.alignment, f.right_indent = WD_ALIGN_PARAGRAPH.RIGHT, Pt(72)
    h = d.add_heading(level=2)
    h.add_run("Indentedhead").font.name = "Liberation Sans"
    h.paragraph_format.left_indent = Pt(40)
    # Items of a list in the style for list paragraphs, which sets the indent its numbering does;
    # then numbered ones with space before.
    for word, num_id, before in (("Itemone", 1, 0), ("Itemtwo", 1, 0), ("Itemthree", 5, 12), ("Itemfour", 5, 12)):
        p = d.add_paragraph(style="List Paragraph")
        r = p.add_run(word)
        r.font.name = "Liberation Sans"
        num = p._p.get_or_add_pPr().get_or_add_numPr()
        num.get_or_add_ilvl().val = 0
        num.get_or_add_numId().val = num_id
        p.paragraph_format.space_before = Pt(before)
else:
    para("Top", before=20)
    for i in range(50):
        para("Fill%d" % i)
    para("Flowed", before=20)
    para("Below")
    para("Broken", before=20, page_break=True)
    para("Under")
d.save(out)
