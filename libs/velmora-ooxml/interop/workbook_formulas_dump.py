# Each formula of a workbook as the file holds it, prefixes of newer functions included: a
# formula whose function lost its prefix is an unknown name to the programs that wrote it.
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if isinstance(c.value, str) and c.value.startswith("="):
                print("formula", ws.title, c.coordinate, c.value)
