# Writes, with python3-openpyxl, a workbook of legacy array formulas, ranges given where one
# value is wanted, a formula of a function other programs lack, texts that look like numbers
# and a column of rows (a million unless a second argument says) summed over whole columns.
# Arguments: the file to write, the rows.
import sys
import openpyxl

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Cases"
for i, t in enumerate(["a", "bb", "ccc"], 1):
    ws.cell(i, 1, t)
for i, n in enumerate([1.4, 2.5, 3.6], 1):
    ws.cell(i, 4, n)
for i, n in enumerate([1, 2, 3], 1):
    ws.cell(i, 5, n)
for j, n in enumerate([10, 20, 30, 40, 50], 2):
    ws.cell(5, j, n)

# Legacy array formulas: anchor, last cell of the block, formula.
arrays = [
    ("H1", "H1", "=MAX(LEN(A1:A3))"),
    ("H2", "H2", "=SUM(IF(E1:E3>1,E1:E3))"),
    ("H3", "H3", "=SUM(ROUND(D1:D3,0))"),
    ("I1", "I3", "=LEN(A1:A3)*2"),
    ("J1", "J4", "=LEN(A1:A3)"),
    ("K1", "L2", "=10"),
    ("M1", "N3", "=ROUND(D1:D3,0)"),
    ("H7", "H7", "=SUMPRODUCT((E1:E3>1)*LEN(A1:A3))"),
    ("S1", "S6", "=TREND(E1:E3,D1:D3,{1;2;3;4;5;6})"),
    ("T1", "V1", "=TRANSPOSE(E1:E3)"),
]
for anchor, block, formula in arrays:
    ws[anchor] = formula
    ref = anchor if block == anchor else anchor + ":" + block
    ws.formula_attributes[anchor] = {"t": "array", "ref": ref}

# A range where one value is wanted: cell, formula.
plain = [
    ("G2", "=ROUND(D1:D3,0)"),
    ("G5", "=ROUND(D1:D3,0)"),
    ("G1", "=SUM(LEN(A1:A3))"),
    ("G6", "=SUM(LEN(A1:A3))"),
    ("D8", "=ABS(B5:F5)"),
    ("H8", "=ABS(B5:F5)"),
    ("G3", "=ROUND(D:D,0)"),
    ("G9", "=ROUND(D1:D1,0)"),
    ("E9", '=IF(B5:F5,"y","n")'),
    ("A9", '=IF(B5:F5,"y","n")'),
    ("G10", "=ISERROR(D1:D3)"),
    ("G4", "=SUMPRODUCT(ABS(D1:D3))"),
    ("G12", "=SUMPRODUCT(LEN(A1:A3))"),
    # A function the engine does not serve: its file value stays.
    ("P1", '=EUROCONVERT(5,"DEM","DEM")'),
    ("P2", "=P1+1"),
    # Whole columns over a million rows.
    ("P3", "=SUM(Big!A:C)"),
]
for cell, formula in plain:
    ws[cell] = formula

# Texts that look like numbers, truth values or formulas.
for i, text in enumerate(["3", "00123", "=7", "TRUE"], 1):
    c = ws.cell(i, 17)
    c.value = text
    c.data_type = "s"
ws["R1"] = "=Q1&\"!\""

big = wb.create_sheet("Big")
for r in range(1, (int(sys.argv[2]) if len(sys.argv) > 2 else 1000000) + 1):
    big.cell(r, 1, r % 7)
wb.save(sys.argv[1])

# openpyxl writes no cached values: the EUROCONVERT cell gets the one the file's program would cache.
import shutil
import zipfile

cached = sys.argv[1] + ".tmp"
with zipfile.ZipFile(sys.argv[1]) as src, zipfile.ZipFile(cached, "w", zipfile.ZIP_DEFLATED) as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            text = data.decode("utf-8")
            before = '<c r="P1"><f>EUROCONVERT(5,"DEM","DEM")</f><v></v></c>'
            assert before in text, "no EUROCONVERT cell"
            data = text.replace(before, '<c r="P1"><f>EUROCONVERT(5,"DEM","DEM")</f><v>5</v></c>').encode("utf-8")
        dst.writestr(item, data)
shutil.move(cached, sys.argv[1])
