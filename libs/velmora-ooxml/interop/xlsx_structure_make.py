# A workbook with what a model of cells and styles alone would lose: filters on two sheets,
# grouped rows and columns, an empty comment beside a filled one, hidden and very hidden sheets,
# and column widths.
import sys, openpyxl
from openpyxl.comments import Comment
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
for r in range(1, 12):
    ws.append([f"r{r}", r, r * 2, r * 3])
ws.auto_filter.ref = "A1:D11"
for r in range(3, 6):
    ws.row_dimensions[r].outline_level = 1
ws.row_dimensions[4].outline_level = 2
ws.column_dimensions["C"].outline_level = 1
ws.column_dimensions["A"].width = 20
ws.column_dimensions["B"].width = 8.5
ws.column_dimensions["D"].width = 31.7
ws["B2"].comment = Comment("", "someone")
ws["C2"].comment = Comment("Check this", "someone")
second = wb.create_sheet("Filtered")
for r in range(1, 6):
    second.append([r, -r])
second.auto_filter.ref = "A1:B5"
hidden = wb.create_sheet("Hidden")
hidden["A1"] = "hidden value"
hidden.sheet_state = "hidden"
very = wb.create_sheet("VeryHidden")
very["A1"] = "very hidden value"
very.sheet_state = "veryHidden"
wb.save(sys.argv[1])
