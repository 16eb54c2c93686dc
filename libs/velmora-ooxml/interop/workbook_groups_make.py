# A workbook in openpyxl's plain default font (Calibri 11) with rows and columns in groups, one
# nested and one closed, and numbers in formats that name a language or a currency of one.
import sys, openpyxl

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Groups"
for r in range(1, 13):
    ws.cell(r, 1, "row %d" % r)
    ws.cell(r, 2, r * 1.5)
ws.row_dimensions.group(2, 7, outline_level=1)
ws.row_dimensions.group(4, 5, outline_level=2)
ws.row_dimensions.group(9, 10, outline_level=1, hidden=True)
ws.column_dimensions.group("C", "D", outline_level=1)
ws.column_dimensions.group("F", "G", outline_level=1, hidden=True)
for c in "CDEFG":
    ws[c + "1"] = c
formats = [("D3", 45000.25, "[$-409]m/d/yy h:mm AM/PM;@"), ("D4", 1234.5, "#,##0.00 [$€-407]"),
           ("D5", 45000, "[$-F800]dddd, mmmm dd, yyyy"), ("D6", 45000, "[$-407]d. mmmm yyyy"),
           ("D7", -12.5, "[$$-409]#,##0.00;-[$$-409]#,##0.00")]
for ref, value, code in formats:
    ws[ref] = value
    ws[ref].number_format = code
wb.save(sys.argv[1])
