# A workbook whose default font is not the writer's usual one (as the other office program's
# newer files have): plain cells, a bold one and a number, all drawn in that font.
import sys, openpyxl
from openpyxl.styles import Font
from openpyxl.utils.indexed_list import IndexedList

wb = openpyxl.Workbook()
wb._fonts = IndexedList([Font(name="Aptos Narrow", sz=12, family=2, scheme="minor")])
ws = wb.active
ws.title = "Plain"
ws["A1"] = "plain"
ws["A2"] = 3.5
ws["B1"] = "bold"
ws["B1"].font = Font(name="Aptos Narrow", sz=12, b=True)
ws["B2"] = "other face"
ws["B2"].font = Font(name="Georgia", sz=9)
wb.save(sys.argv[1])
