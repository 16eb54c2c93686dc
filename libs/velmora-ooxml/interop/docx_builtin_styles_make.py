# Writes a text document with python-docx into the path given: paragraphs in Word's built-in
# Title, Subtitle, Quote and Intense Quote styles, and words in its Emphasis and Strong character
# styles.
import sys

import docx

d = docx.Document()
d.add_paragraph("Başlık metni", style="Title")
d.add_paragraph("Alt başlık", style="Subtitle")
d.add_paragraph("Alıntı satırı", style="Quote")
d.add_paragraph("Yoğun alıntı", style="Intense Quote")
p = d.add_paragraph("Düz ")
p.add_run("vurgulu", style="Emphasis")
p.add_run(" ve ")
p.add_run("güçlü", style="Strong")
d.save(sys.argv[1])
