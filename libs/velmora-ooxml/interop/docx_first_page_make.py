# Writes a text document with python-docx into the path given: two pages, the first ("different
# first page") with a header of its own.
import sys

import docx

d = docx.Document()
section = d.sections[0]
section.different_first_page_header_footer = True
section.header.paragraphs[0].text = "Sonraki sayfalar başlığı"
section.first_page_header.paragraphs[0].text = "Kapak başlığı"
d.add_paragraph("Kapak sayfası")
d.add_page_break()
d.add_paragraph("İkinci sayfa")
d.save(sys.argv[1])
