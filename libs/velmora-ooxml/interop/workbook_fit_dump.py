"""What a workbook says of its rows and numbers, sheet by sheet: LibreOffice's flat ods of it
(FILE.fods), or what openpyxl reads of an xlsx (formulas by their stored results).

  row SHEET N fitted|fixed [HEIGHT]   each row with text and a style of its own (fods), a fixed
                                      row's height too; in an xlsx each row with a height: "height"
  defaultcol SHEET WIDTH              an xlsx sheet's default column width
  number SHEET CELL VALUE             each number cell's value as read back to a double (repr)
"""
import sys
import xml.etree.ElementTree as ET

if sys.argv[1].endswith('.xlsx'):
    import openpyxl
    wb = openpyxl.load_workbook(sys.argv[1], data_only=True)
    for ws in wb.worksheets:
        print('defaultcol %s %r' % (ws.title, ws.sheet_format.defaultColWidth))
        for r, dim in sorted(ws.row_dimensions.items()):
            if dim.ht is not None:
                print('height %s %d %r' % (ws.title, r, dim.ht))
        for row in ws.iter_rows():
            for cell in row:
                if isinstance(cell.value, float) or (isinstance(cell.value, int) and not isinstance(cell.value, bool)):
                    print('number %s %s %r' % (ws.title, cell.coordinate, float(cell.value)))
    sys.exit(0)

NS = {
    'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
    'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
    'table': 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
}


def q(prefix, name):
    return '{%s}%s' % (NS[prefix], name)


root = ET.parse(sys.argv[1]).getroot()
rows = {}
for st in root.iter(q('style', 'style')):
    props = st.find('style:table-row-properties', NS)
    if st.get(q('style', 'family')) == 'table-row' and props is not None:
        fitted = props.get(q('style', 'use-optimal-row-height')) == 'true'
        rows[st.get(q('style', 'name'))] = 'fitted' if fitted else 'fixed ' + props.get(q('style', 'row-height'), '')


def column(n):
    s = ''
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


for table in root.iter(q('table', 'table')):
    name = table.get(q('table', 'name'))
    r = 0
    for row in table.iter(q('table', 'table-row')):
        repeat = int(row.get(q('table', 'number-rows-repeated'), '1'))
        look = rows.get(row.get(q('table', 'style-name')))
        c = 0
        for cell in row:
            span = int(cell.get(q('table', 'number-columns-repeated'), '1'))
            if cell.get(q('office', 'value-type')) == 'float':
                print('number %s %s%d %r' % (name, column(c + 1), r + 1, float(cell.get(q('office', 'value')))))
            c += span
        # Rows with text only: the empty rest of a sheet says nothing.
        if look and len(list(row.iter(q('table', 'table-cell')))) and repeat < 1000 and any(
                t.text for t in row.iter('{urn:oasis:names:tc:opendocument:xmlns:text:1.0}p')):
            print('row %s %d %s' % (name, r + 1, look))
        r += repeat
