# A workbook with what an untouched save used to lose: a print area of two ranges, page breaks
# set by hand on rows and on a column, a link with a tip, the structure locked by a password,
# double-underlined, superscript and subscript cells, and a conditional format with a font size
# of its own and colours of the theme, and the rows under the filter buttons sorted by a column.
import sys, openpyxl
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Color, Font, PatternFill
from openpyxl.workbook.protection import WorkbookProtection
from openpyxl.worksheet.hyperlink import Hyperlink
from openpyxl.worksheet.pagebreak import Break

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
for r in range(1, 61):
    ws.append([f"Row {r}", r, r * 2, f"Far {r}", r * 3])
ws.print_area = ["A1:B20", "D1:E30"]
for row in (15, 40):
    ws.row_breaks.append(Break(id=row))
ws.col_breaks.append(Break(id=3))
ws["A1"].font = Font(underline="double")
ws["B1"] = "m2"
ws["B1"].font = Font(vertAlign="superscript")
ws["C1"] = "H2O"
ws["C1"].font = Font(vertAlign="subscript")
ws["A2"].hyperlink = "https://example.com/report"
ws["A2"].hyperlink.tooltip = "Open the yearly report"
ws["A3"].hyperlink = Hyperlink(ref="A3", location="Data!E5", tooltip="Jump to the total")
ws.conditional_formatting.add(
    "B2:B60", CellIsRule(operator="greaterThan", formula=["40"], font=Font(sz=14, color=Color(theme=5)),
                         fill=PatternFill(bgColor=Color(theme=4, tint=0.3999755851924192))))
ws.auto_filter.ref = "A1:E60"
ws.auto_filter.add_sort_condition("C2:C60", descending=True)
protection = WorkbookProtection(lockStructure=True)
protection.workbookPassword = "secret"
wb.security = protection
wb.create_sheet("Notes")["A1"] = "notes"
wb.save(sys.argv[1])
