# Prints, for a docx, each paragraph's style name, and for the style "My Note" its face, size in
# points, left indent and space above in points, as python-docx reads them.
import sys

import docx

d = docx.Document(sys.argv[1])
for p in d.paragraphs:
    print("%s|%s" % (p.style.name, p.text))
try:
    s = d.styles["My Note"]
except KeyError:
    sys.exit(0)
f, pf = s.font, s.paragraph_format
print("My Note: %s %s %s %s" % (f.name, f.size.pt if f.size else None,
                                 round(pf.left_indent.pt) if pf.left_indent is not None else None,
                                 round(pf.space_before.pt) if pf.space_before is not None else None))
