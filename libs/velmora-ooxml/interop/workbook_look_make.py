# A workbook with what a user sees beside the values: borders per side and their colours, row
# heights, column widths, a styled run of columns to the sheet's end, rows styled as a whole, hidden rows and columns, frozen panes, print setup, links, colour
# scales, data bars and icon sets, number formats, fonts, fills, merges, validations (some over
# several ranges), the rows and columns printed on every page, the tab colour, diagonal lines,
# turned, stacked, indented and shrunk text, pattern fills, cell protection, a rule by formula,
# rules that set only the text colour or it beside a fill, filter buttons, rules that set the font's weight and
# slant, a number format or borders, a rule that switches them off, rules that rank values, the zoom, hidden grid lines and page headers and footers;
# notes with their authors, a sheet's protection with what it still allows, every alignment, the short date forms and a hidden name.
import sys, openpyxl
from openpyxl.comments import Comment
from openpyxl.formatting.rule import ColorScaleRule, DataBarRule, FormulaRule, IconSetRule, Rule
from openpyxl.styles import Alignment, Border, Font, PatternFill, Protection, Side
from openpyxl.styles.numbers import NumberFormat
from openpyxl.styles.differential import DifferentialStyle
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.worksheet.dimensions import ColumnDimension
from openpyxl.worksheet.hyperlink import Hyperlink

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Look"
for r in range(1, 11):
    for c in range(1, 5):
        ws.cell(r, c, r * c)
ws["A1"].border = Border(left=Side("thin", color="FFFF0000"), bottom=Side("double", color="FF0000FF"))
ws["B2"].border = Border(top=Side("medium", color="FF00AA00"), right=Side("dashed", color="FF123456"))
ws["C3"].border = Border(left=Side("thick"), right=Side("thick"), top=Side("thick"), bottom=Side("thick"))
ws.row_dimensions[2].height = 30
ws.row_dimensions[5].height = 8.25
ws.row_dimensions[7].hidden = True
ws.column_dimensions["B"].width = 25
ws.column_dimensions["D"].hidden = True
ws.freeze_panes = "B2"
ws.auto_filter.ref = "A1:D10"
# Columns from P to the sheet's last one as one entry, wider, with a fill and a bold font of
# their own for their empty cells.
run = ColumnDimension(ws, index="P", width=20, customWidth=True)
run.min, run.max = 16, 16384
run.fill = PatternFill("solid", fgColor="FFDDEBF7")
run.font = Font(b=True)
ws.column_dimensions["P"] = run
# Rows styled as a whole, without cells: a fill, a bold font and a percentage for their empty cells.
for r in (30, 31, 33):
    row = ws.row_dimensions[r]
    row.fill = PatternFill("solid", fgColor="FFFCE4D6")
    row.font = Font(b=True)
    row.number_format = "0.00%"
ws.page_setup.orientation = "landscape"
ws.page_setup.paperSize = ws.PAPERSIZE_LETTER
ws.page_margins.left, ws.page_margins.right = 0.3, 0.4
ws.page_margins.top, ws.page_margins.bottom = 1.1, 0.9
ws.page_margins.header, ws.page_margins.footer = 0.2, 0.25
ws.sheet_properties.pageSetUpPr.fitToPage = True
ws.page_setup.fitToWidth, ws.page_setup.fitToHeight = 1, 0
ws.print_area = "A1:E10"
ws.print_title_rows = "1:1"
ws.print_title_cols = "A:B"
ws["E1"] = "link"
ws["E1"].hyperlink = "https://example.com/page"
ws["E2"] = "inside"
ws["E2"].hyperlink = Hyperlink(ref="E2", location="Other!B3")
ws.conditional_formatting.add("A1:A10", ColorScaleRule(start_type="min", start_color="FFF8696B", end_type="max", end_color="FF63BE7B"))
ws.conditional_formatting.add("B1:B10", ColorScaleRule(start_type="min", start_color="FFF8696B", mid_type="percentile",
                                                       mid_value=50, mid_color="FFFFEB84", end_type="max", end_color="FF63BE7B"))
