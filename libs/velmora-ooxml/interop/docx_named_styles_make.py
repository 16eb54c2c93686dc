# Writes a docx with python-docx whose paragraphs are in named styles beyond the body and the
# headings: the built-in "Title" and "Quote", and a style of its own, "My Note", with its own face,
# size, indent and space above.
import sys

import docx
from docx.enum.style import WD_STYLE_TYPE
from docx.shared import Inches, Pt

d = docx.Document()
note = d.styles.add_style("My Note", WD_STYLE_TYPE.PARAGRAPH)
note.base_style = d.styles["Normal"]
note.font.name = "Courier New"
note.font.size = Pt(14)
note.paragraph_format.left_indent = Inches(1)
note.paragraph_format.space_before = Pt(18)
d.add_paragraph("Belgenin başlığı", style="Title")
d.add_paragraph("Olağan bir paragraf")
d.add_paragraph("Kendi biçemli not", style="My Note")
d.add_paragraph("Alıntılanan söz", style="Quote")
d.save(sys.argv[1])
