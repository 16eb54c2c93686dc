"""A sheet of one value per row under its own number format, for comparing how cells print.

Usage: cells_shown_make.py CASES.json OUT.xlsx. Each case is [code, value]; row i holds the tag
r<i> in column A and the value in column B, wide enough that nothing turns into #####.
"""
import json
import sys

from openpyxl import Workbook
from openpyxl.styles import Font

cases = json.load(open(sys.argv[1], encoding="utf-8"))
wb = Workbook()
ws = wb.active
ws.title = "Shown"
ws.column_dimensions["A"].width = 8
ws.column_dimensions["B"].width = 48
font = Font(name="Liberation Sans", size=10)
for i, (code, value) in enumerate(cases, start=1):
    tag = ws.cell(i, 1, "r%03d" % i)
    tag.font = font
    cell = ws.cell(i, 2, value)
    cell.number_format = code
    cell.font = font
wb.save(sys.argv[2])
