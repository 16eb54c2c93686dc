# Prints each value of the first sheet of a workbook as one line "A1<TAB>kind<TAB>value<TAB>class":
# kind number, text, bool or error; dates and times as serial days; texts with backslashes, line
# breaks and tabs escaped as C writes them; class the Python type openpyxl gives (formulas as
# their cached values).
# "lo FILE.fods" reads LibreOffice's flat document, "py FILE.xlsx" what openpyxl reads.
import datetime
import re
import sys
import xml.etree.ElementTree as ET

T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
C = '{urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0}'
X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'


def column(n):
    s = ''
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def escape(text):
    return text.replace('\\', '\\\\').replace('\n', '\\n').replace('\r', '\\r').replace('\t', '\\t')


def paragraph_text(p):
    out = p.text or ''
    for node in p:
        if node.tag == X + 's':
            out += ' ' * int(node.get(X + 'c', '1'))
        else:
            out += paragraph_text(node)
        out += node.tail or ''
    return out


def lo(path):
    table = next(ET.parse(path).getroot().iter(T + 'table'))
    for r, row in enumerate(table.iter(T + 'table-row'), 1):
        c = 0
        for cell in row.findall(T + 'table-cell'):
            c += 1
            kind = cell.get(C + 'value-type')
            if kind is None:
                c += int(cell.get(T + 'number-columns-repeated', '1')) - 1
                continue
            if kind == 'date':
                d = datetime.datetime.fromisoformat(cell.get(O + 'date-value'))
                value = repr((d - datetime.datetime(1899, 12, 30)).total_seconds() / 86400)
                kind = 'number'
            elif kind == 'time':
                m = re.match(r'PT(\d+)H(\d+)M([\d.]+)S', cell.get(O + 'time-value'))
                value = repr((int(m[1]) * 3600 + int(m[2]) * 60 + float(m[3])) / 86400)
                kind = 'number'
            elif kind == 'boolean':
                value = cell.get(O + 'boolean-value').upper()
                kind = 'bool'
            elif kind in ('float', 'percentage', 'currency'):
                value = repr(float(cell.get(O + 'value')))
                kind = 'number'
            else:
                value = '\n'.join(paragraph_text(p) for p in cell.findall(X + 'p'))
                kind = 'error' if kind == 'error' else 'text'
            print(column(c) + str(r), kind, escape(value), '-', sep='\t')


def py(path):
    import openpyxl
    from openpyxl.utils.datetime import to_excel
    ws = openpyxl.load_workbook(path, data_only=True).worksheets[0]
    for row in ws.iter_rows():
        for c in row:
            v = c.value
            if v is None:
                continue
            if isinstance(v, bool):
                kind, value = 'bool', str(v).upper()
            elif isinstance(v, (int, float)):
                kind, value = 'number', repr(float(v))
            elif isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
                kind, value = 'number', repr(float(to_excel(v)))
            elif c.data_type == 'e':
                kind, value = 'error', v
            else:
                kind, value = 'text', v
            print(c.coordinate, kind, escape(value), type(v).__name__, sep='\t')


{'lo': lo, 'py': py}[sys.argv[1]](sys.argv[2])
