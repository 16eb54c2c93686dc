"""Tables as python-docx makes them and LibreOffice reads them, for the table interop tests.

  table_rows.py ends_in_table OUT.docx   a document whose body ends in a table (python-docx)
  table_rows.py header_rows FILE         per table, how many rows it repeats as header rows
                                         (a flat file or an odt)
  table_rows.py last_block FILE          the element that ends the body text (a flat file or an odt)
  table_rows.py indents DIR              in DIR, one document per layout Word is asked for (2010's,
                                         2013's, none named), each with tables set in by nothing,
                                         by an indent, by an indent with a wider left cell margin
                                         of the table's own, and centred (python-docx)
  table_rows.py places FILE              per table, where its left border stands from the left
                                         margin (0 when it is centred or set right) and the room
                                         its first cell leaves left, above, below, in points (a
                                         flat file or an odt)
"""
import sys
import xml.etree.ElementTree as ET
import zipfile

OFFICE = 'urn:oasis:names:tc:opendocument:xmlns:office:1.0'
TABLE = 'urn:oasis:names:tc:opendocument:xmlns:table:1.0'


def ends_in_table(path):
    import docx
    d = docx.Document()
    d.add_paragraph('Önce')
    table = d.add_table(rows=2, cols=2)
    table.cell(0, 0).text = 'Son tablo'
    d.save(path)


def indents(folder):
    import os
    import docx
    from docx.enum.table import WD_TABLE_ALIGNMENT
    from docx.oxml import OxmlElement
    from docx.oxml.ns import qn
    for name, mode in (('mode14', '14'), ('mode15', '15'), ('nomode', None)):
        d = docx.Document()
        for indent, margin, centred in ((None, None, False), ('850', None, False), ('850', '300', False),
                                        ('850', None, True)):
            d.add_paragraph('Tablo')
            t = d.add_table(rows=2, cols=2)
            t.style = d.styles['Table Grid']
            t.cell(0, 0).text = 'h00'
            if centred:
                t.alignment = WD_TABLE_ALIGNMENT.CENTER
            if margin:
                mar = OxmlElement('w:tblCellMar')
                left = OxmlElement('w:left')
                left.set(qn('w:w'), margin)
                left.set(qn('w:type'), 'dxa')
                mar.append(left)
                t._tbl.tblPr.append(mar)
            if indent:
                e = OxmlElement('w:tblInd')
                e.set(qn('w:w'), indent)
                e.set(qn('w:type'), 'dxa')
                t._tbl.tblPr.append(e)
        settings = d.settings.element
        for setting in settings.iter(qn('w:compatSetting')):
            if setting.get(qn('w:name')) == 'compatibilityMode':
                if mode:
                    setting.set(qn('w:val'), mode)
                else:
                    setting.getparent().remove(setting)
        d.save(os.path.join(folder, name + '.docx'))


def points(value):
    import re
    m = re.fullmatch(r'(-?[0-9.]+)(cm|mm|in|pt)', value or '')
    if not m:
        return 0.0
    return float(m.group(1)) * {'cm': 72 / 2.54, 'mm': 72 / 25.4, 'in': 72, 'pt': 1}[m.group(2)]


def places(path):
    style = 'urn:oasis:names:tc:opendocument:xmlns:style:1.0'
    fo = 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0'
    root = root_of(path)
    props = {}
    for s in root.iter('{%s}style' % style):
        for p in s:
            props.setdefault(s.get('{%s}name' % style), {}).update(p.attrib)

    def of(element, attr, ns=fo):
        return props.get(element.get('{%s}style-name' % TABLE), {}).get('{%s}%s' % (ns, attr))

    for table in root.iter('{%s}table' % TABLE):
        cell = next(table.iter('{%s}table-cell' % TABLE))

        def pad(side):
            return points(of(cell, 'padding-' + side) or of(cell, 'padding'))
        margin = 0.0 if of(table, 'align', TABLE) in ('center', 'right') else points(of(table, 'margin-left'))
        print('%.1f | %.1f %.1f %.1f' % (margin, pad('left'), pad('top'), pad('bottom')))


def root_of(path):
    if path.endswith('.odt'):
        with zipfile.ZipFile(path) as z:
            return ET.fromstring(z.read('content.xml'))
    return ET.parse(path).getroot()


def header_rows(path):
    for table in root_of(path).iter('{%s}table' % TABLE):
        head = table.find('{%s}table-header-rows' % TABLE)
        rows = 0 if head is None else len(head.findall('{%s}table-row' % TABLE))
        print(rows)


def last_block(path):
    text = root_of(path).find('{%s}body' % OFFICE).find('{%s}text' % OFFICE)
    print(list(text)[-1].tag.split('}')[1])


if __name__ == '__main__':
    {'ends_in_table': ends_in_table, 'header_rows': header_rows, 'last_block': last_block, 'indents': indents,
     'places': places}[sys.argv[1]](sys.argv[2])
