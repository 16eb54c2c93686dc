# Prints what python3-openpyxl reads of each xlsx file named on the command line, one line per
# item, tab-separated: "cell" file sheet A1 kind value (plain cells only: formulas and the
# cached results inside array formulas' ranges are skipped; dates as serial numbers) and
# "merge" file sheet range.
import sys
import openpyxl
from openpyxl.utils.cell import range_boundaries
from openpyxl.utils.datetime import to_excel
import datetime

for path in sys.argv[1:]:
    wb = openpyxl.load_workbook(path)
    for ws in wb.worksheets:
        arrays = []
        for attrs in getattr(ws, "formula_attributes", {}).values():
            if attrs.get("t") == "array" and attrs.get("ref"):
                arrays.append(range_boundaries(attrs["ref"]))
        for row in ws.iter_rows():
            for c in row:
                v = c.value
                if v is None or c.data_type == "f":
                    continue
                if any(a[0] <= c.column <= a[2] and a[1] <= c.row <= a[3] for a in arrays):
                    continue
                if isinstance(v, bool):
                    kind, text = "bool", "TRUE" if v else "FALSE"
                elif isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
                    kind, text = "number", repr(float(to_excel(v)))
                elif isinstance(v, datetime.timedelta):
                    kind, text = "number", repr(v.total_seconds() / 86400)
                elif isinstance(v, (int, float)):
                    kind, text = "number", repr(float(v))
                elif c.data_type == "e":
                    kind, text = "error", v
                else:
                    kind, text = "text", v.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t")
                print("cell", path, ws.title, c.coordinate, kind, text, sep="\t")
        for m in ws.merged_cells.ranges:
            print("merge", path, ws.title, m.coord, sep="\t")
