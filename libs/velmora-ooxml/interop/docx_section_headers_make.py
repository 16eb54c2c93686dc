# Writes a text document with python-docx into the path given: three sections on pages of their
# own, the first with its own header and footer, the second with another header and the first's
# footer (linked), the third linked to the second.
import sys

import docx
from docx.enum.section import WD_SECTION

d = docx.Document()
first = d.sections[0]
first.header.paragraphs[0].text = "Birinci başlık"
first.footer.paragraphs[0].text = "Ortak altlık"
d.add_paragraph("Birinci bölüm metni")
second = d.add_section(WD_SECTION.NEW_PAGE)
second.header.is_linked_to_previous = False
second.header.paragraphs[0].text = "İkinci başlık"
d.add_paragraph("İkinci bölüm metni")
d.add_section(WD_SECTION.NEW_PAGE)
d.add_paragraph("Üçüncü bölüm bağlı")
d.save(sys.argv[1])
