"""Paragraph and table looks as LibreOffice resolves them, for the text look interop tests.

  text_looks.py docx OUT.docx     paragraphs with tab stops of every kind and leaders, one with
                                  borders and a fill, and a table of set column widths, centred,
                                  whose cells carry a fill, borders of their own, a vertical place
                                  and merges across and down; a run for each effect on the letters,
                                  runs in faces of their own and runs spaced wider and closer
                                  (python-docx)
  text_looks.py looks FILE.fodt   per body paragraph, its first words, tab stops, borders and
                                  fill, and the effects on the letters, the face and the letter
                                  spacing of each of its runs that has some; per table its width, place and columns, and per cell
                                  its text, spans, fill, vertical place and border lines
"""
import re
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True
from paragraph_spacing import q  # noqa: E402  the flat files' names, read alike


def make_docx(path):
    import docx
    from docx.enum.table import WD_CELL_VERTICAL_ALIGNMENT, WD_TABLE_ALIGNMENT
    from docx.enum.text import WD_TAB_ALIGNMENT, WD_TAB_LEADER
    from docx.oxml import OxmlElement
    from docx.oxml.ns import qn
    from docx.shared import Cm

    def lines(parent, sides):
        for side, val, size, colour in sides:
            e = OxmlElement('w:' + side)
            e.set(qn('w:val'), val)
            if size:
                e.set(qn('w:sz'), size)
                e.set(qn('w:color'), colour)
            parent.append(e)

    def fill(parent, colour):
        e = OxmlElement('w:shd')
        e.set(qn('w:val'), 'clear')
        e.set(qn('w:color'), 'auto')
        e.set(qn('w:fill'), colour)
        parent.append(e)

    d = docx.Document()
    p = d.add_paragraph('Ad\tOrta\tSağ\t12,50')
    stops = p.paragraph_format.tab_stops
    stops.add_tab_stop(Cm(4), WD_TAB_ALIGNMENT.LEFT, WD_TAB_LEADER.DOTS)
    stops.add_tab_stop(Cm(8), WD_TAB_ALIGNMENT.CENTER)
    stops.add_tab_stop(Cm(12), WD_TAB_ALIGNMENT.RIGHT, WD_TAB_LEADER.HEAVY)
    stops.add_tab_stop(Cm(15), WD_TAB_ALIGNMENT.DECIMAL, WD_TAB_LEADER.DASHES)
    p = d.add_paragraph('İçeride\tsekme')
    p.paragraph_format.left_indent = Cm(2)
    p.paragraph_format.tab_stops.add_tab_stop(Cm(6), WD_TAB_ALIGNMENT.RIGHT, WD_TAB_LEADER.DOTS)
    p = d.add_paragraph('Çerçeveli ve gölgeli paragraf')
    ppr = p._p.get_or_add_pPr()
    borders = OxmlElement('w:pBdr')
    lines(borders, [('top', 'single', '12', 'FF0000'), ('left', 'single', '4', '000000'),
                    ('bottom', 'double', '6', '0000FF'), ('right', 'single', '4', '000000')])
    ppr.append(borders)
    fill(ppr, 'DDEEFF')

    t = d.add_table(rows=3, cols=3)
    t.style = 'Table Grid'
    t.alignment = WD_TABLE_ALIGNMENT.CENTER
    widths = [Cm(2), Cm(5), Cm(3)]
    for row in t.rows:
        for i, c in enumerate(row.cells):
            c.width = widths[i]
    for i, col in enumerate(t._tbl.tblGrid.gridCol_lst):
        col.w = widths[i]
    t.cell(0, 0).text = 'Sarı'
    fill(t.cell(0, 0)._tc.get_or_add_tcPr(), 'FFE699')
    t.cell(0, 1).text = 'Kenarlı'
    own = OxmlElement('w:tcBorders')
    lines(own, [('top', 'single', '18', 'FF0000'), ('bottom', 'double', '4', '0000FF'), ('left', 'nil', None, None)])
    t.cell(0, 1)._tc.get_or_add_tcPr().append(own)
    t.cell(0, 2).text = 'Alt'
    t.cell(0, 2).vertical_alignment = WD_CELL_VERTICAL_ALIGNMENT.BOTTOM
    down = t.cell(1, 0).merge(t.cell(2, 0))
    down.text = 'Dikey'
    down.vertical_alignment = WD_CELL_VERTICAL_ALIGNMENT.CENTER
    t.cell(1, 1).merge(t.cell(1, 2)).text = 'Yatay'
    t.cell(2, 1).text = 'a'
    t.cell(2, 2).text = 'b'
    d.add_paragraph('Son')
    p = d.add_paragraph('Etkiler: ')
    for words, effect in EFFECTS:
        setattr(p.add_run(words).font, effect, True)
        p.add_run(' ')
    p = d.add_paragraph('Yazılar: ')
    for words, face in FACES:
        p.add_run(words).font.name = face
        p.add_run(' ')
    p = d.add_paragraph('Aralıklar: ')
    for words, twips in SPACINGS:
        e = OxmlElement('w:spacing')
        e.set(qn('w:val'), str(twips))
        p.add_run(words)._r.get_or_add_rPr().append(e)
        p.add_run(' ')
    d.save(path)


