# Prints, for a docx, each paragraph's style name and text, and each run's words with whether
# they show bold and italic (the run's own setting, else its character style's, else its
# paragraph style's), as python-docx reads them.
import sys

import docx


def shown(run, paragraph, name):
    own = getattr(run.font, name)
    if own is not None:
        return bool(own)
    for style in (run.style, paragraph.style):
        while style is not None:
            value = getattr(style.font, name)
            if value is not None:
                return bool(value)
            style = style.base_style
    return False


d = docx.Document(sys.argv[1])
for p in d.paragraphs:
    print("%s|%s" % (p.style.name, p.text))
    for r in p.runs:
        if r.text.strip():
            print("  %s bold=%s italic=%s" % (r.text.strip(), shown(r, p, "bold"), shown(r, p, "italic")))
