# Writes into the folder named on the command line forms.xlsx, a workbook written by hand with a
# cell for each form a value takes in a worksheet (the row's first cell says which), and
# iso.xlsx, dates, times and date-times openpyxl writes as ISO text.
import datetime
import os
import sys
import zipfile

from openpyxl import Workbook

CELLS = [
    '<c r="A1" t="d"><v>1900-01-15T00:00:00</v></c>',
    '<c r="A2" t="d"><v>2024-03-05</v></c>',
    '<c r="A3" t="d"><v>2024-03-05T12:30:00</v></c>',
    '<c r="A4" t="d"><v>2024-03-05T12:30:00Z</v></c>',
    '<c r="A5" t="d"><v>2024-03-05T12:30:00+02:00</v></c>',
    '<c r="A6" t="d" s="1"><v>2024-03-05T06:00:00</v></c>',
    '<c r="A7" t="d"><v>not a date</v></c>',
    '<c r="A8"><v>1E+300</v></c>',
    '<c r="A9"><v>-0</v></c>',
    '<c r="A10"><v>.5</v></c>',
    '<c r="A11"><v>+3</v></c>',
    '<c r="A12"><v> 7 </v></c>',
    '<c r="A13" t="b"><v>1</v></c>',
    '<c r="A14" t="b"><v>0</v></c>',
    '<c r="A15" t="e"><v>#N/A</v></c>',
    '<c r="A16" t="e"><v>#DIV/0!</v></c>',
    '<c r="A17" t="e"><v>#VALUE!</v></c>',
    '<c r="A18" t="e"><v>#REF!</v></c>',
    '<c r="A19" t="e"><v>#NAME?</v></c>',
    '<c r="A20" t="e"><v>#NUM!</v></c>',
    '<c r="A21" t="e"><v>#NULL!</v></c>',
    '<c r="A22" t="s"><v>0</v></c>',
    '<c r="A23" t="s"><v>1</v></c>',
    '<c r="A24" t="inlineStr"><is><r><t>ab</t></r><r><rPr><b/></rPr><t xml:space="preserve"> cd </t></r></is></c>',
    '<c r="A25" t="inlineStr"><is><t xml:space="preserve">  x_x000D_y  </t></is></c>',
    '<c r="A26" s="1"/>',
    '<c r="A27" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>',
]
SHEET = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><worksheet xmlns="http://schemas.openxmlformats.org/'
         'spreadsheetml/2006/main"><sheetData>%s</sheetData></worksheet>'
         % ''.join('<row r="%d">%s</row>' % (i + 1, c) for i, c in enumerate(CELLS)))
STRINGS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst xmlns="http://schemas.openxmlformats.org/'
           'spreadsheetml/2006/main" count="2" uniqueCount="2"><si><r><t>Tok</t></r><r><rPr><i/></rPr><t>yo</t></r>'
           '<rPh sb="0" eb="2"><t>\u30c8\u30a6\u30ad\u30e7\u30a6</t></rPh><phoneticPr fontId="0"/></si>'
           '<si><t>a_x000D_b_x005F_x0041_</t></si></sst>')
STYLES = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><styleSheet xmlns="http://schemas.openxmlformats.org/'
          'spreadsheetml/2006/main"><numFmts count="1"><numFmt numFmtId="164" formatCode="0.00"/></numFmts>'
          '<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts><fills count="2"><fill>'
          '<patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>'
          '<borders count="1"><border/></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" '
          'borderId="0"/></cellStyleXfs><cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" '
          'xfId="0"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
          '</styleSheet>')
NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG = 'http://schemas.openxmlformats.org/package/2006/relationships'
ML = 'application/vnd.openxmlformats-officedocument.spreadsheetml.'
PARTS = {
    '[Content_Types].xml':
        '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/'
        'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships'
        '+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" '
        'ContentType="' + ML + 'sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="' + ML +
        'worksheet+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="' + ML + 'sharedStrings+xml"/>'
        '<Override PartName="/xl/styles.xml" ContentType="' + ML + 'styles+xml"/></Types>',
    '_rels/.rels':
        '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="' + PKG + '"><Relationship Id="rId1" Type="' +
        NS + '/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    'xl/workbook.xml':
        '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/'
        'main" xmlns:r="' + NS + '"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>',
    'xl/_rels/workbook.xml.rels':
        '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="' + PKG + '"><Relationship Id="rId1" Type="' +
        NS + '/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="' + NS +
        '/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId3" Type="' + NS +
        '/styles" Target="styles.xml"/></Relationships>',
    'xl/worksheets/sheet1.xml': SHEET,
    'xl/sharedStrings.xml': STRINGS,
    'xl/styles.xml': STYLES,
}
with zipfile.ZipFile(os.path.join(sys.argv[1], 'forms.xlsx'), 'w') as z:
    for name, text in PARTS.items():
        z.writestr(name, text)

wb = Workbook(iso_dates=True)
ws = wb.active
ws['A1'] = datetime.datetime(1900, 1, 15)
ws['A2'] = datetime.date(2024, 3, 5)
ws['A3'] = datetime.datetime(2024, 3, 5, 12, 30, 0, 500000)
ws['A4'] = datetime.time(12, 30)
ws['A5'] = datetime.datetime(2024, 2, 29, 23, 59, 59)
wb.save(os.path.join(sys.argv[1], 'iso.xlsx'))
