# The comments of an xlsx's first sheet, one line each by cell: its author, its text and whether
# it shows at all times (the note shape of the legacy drawing marked visible) or under the
# pointer. python3 sheet_notes_dump.py FILE.xlsx
import re
import sys
import zipfile

from openpyxl import load_workbook

shown = set()
archive = zipfile.ZipFile(sys.argv[1])
for name in archive.namelist():
    if name.startswith("xl/drawings/") and name.endswith(".vml"):
        for data in re.findall(r"<x:ClientData.*?</x:ClientData>", archive.read(name).decode("utf-8"), re.S):
            row, col = re.search(r"<x:Row>(\d+)<", data), re.search(r"<x:Column>(\d+)<", data)
            if row and col and re.search(r"<x:Visible\s*/>|<x:Visible>\s*(True|true)?\s*</x:Visible>", data):
                shown.add((int(row.group(1)), int(col.group(1))))
ws = load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
    for cell in row:
        if cell.comment:
            state = "shown" if (cell.row - 1, cell.column - 1) in shown else "hidden"
            print(cell.coordinate, repr(cell.comment.author.strip()), repr(cell.comment.text.strip()), state)
