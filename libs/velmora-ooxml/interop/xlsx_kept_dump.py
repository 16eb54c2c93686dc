# What openpyxl reads of the things an untouched save must keep, one fact a line: names with their
# scope and hidden flag, frozen panes and where they are scrolled, hidden columns and rows (sized to
# nothing or flagged), formulas, the sheet's password hash and the notes.
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for d in sorted(wb.defined_names.definedName, key=lambda d: (d.localSheetId is None, d.localSheetId or 0, d.name)):
    scope = wb.sheetnames[d.localSheetId] if d.localSheetId is not None else "(book)"
    if not d.name.startswith("_xlnm."):
        print("name", d.name, scope, "hidden" if d.hidden else "shown", d.attr_text)
for ws in wb.worksheets:
    pane = ws.sheet_view.pane
    if pane is not None:
        print("pane", ws.title, pane.state, pane.xSplit, pane.ySplit, pane.topLeftCell)
    for c, d in sorted(ws.column_dimensions.items()):
        if d.hidden or d.width == 0:
            print("hidden col", ws.title, c)
    for r, d in sorted(ws.row_dimensions.items()):
        if d.hidden or (d.customHeight and d.ht is not None and d.ht == 0):
            print("hidden row", ws.title, r)
    print("protected", ws.title, ws.protection.sheet, ws.protection.password)
    for row in ws.iter_rows():
        for cell in row:
            if cell.data_type == "f":
                print("formula", ws.title, cell.coordinate, cell.value)
            if cell.comment is not None:
                print("note", ws.title, cell.coordinate, repr(cell.comment.text.strip()))