# A run for each effect on the letters, by python-docx's name of it.
EFFECTS = [('büyük', 'all_caps'), ('küçük', 'small_caps'), ('gölge', 'shadow'), ('kontur', 'outline'),
           ('kabartma', 'emboss'), ('oyma', 'imprint'), ('çift', 'double_strike'), ('gizli', 'hidden')]

# Runs with room of their own between their letters, in twentieths of a point: wider and closer.
SPACINGS = [('geniş', 60), ('sıkı', -20)]

# Runs in faces of their own, each a name of more than one word.
FACES = [('tırnaklı', 'DejaVu Serif'), ('eşaralıklı', 'Liberation Mono')]


def cm(value, step=0.05):
    m = re.fullmatch(r'(-?[0-9.]+)(cm|mm|in|pt)', value or '')
    if not m:
        return '-'
    v = float(m.group(1)) * {'cm': 1, 'mm': 0.1, 'in': 2.54, 'pt': 2.54 / 72}[m.group(2)]
    return '%.2f' % (round(v / step) * step)


def points(value):
    """A length in points, to a tenth."""
    m = re.fullmatch(r'(-?[0-9.]+)(cm|mm|in|pt)', value or '')
    if not m:
        return '-'
    return '%.1f' % (float(m.group(1)) * {'cm': 72 / 2.54, 'mm': 72 / 25.4, 'in': 72, 'pt': 1}[m.group(2)])


def line(value):
    """A border as its width to a quarter point, style and colour; '-' for none."""
    if not value or value.split()[0] in ('none', 'hidden'):
        return '-'
    width, style, colour = '-', 'solid', '#000000'
    for word in value.split():
        if re.fullmatch(r'[0-9.]+(cm|mm|in|pt)', word):
            width = '%.2f' % (round(float(cm(word, 0.0001)) * 72 / 2.54 * 4) / 4)
        elif word.startswith('#'):
            colour = word.lower()
        else:
            style = word
    return '%s %s %s' % (width, style, colour)


def sides(props):
    if props is None:
        return '-|-|-|-'
    every = props.get(q('fo', 'border'))
    return '|'.join(line(props.get(q('fo', 'border-' + side), every)) for side in ('top', 'bottom', 'left', 'right'))


