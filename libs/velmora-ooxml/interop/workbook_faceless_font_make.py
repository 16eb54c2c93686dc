# A workbook in the usual default font with cells whose fonts name no face: one larger, one bold.
import sys, openpyxl
from openpyxl.styles import Font
from openpyxl.utils.indexed_list import IndexedList

wb = openpyxl.Workbook()
wb._fonts = IndexedList([Font(name="Calibri", sz=11, family=2, scheme="minor")])
ws = wb.active
ws.title = "Faces"
ws["A1"] = "plain"
ws["B1"] = "larger"
ws["B1"].font = Font(sz=14)
ws["C1"] = "bold"
ws["C1"].font = Font(b=True)
wb.save(sys.argv[1])
