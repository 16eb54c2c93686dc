"""A sheet whose rows LibreOffice sizes to their text (a wrapped long line, a large font) beside
one given a height by hand, and a sheet of numbers at the ends of what a double holds: those
openpyxl writes whole in column A, each times one in B, and in C results only a program that
computes them stores (openpyxl writes some doubles with too few digits)."""
import sys

import openpyxl
from openpyxl.styles import Alignment, Font

wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Fit'
ws.column_dimensions['A'].width = 14
ws['A1'] = 'Uzun bir satır, sütuna sığmadığı için alta kayar ve satır uzar.'
ws['A1'].alignment = Alignment(wrap_text=True)
ws['A3'] = 'Elle'
ws.row_dimensions[3].height = 45
ws['A5'] = 'Büyük'
ws['A5'].font = Font(size=24)
ws['A7'] = 'Düz'

numbers = wb.create_sheet('Numbers')
# Columns without a width of their own are wider than the program's default.
numbers.sheet_format.defaultColWidth = 20
for i, v in enumerate([1e300, -1.5e-300, 5e-324, 2.0 ** 53 + 1, -0.0, 123456.789, 1e-7], 1):
    numbers.cell(i, 1, v)
    numbers.cell(i, 2, '=A%d*1' % i)
for i, f in enumerate(['=0.1+0.2', '=2^1023*(2-2^-52)', '=2^-1022', '=1/3', '=2^53+1'], 1):
    numbers.cell(i, 3, f)
wb.save(sys.argv[1])
