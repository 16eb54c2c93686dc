# Prints what python3-openpyxl reads of the array workbook, one tab-separated line per item:
# array formulas with their blocks, text cells and cached values of formula cells.
import sys
import openpyxl

formulas = openpyxl.load_workbook(sys.argv[1])
values = openpyxl.load_workbook(sys.argv[1], data_only=True)
ws, cached = formulas["Cases"], values["Cases"]
for coord, attrs in sorted(ws.formula_attributes.items()):
    print("array", coord, attrs.get("t"), attrs.get("ref"), ws[coord].value, sep="\t")
for row in ws.iter_rows():
    for c in row:
        if c.data_type == "s":
            print("text", c.coordinate, c.value, sep="\t")
        elif c.data_type == "f" and c.coordinate not in ws.formula_attributes:
            print("formula", c.coordinate, c.value, cached[c.coordinate].value, sep="\t")
