# A workbook with what an untouched save used to lose: a sheet's own hidden name beside a shown
# one, a column and a row sized to nothing (the other program's way of hiding them), frozen panes
# scrolled down and right, a LAMBDA with an optional parameter, a password on the sheet, and a
# threaded comment with a reply (its legacy note only a placeholder, as the other program writes it).
import re, sys, zipfile, openpyxl
from openpyxl.comments import Comment
from openpyxl.workbook.defined_name import DefinedName

path = sys.argv[1]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
for r in range(1, 40):
    ws.append([f"r{r}", r, r * 2, r * 3])
ws.freeze_panes = "B3"
ws.sheet_view.pane.topLeftCell = "C20"
wb.defined_names.append(DefinedName("Tucked", attr_text="Data!$B$2:$B$9", hidden=True, localSheetId=0))
wb.defined_names.append(DefinedName("Shown", attr_text="Data!$C$2", localSheetId=0))
ws["F1"] = "=_xlfn.LAMBDA(_xlpm.a,_xlop.b,IF(_xlfn.ISOMITTED(_xlpm.b),_xlpm.a/2,_xlpm.a*_xlpm.b))(4)"
ws.protection.sheet = True
ws.protection.password = "secret"
ws["D4"].comment = Comment("[Threaded comment]\n\nYour version of Excel allows you to read this threaded comment; "
                           "however, any edits to it will get removed if the file is opened in a newer version of Excel.\n\n"
                           "Comment:\n    Is this total right?\nReply:\n    Yes", "tc={1}")
wb.save(path)

# openpyxl writes neither zero sizes nor threads: added to its parts as the other program has them.
with zipfile.ZipFile(path) as z:
    parts = {n: z.read(n) for n in z.namelist()}
sheet = parts["xl/worksheets/sheet1.xml"].decode()
sheet = sheet.replace("<sheetData>", '<cols><col min="2" max="2" width="0" customWidth="1"/></cols><sheetData>', 1)
sheet = re.sub(r'<row r="5"', '<row r="5" ht="0" customHeight="1"', sheet, 1)
parts["xl/worksheets/sheet1.xml"] = sheet.encode()
ns = 'xmlns="http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments"'
parts["xl/threadedComments/threadedComment1.xml"] = (
    f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<ThreadedComments {ns}>'
    '<threadedComment ref="D4" dT="2024-01-02T10:00:00.00" personId="{P1}" id="{1}"><text>Is this total right?</text></threadedComment>'
    '<threadedComment ref="D4" dT="2024-01-02T11:00:00.00" personId="{P2}" id="{2}" parentId="{1}"><text>Yes</text></threadedComment>'
    '</ThreadedComments>').encode()
parts["xl/persons/person.xml"] = (
    f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<personList {ns}>'
    '<person displayName="Ann Reviewer" id="{P1}" userId="ann" providerId="None"/>'
    '<person displayName="Bo Checker" id="{P2}" userId="bo" providerId="None"/></personList>').encode()
rel = "http://schemas.microsoft.com/office/2017/10/relationships/"
sheet_rels = parts["xl/worksheets/_rels/sheet1.xml.rels"].decode()
parts["xl/worksheets/_rels/sheet1.xml.rels"] = sheet_rels.replace(
    "</Relationships>", f'<Relationship Id="rIdT1" Type="{rel}threadedComment" Target="../threadedComments/threadedComment1.xml"/></Relationships>').encode()
book_rels = parts["xl/_rels/workbook.xml.rels"].decode()
parts["xl/_rels/workbook.xml.rels"] = book_rels.replace(
    "</Relationships>", f'<Relationship Id="rIdP1" Type="{rel}person" Target="persons/person.xml"/></Relationships>').encode()
types = parts["[Content_Types].xml"].decode()
parts["[Content_Types].xml"] = types.replace("</Types>",
    '<Override PartName="/xl/threadedComments/threadedComment1.xml" ContentType="application/vnd.ms-excel.threadedcomments+xml"/>'
    '<Override PartName="/xl/persons/person.xml" ContentType="application/vnd.ms-excel.person+xml"/></Types>').encode()
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)