ws.conditional_formatting.add("C1:C10", DataBarRule(start_type="min", end_type="max", color="FF638EC6"))
ws.conditional_formatting.add("D1:D10", IconSetRule("3TrafficLights1", "percent", [0, 33, 67]))
# A scale and validations over several ranges at once.
ws.conditional_formatting.add("F1:F5 H1:H5", ColorScaleRule(start_type="min", start_color="FF5A8AC6", end_type="max", end_color="FFFCFCFF"))
ws["A12"] = 0.5
ws["A12"].number_format = "0.00%"
ws["B12"] = "big"
ws["B12"].font = Font(name="Arial", size=14, bold=True, italic=True, color="FF00AA00", strike=True)
ws["C12"] = "filled"
ws["C12"].fill = PatternFill("solid", fgColor="FFFFFF00")
ws.merge_cells("A14:C15")
listed = DataValidation(type="list", formula1='"a,b,c"')
ws.add_data_validation(listed)
listed.add("A16")
# Rules of every other kind, with their messages, error styles and whether a blank passes.
rules = [
    ("B16", dict(type="whole", operator="between", formula1="1", formula2="10", allow_blank=True,
                 showErrorMessage=True, errorTitle="Whole", error="From 1 to 10")),
    ("C16", dict(type="decimal", operator="greaterThan", formula1="0.5", errorStyle="warning",
                 showErrorMessage=True, error="Above a half", showInputMessage=True, promptTitle="Rate", prompt="A share")),
    ("D16", dict(type="date", operator="between", formula1="45292", formula2="45657", allow_blank=True)),
    ("E16", dict(type="time", operator="lessThan", formula1="0.5", showErrorMessage=True)),
    ("F16:F18", dict(type="textLength", operator="lessThanOrEqual", formula1="5", showInputMessage=True, prompt="Short")),
    ("G16", dict(type="custom", formula1="ISEVEN(G16)", errorStyle="information", showErrorMessage=True, error="Even only")),
    ("H16", dict(type="whole", operator="notBetween", formula1="$A$2", formula2="$A$3", showErrorMessage=True)),
    ("I16 I18:I19 K16", dict(type="list", formula1='"x,y"', showErrorMessage=True, error="x or y")),
    ("J16:J17 L20", dict(type="decimal", operator="lessThan", formula1="$A$4", showInputMessage=True, prompt="Small")),
]
for ref, kw in rules:
    dv = DataValidation(**kw)
    ws.add_data_validation(dv)
    for area in ref.split():
        dv.add(area)
ws.sheet_properties.tabColor = "FF8800"
ws["A20"].border = Border(diagonal=Side("thin", color="FFFF0000"), diagonalDown=True)
ws["B20"].border = Border(diagonal=Side("medium", color="FF0000FF"), diagonalUp=True, diagonalDown=True, left=Side("thin"))
ws["C20"].border = Border(diagonal=Side("dashed"), diagonalUp=True)
for ref, align in [("A21", Alignment(textRotation=45)), ("B21", Alignment(textRotation=135)),
                   ("C21", Alignment(textRotation=90)), ("D21", Alignment(textRotation=255)),
                   ("E21", Alignment(horizontal="left", indent=2)), ("F21", Alignment(horizontal="right", indent=1)),
                   ("G21", Alignment(shrink_to_fit=True))]:
    ws[ref] = "turn"
    ws[ref].alignment = align
for ref, fill in [("A22", PatternFill("darkGrid", fgColor="FFFF0000", bgColor="FFFFFF00")),
                  ("B22", PatternFill("lightUp", fgColor="FF00AA00")),
                  ("C22", PatternFill("gray125", fgColor="FF000080", bgColor="FFFFFFFF"))]:
    ws[ref] = "pattern"
    ws[ref].fill = fill
for ref, protection in [("A23", Protection(locked=False)), ("B23", Protection(locked=True, hidden=True)),
                        ("C23", Protection(locked=False, hidden=True))]:
    ws[ref] = "=A1+B1"
    ws[ref].protection = protection
ws.protection.sheet = True
ws.conditional_formatting.add("A1:D10", FormulaRule(formula=["MOD(A1,3)=0"], fill=PatternFill("solid", bgColor="FFFFC7CE")))
ws.conditional_formatting.add("E1:E5 G1:G5", FormulaRule(formula=['AND(ISNUMBER(E1),E1>$A$2)'], fill=PatternFill("solid", bgColor="FFC6EFCE")))
# Rules that set the text colour only, and the text colour beside a fill.
ws.conditional_formatting.add("B1:B10", Rule(type="cellIs", operator="greaterThan", formula=["20"], dxf=DifferentialStyle(font=Font(color="FF9C0006"))))
ws.conditional_formatting.add("C1:C10", FormulaRule(formula=["C1<5"], font=Font(color="FF006100"), fill=PatternFill("solid", bgColor="FFC6EFCE")))
# Rules whose format sets the font's weight, slant, underline or strike, a number format or borders.
ws.conditional_formatting.add("A1:A10", Rule(type="cellIs", operator="lessThan", formula=["4"], dxf=DifferentialStyle(
    font=Font(b=True, i=True), numFmt=NumberFormat(numFmtId=170, formatCode="0.00%"))))