def looks(path):
    root = ET.parse(path).getroot()
    styles = {}
    faces = {f.get(q('style', 'name')): f.get(q('svg', 'font-family'), '').strip('\'"')
             for f in root.iter(q('style', 'font-face'))}
    for s in root.iter(q('style', 'style')):
        styles[(s.get(q('style', 'family')), s.get(q('style', 'name')))] = s

    def props(family, name, part):
        s = styles.get((family, name))
        return None if s is None else s.find(q('style', part))

    def paragraph(name):
        """The paragraph properties of a style and those it stands on, nearest first."""
        out = []
        seen = set()
        while name and name not in seen:
            seen.add(name)
            p = props('paragraph', name, 'paragraph-properties')
            if p is not None:
                out.append(p)
            s = styles.get(('paragraph', name))
            name = None if s is None else s.get(q('style', 'parent-style-name'))
        return out

    def first(chain, key):
        for p in chain:
            if p.get(key) is not None:
                return p.get(key)
        return None

    def effects(name):
        """The effects on the letters a text style and those it stands on give, by their names."""
        merged = {}
        seen = set()
        while name and name not in seen:
            seen.add(name)
            p = props('text', name, 'text-properties')
            for key, value in ({} if p is None else p.attrib).items():
                merged.setdefault(key, value)
            s = styles.get(('text', name))
            name = None if s is None else s.get(q('style', 'parent-style-name'))
        line = merged.get(q('style', 'text-line-through-style'), 'none') != 'none'
        return [shown for shown, on in [
            ('caps', merged.get(q('fo', 'text-transform')) == 'uppercase'),
            ('small-caps', merged.get(q('fo', 'font-variant')) == 'small-caps'),
            ('shadow', merged.get(q('fo', 'text-shadow'), 'none') != 'none'),
            ('outline', merged.get(q('style', 'text-outline')) == 'true'),
            ('relief-' + merged.get(q('style', 'font-relief'), ''), merged.get(q('style', 'font-relief'), 'none') != 'none'),
            ('strike-' + merged.get(q('style', 'text-line-through-type'), 'single'), line),
            ('hidden', merged.get(q('text', 'display')) == 'none'),
            ('font ' + faces.get(merged.get(q('style', 'font-name')), '?'), q('style', 'font-name') in merged),
            ('spacing ' + points(merged.get(q('fo', 'letter-spacing'))), merged.get(q('fo', 'letter-spacing'), 'normal') != 'normal'),
        ] if on]

    # Where tab stops are measured from: the paragraph's indent, unless the file says the margin.
    relative = True
    for item in root.iter('{urn:oasis:names:tc:opendocument:xmlns:config:1.0}config-item'):
        if item.get('{urn:oasis:names:tc:opendocument:xmlns:config:1.0}name') == 'TabsRelativeToIndent':
            relative = item.text == 'true'

    def tabs(chain):
        indent = float(cm(first(chain, q('fo', 'margin-left')) or '0cm', 0.0001)) if relative else 0.0
        for p in chain:
            stops = p.find(q('style', 'tab-stops'))
            if stops is not None:
                return ' '.join('%s:%s%s:%s' % (cm('%fcm' % (float(cm(t.get(q('style', 'position')), 0.0001)) + indent)),
                                                t.get(q('style', 'type')) or 'left',
                                                t.get(q('style', 'char')) or '',
                                                (t.get(q('style', 'leader-text')) or '') if (t.get(q('style', 'leader-style')) or 'none') != 'none' else '')
                                for t in stops)
        return ''

    body = root.find(q('office', 'body')).find(q('office', 'text'))
    for e in body:
        if e.tag == q('text', 'p') or e.tag == q('text', 'h'):
            words = ''.join(e.itertext()).strip()
            if not words:
                continue
            chain = paragraph(e.get(q('text', 'style-name')))
            merged = {}
            for p in reversed(chain):
                merged.update(p.attrib)
            print('p %s | tabs %s | borders %s | fill %s' % (words[:12], tabs(chain), sides(merged),
                                                          first(chain, q('fo', 'background-color')) or '-'))
            for span in e.iter(q('text', 'span')):
                shown = effects(span.get(q('text', 'style-name')))
                if shown:
                    print('  run %s | %s' % (''.join(span.itertext()).strip(), ' '.join(shown)))
        elif e.tag == q('table', 'table'):
            t = props('table', e.get(q('table', 'style-name')), 'table-properties')
            columns = []
            for c in e.iter(q('table', 'table-column')):
                cp = props('table-column', c.get(q('table', 'style-name')), 'table-column-properties')
                width = cm(cp.get(q('style', 'column-width')), 0.1) if cp is not None else '-'
                columns += [width] * int(c.get(q('table', 'number-columns-repeated'), '1'))
            print('table width %s align %s columns %s' % (cm(t.get(q('style', 'width')), 0.1) if t is not None else '-',
                                                          t.get(q('table', 'align')) if t is not None else '-', ' '.join(columns)))
            for cell in e.iter(q('table', 'table-cell')):
                cp = props('table-cell', cell.get(q('table', 'style-name')), 'table-cell-properties')
                print('  cell %s | span %sx%s | fill %s | valign %s | borders %s' % (
                    ''.join(cell.itertext()).strip(), cell.get(q('table', 'number-columns-spanned'), '1'),
                    cell.get(q('table', 'number-rows-spanned'), '1'),
                    (cp.get(q('fo', 'background-color')) if cp is not None else None) or '-',
                    (cp.get(q('style', 'vertical-align')) if cp is not None else None) or 'top', sides(cp)))


if __name__ == '__main__':
    {'docx': make_docx, 'looks': looks}[sys.argv[1]](sys.argv[2])
