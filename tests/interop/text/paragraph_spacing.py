"""Paragraph spacing as python-docx and LibreOffice read it, for the spacing interop tests.

  paragraph_spacing.py letter OUT.docx    a letter whose named styles carry spacing (python-docx)
  paragraph_spacing.py own OUT.docx       paragraphs and headings with spacing of their own, one in a
                                          table cell (python-docx)
  paragraph_spacing.py docx FILE.docx     per paragraph (table cells' too), its text and own spacing
                                          as python-docx reads it
  paragraph_spacing.py spacing FILE.fodt  per body paragraph, its text and resolved spacing
  paragraph_spacing.py spans FILE.fodt    per table row, each cell's text and spans ("-" for a
                                          covered cell)
"""
import re
import sys
import xml.etree.ElementTree as ET

NS = {
    'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
    'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
    'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0',
    'fo': 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0',
    'table': 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
    'svg': 'urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0',
}
KEYS = [('fo', 'margin-top'), ('fo', 'margin-bottom'), ('fo', 'line-height'),
        ('style', 'line-height-at-least'), ('style', 'contextual-spacing')]


def q(prefix, name):
    return '{%s}%s' % (NS[prefix], name)


def letter(path):
    import docx
    from docx.enum.text import WD_LINE_SPACING
    from docx.shared import Pt
    d = docx.Document()
    body = d.styles['Normal'].paragraph_format
    body.space_before, body.space_after, body.line_spacing = Pt(3), Pt(9), 1.5
    first = d.styles['Heading 1'].paragraph_format
    first.space_before, first.space_after = Pt(20), Pt(6)
    second = d.styles['Heading 2'].paragraph_format
    second.line_spacing, second.line_spacing_rule = Pt(18), WD_LINE_SPACING.EXACTLY
    third = d.styles['Heading 3'].paragraph_format
    third.line_spacing, third.line_spacing_rule = Pt(16), WD_LINE_SPACING.AT_LEAST
    d.add_heading('Dear reader', 1)
    d.add_paragraph('First paragraph of the letter, long enough to wrap across more than one line.')
    d.add_heading('Terms', 2)
    d.add_paragraph('Second paragraph.')
    d.add_heading('Signature', 3)
    d.add_paragraph('Yours.')
    d.save(path)


def own(path):
    import docx
    from docx.enum.text import WD_ALIGN_PARAGRAPH, WD_LINE_SPACING
    from docx.shared import Pt
    d = docx.Document()
    p = d.add_paragraph('Önce ve sonra boşluk').paragraph_format
    p.space_before, p.space_after = Pt(12), Pt(3)
    d.add_paragraph('Bir buçuk satır').paragraph_format.line_spacing = 1.5
    p = d.add_paragraph('Tam on sekiz').paragraph_format
    p.line_spacing, p.line_spacing_rule = Pt(18), WD_LINE_SPACING.EXACTLY
    p = d.add_paragraph('En az on altı').paragraph_format
    p.line_spacing, p.line_spacing_rule, p.space_after = Pt(16), WD_LINE_SPACING.AT_LEAST, Pt(0)
    d.add_paragraph('Düz paragraf')
    h = d.add_heading('Boşluklu başlık', 1).paragraph_format
    h.space_before, h.space_after = Pt(30), Pt(10)
    d.add_heading('Satırlı başlık', 2).paragraph_format.line_spacing = 2.0
    d.add_heading('Düz başlık', 2)
    d.add_heading('Ortalı başlık', 3).alignment = WD_ALIGN_PARAGRAPH.CENTER
    cell = d.add_table(rows=1, cols=1).cell(0, 0).paragraphs[0]
    cell.add_run('Hücrede')
    cell.paragraph_format.space_before = Pt(4)
    d.add_paragraph('Son').paragraph_format.space_after = Pt(24)
    d.save(path)


def docx_spacing(path):
    import docx
    d = docx.Document(path)
    paragraphs = list(d.paragraphs)
    for table in d.tables:
        for row in table.rows:
            for cell in row.cells:
                paragraphs.extend(cell.paragraphs)

    def pt(v):
        return None if v is None else round(v.pt, 2)
    for p in paragraphs:
        f = p.paragraph_format
        line = f.line_spacing
        line = line if line is None or isinstance(line, float) else pt(line)
        print(p.text, pt(f.space_before), pt(f.space_after), line, f.line_spacing_rule, sep='|')


def length(value):
    m = re.fullmatch(r'(-?[0-9.]+)(cm|mm|in|pt)', value)
    if not m:
        return value
    return '%.1fpt' % (float(m.group(1)) * {'cm': 72 / 2.54, 'mm': 72 / 25.4, 'in': 72, 'pt': 1}[m.group(2)])


def spacing(path):
    root = ET.parse(path).getroot()
    styles, default = {}, {}
    for s in root.iter(q('style', 'default-style')):
        props = s.find(q('style', 'paragraph-properties'))
        if s.get(q('style', 'family')) == 'paragraph' and props is not None:
            default = {k: props.get(q(*k)) for k in KEYS if props.get(q(*k))}
    for s in root.iter(q('style', 'style')):
        if s.get(q('style', 'family')) == 'paragraph':
            styles[s.get(q('style', 'name'))] = s

    def resolve(name, seen=()):
        if name not in styles or name in seen:
            return dict(default)
        s = styles[name]
        out = resolve(s.get(q('style', 'parent-style-name')), seen + (name,))
        props = s.find(q('style', 'paragraph-properties'))
        for k in KEYS:
            if props is not None and props.get(q(*k)):
                out[k] = props.get(q(*k))
        return out

    for e in root.find(q('office', 'body')).find(q('office', 'text')):
        if e.tag in (q('text', 'p'), q('text', 'h')):
            props = resolve(e.get(q('text', 'style-name')) or 'Standard')
            print(''.join(e.itertext()).strip()[:12] + ':' +
                  ' '.join('%s=%s' % (k[1], length(props[k])) for k in KEYS if k in props))


def spans(path):
    root = ET.parse(path).getroot()
    for row in root.iter(q('table', 'table-row')):
        cells = []
        for cell in row:
            if cell.tag == q('table', 'covered-table-cell'):
                cells.append('-')
            elif cell.tag == q('table', 'table-cell'):
                cells.append('%s %sx%s' % (''.join(cell.itertext()).strip(),
                                           cell.get(q('table', 'number-columns-spanned'), '1'),
                                           cell.get(q('table', 'number-rows-spanned'), '1')))
        print(' | '.join(cells))


if __name__ == '__main__':
    {'letter': letter, 'own': own, 'docx': docx_spacing, 'spacing': spacing, 'spans': spans}[sys.argv[1]](sys.argv[2])