ws.conditional_formatting.add("D1:D10", Rule(type="cellIs", operator="between", formula=["8", "12"], dxf=DifferentialStyle(
    font=Font(u="single", strike=True, color="FF0000FF"), fill=PatternFill(bgColor="FFFFFF00"),
    border=Border(left=Side("thin", color="FFFF0000"), bottom=Side("double", color="FF00AA00")))))
# A rule that turns bold, slanted, underlined and struck text plain: openpyxl writes only the
# strike of it, the rest goes in below.
for r in range(1, 5):
    ws.cell(r, 10, r * 3).font = Font(name="Calibri", sz=11, b=True, i=True, u="single", strike=True, color="FF000000")
ws.conditional_formatting.add("J1:J4", Rule(type="cellIs", operator="greaterThan", formula=["5"], dxf=DifferentialStyle(
    font=Font(strike=False))))
# Rules that rank the range's values.
shade = lambda colour: DifferentialStyle(fill=PatternFill("solid", bgColor=colour))
for ref, kw in [("A1:A10", dict(type="top10", rank=3)), ("B1:B10", dict(type="top10", rank=20, percent=True, bottom=True)),
                ("C1:C10", dict(type="duplicateValues")), ("D1:D10", dict(type="uniqueValues")),
                ("A1:B10", dict(type="aboveAverage")), ("C1:D10", dict(type="aboveAverage", aboveAverage=False, equalAverage=True))]:
    ws.conditional_formatting.add(ref, Rule(dxf=shade("FFFFEB9C"), **kw))
ws.sheet_view.zoomScale = 150
ws.sheet_view.showGridLines = False
ws.oddHeader.left.text = "Left & right"
ws.oddHeader.center.text = "Report &A"
ws.oddFooter.right.text = "Page &P of &N"
ws.oddFooter.left.text = "&F"
ws.HeaderFooter.differentOddEven = True
ws.evenHeader.center.text = "Even &P"
ws.HeaderFooter.differentFirst = True
ws.firstFooter.right.text = "First page"
other = wb.create_sheet("Other")
other["B3"] = "target"
# Notes by two authors, a sheet locked with a password that leaves some actions allowed, and
# text aligned every other way.
kept = wb.create_sheet("Kept")
kept["A1"] = "noted"
kept["A1"].comment = Comment("First note", "Ayşe Yılmaz")
kept["B2"].comment = Comment("Second note", "Bob")
kept["C3"].comment = Comment("Third note", "Ayşe Yılmaz")
lock = kept.protection
lock.sheet = True
lock.password = "secret"
lock.formatCells = lock.insertRows = lock.deleteColumns = lock.sort = lock.autoFilter = False
lock.selectLockedCells = True
for row, (h, v) in enumerate([("justify", None), ("fill", None), ("centerContinuous", None), ("distributed", None),
                              (None, "justify"), (None, "distributed"), ("center", "top")], start=5):
    kept.cell(row, 1, "aligned %s %s" % (h, v)).alignment = Alignment(horizontal=h, vertical=v, wrap_text=v is not None)
# Dates in the short forms each reader shows in its own way.
kept["D1"], kept["D2"] = 46000, 46000.5
kept["D1"].number_format, kept["D2"].number_format = "mm-dd-yy", "m/d/yy h:mm"
# A name users pick from and one kept out of their lists.
from openpyxl.workbook.defined_name import DefinedName
wb.defined_names.append(DefinedName("Shown", attr_text="Kept!$D$1"))
wb.defined_names.append(DefinedName("Tucked", attr_text="Kept!$D$2", hidden=True))
# Centred across the two empty cells beside it.
for col in (2, 3):
    kept.cell(7, col).alignment = Alignment(horizontal="centerContinuous")
wb.save(sys.argv[1])

import os, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    parts = {n: z.read(n) for n in z.namelist()}
styles = parts["xl/styles.xml"].decode()
assert styles.count('<font><strike val="0"/></font>') == 1, styles
parts["xl/styles.xml"] = styles.replace('<font><strike val="0"/></font>',
                                        '<font><b val="0"/><i val="false"/><strike val="0"/><u val="none"/></font>').encode()
with zipfile.ZipFile(sys.argv[1] + ".tmp", "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)
os.replace(sys.argv[1] + ".tmp", sys.argv[1])
