# What openpyxl reads of a workbook's structure, one fact a line: sheets with their state and
# filter, outline levels, comments, column widths, and the formatting runs of shared texts.
import re, sys, zipfile, openpyxl
path = sys.argv[1]
wb = openpyxl.load_workbook(path)
for ws in wb.worksheets:
    print("sheet", ws.title, ws.sheet_state, ws.auto_filter.ref)
    for r, d in sorted(ws.row_dimensions.items()):
        if d.outline_level:
            print("row", ws.title, r, d.outline_level)
    for c, d in sorted(ws.column_dimensions.items()):
        if d.outline_level:
            print("col", ws.title, d.min, d.max, d.outline_level)
        if d.customWidth:
            print("width", ws.title, c, "%.2f" % d.width)
    for row in ws.iter_rows():
        for cell in row:
            if cell.comment is not None:
                print("comment", ws.title, cell.coordinate, repr(cell.comment.text.strip()))
book = zipfile.ZipFile(path)
if "xl/sharedStrings.xml" in book.namelist():
    strings = book.read("xl/sharedStrings.xml").decode()
    on = lambda run, tag: re.search(r"<%s\b(?![^>]*val=\"(0|false)\")" % tag, run) is not None
    for item in re.findall(r"<si>(.*?)</si>", strings, re.S):
        for run in re.findall(r"<r>(.*?)</r>", item, re.S):
            marks = ("b" if on(run, "b") else "") + ("i" if on(run, "i") else "")
            marks += "^" if "superscript" in run else "_" if "subscript" in run else ""
            colour = re.search(r"<color rgb=\"(\w+)\"", run)
            text = "".join(re.findall(r"<t[^>]*>(.*?)</t>", run, re.S))
            print("run", marks, colour.group(1) if colour else "", repr(text))
