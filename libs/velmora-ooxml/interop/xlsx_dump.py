# Prints what python3-openpyxl reads of each xlsx file named on the command line, one line per
# item, tab-separated: "cell" file sheet A1 kind value (plain cells only: formulas and the
# cached results inside array formulas' ranges are skipped; dates as serial numbers) and
# "merge" file sheet range. An error whose kind the cell's value metadata gives is "error-kind".
import re
import sys
import zipfile
import openpyxl
from openpyxl.utils.cell import range_boundaries
from openpyxl.utils.datetime import to_excel
import datetime



def value_metadata_cells(path):
    """Sheet name -> the cells that carry value metadata (vm): an error there is stored as #VALUE!
    and its kind (#CALC!, #SPILL!, ...) kept in the metadata, which openpyxl does not read."""
    out = {}
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        if "xl/workbook.xml" not in names or "xl/_rels/workbook.xml.rels" not in names:
            return out
        book = z.read("xl/workbook.xml").decode("utf-8", "replace")
        rels = z.read("xl/_rels/workbook.xml.rels").decode("utf-8", "replace")
        targets = {m.group(1): m.group(2) for m in re.finditer(r'<Relationship[^>]*?Id="([^"]+)"[^>]*?Target="([^"]+)"', rels)}
        targets.update({m.group(2): m.group(1) for m in re.finditer(r'<Relationship[^>]*?Target="([^"]+)"[^>]*?Id="([^"]+)"', rels)})
        for m in re.finditer(r'<sheet\b[^>]*?name="([^"]+)"[^>]*?r:id="([^"]+)"', book):
            target = targets.get(m.group(2), "")
            part = target.lstrip("/") if target.startswith("/") else "xl/" + target
            if part not in names:
                continue
            xml = z.read(part).decode("utf-8", "replace")
            out[m.group(1)] = set(re.findall(r'<c\b[^>]*?\br="([A-Z]+[0-9]+)"[^>]*?\bvm="', xml))
    return out


for path in sys.argv[1:]:
    wb = openpyxl.load_workbook(path)
    marked = value_metadata_cells(path)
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
                    kind, text = "error-kind" if c.coordinate in marked.get(ws.title, ()) else "error", v
                else:
                    kind, text = "text", v.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t")
                print("cell", path, ws.title, c.coordinate, kind, text, sep="\t")
        for m in ws.merged_cells.ranges:
            print("merge", path, ws.title, m.coord, sep="\t")
