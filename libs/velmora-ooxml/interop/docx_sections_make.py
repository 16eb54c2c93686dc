# Writes a docx of three sections with python-docx: an upright A4 page, a turned A4 page and an
# upright Letter page with narrow margins, each holding a line that names it and, on the turned
# page, a table as wide as that page's text.
import sys

import docx
from docx.enum.section import WD_ORIENT, WD_SECTION
from docx.shared import Cm, Inches, Pt

d = docx.Document()
s = d.sections[0]
s.page_width, s.page_height = Cm(21), Cm(29.7)
s.top_margin = s.bottom_margin = s.left_margin = s.right_margin = Cm(2.5)
s.footer.paragraphs[0].text = "Ortak altlık"
d.add_paragraph("Birinci bölüm dikey sayfa")
s = d.add_section(WD_SECTION.NEW_PAGE)
s.orientation = WD_ORIENT.LANDSCAPE
s.page_width, s.page_height = Cm(29.7), Cm(21)
d.add_paragraph("İkinci bölüm yatay sayfa")
t = d.add_table(rows=1, cols=2)
t.cell(0, 0).text = "sol hücre"
t.cell(0, 1).text = "sağ hücre"
s = d.add_section(WD_SECTION.NEW_PAGE)
s.orientation = WD_ORIENT.PORTRAIT
s.page_width, s.page_height = Inches(8.5), Inches(11)
s.top_margin = s.bottom_margin = s.left_margin = s.right_margin = Inches(0.5)
d.add_paragraph("Üçüncü bölüm dar kenarlı mektup sayfası")
d.save(sys.argv[1])
