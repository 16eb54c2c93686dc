# Writes a text document with python-docx into the path given, its first paragraph opened by a
# capital dropped three lines as Word writes one: a paragraph of its own in a frame (w:framePr
# w:dropCap="drop") before the long paragraph it opens, with a small gap beside it.
import sys

import docx
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls

d = docx.Document()
drop = parse_xml(
    '<w:p %s><w:pPr><w:keepNext/><w:framePr w:dropCap="drop" w:lines="3" w:hSpace="113" w:wrap="around" '
    'w:vAnchor="text" w:hAnchor="text"/><w:spacing w:after="0" w:line="827" w:lineRule="exact"/>'
    '<w:textAlignment w:val="baseline"/></w:pPr><w:r><w:rPr><w:position w:val="-9"/><w:sz w:val="99"/></w:rPr>'
    "<w:t>D</w:t></w:r></w:p>" % nsdecls("w")
)
p = d.add_paragraph(
    "ropped capital opens this paragraph, which runs on long enough to wrap over several lines so that the "
    "large letter stands beside three of them and the words after it go on below the letter at the margin "
    "again, for a few more words than fit beside it, and then some more words still, so that every program "
    "has a line or two of the paragraph below the capital."
)
p._p.addprevious(drop)
d.add_paragraph("Plain words after it.")
d.save(sys.argv[1])
