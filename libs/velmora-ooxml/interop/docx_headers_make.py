# Writes a text document with python-docx into the path given: one section of three pages whose
# first page, even pages and other pages each show a header and a footer of their own, or, with
# "sections", two sections (the second turned) with headers of their own.
import sys

import docx
from docx.enum.section import WD_ORIENT, WD_SECTION


def pages(d, count, word):
    for n in range(count):
        if n:
            d.add_page_break()
        d.add_paragraph("%s %d" % (word, n + 1))


def one_section(path):
    d = docx.Document()
    d.settings.odd_and_even_pages_header_footer = True
    s = d.sections[0]
    s.different_first_page_header_footer = True
    s.header.paragraphs[0].text = "Olağan başlık"
    s.footer.paragraphs[0].text = "Olağan altlık"
    s.first_page_header.paragraphs[0].text = "İlk sayfa başlığı"
    s.first_page_footer.paragraphs[0].text = "İlk sayfa altlığı"
    s.even_page_header.paragraphs[0].text = "Çift sayfa başlığı"
    s.even_page_footer.paragraphs[0].text = "Çift sayfa altlığı"
    pages(d, 3, "sayfa")
    d.save(path)


def two_sections(path):
    d = docx.Document()
    d.sections[0].header.paragraphs[0].text = "Birinci bölüm başlığı"
    d.add_paragraph("dikey sayfa")
    s = d.add_section(WD_SECTION.NEW_PAGE)
    s.orientation = WD_ORIENT.LANDSCAPE
    s.page_width, s.page_height = s.page_height, s.page_width
    s.header.is_linked_to_previous = False
    s.header.paragraphs[0].text = "İkinci bölüm başlığı"
    d.add_paragraph("yatay sayfa")
    d.save(path)


if __name__ == "__main__":
    (two_sections if len(sys.argv) > 2 and sys.argv[2] == "sections" else one_section)(sys.argv[1])
