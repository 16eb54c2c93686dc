# Prints what python3-openpyxl reads of one xlsx file, one tab-separated line per item:
# sheet names, styled cells, merges, conditional rules, validations, comments, panes, hidden
# rows and columns, widths, tab colours, protection, defined names and chart kinds.
import sys
import openpyxl


def colour(c):
    if c is None or c.type != "rgb" or c.rgb in (None, "00000000"):
        return "-"
    return str(c.rgb)


wb = openpyxl.load_workbook(sys.argv[1])
for dn in wb.defined_names.definedName:
    print("name", dn.name, dn.attr_text, sep="\t")
for ws in wb.worksheets:
    t = ws.title
    print("sheet", t, sep="\t")
    for row in ws.iter_rows():
        for c in row:
            if c.style_id == 0:
                continue
            f, a = c.font, c.alignment
            fill = colour(c.fill.fgColor) if c.fill.fill_type == "solid" else "-"
            print("style", t, c.coordinate, int(bool(f.b)), int(bool(f.i)), f.u or "-", f.name, f.sz, colour(f.color),
                  fill, a.horizontal or "-", a.vertical or "-", int(bool(a.wrap_text)),
                  c.border.left.style or "-", c.number_format, sep="\t")
    for m in ws.merged_cells.ranges:
        print("merge", t, m.coord, sep="\t")
    for cf in ws.conditional_formatting:
        for r in cf.rules:
            dxf = r.dxf
            fill = colour(dxf.fill.bgColor) if dxf is not None and dxf.fill is not None else "-"
            font = colour(dxf.font.color) if dxf is not None and dxf.font is not None else "-"
            print("rule", t, str(cf.sqref), r.type, r.operator or "-", "|".join(r.formula), r.text or "-", fill, font,
                  sep="\t")
    for dv in ws.data_validations.dataValidation:
        print("list", t, str(dv.sqref), dv.type, dv.formula1, sep="\t")
    for row in ws.iter_rows():
        for c in row:
            if c.comment is not None:
                print("comment", t, c.coordinate, c.comment.text.replace("\n", "\\n"), sep="\t")
    print("freeze", t, ws.freeze_panes or "-", sep="\t")
    for i, d in sorted(ws.row_dimensions.items()):
        if d.hidden:
            print("hidden-row", t, i, sep="\t")
        if d.customHeight:
            print("height", t, i, d.height, sep="\t")
    for k, d in sorted(ws.column_dimensions.items()):
        if d.hidden:
            print("hidden-col", t, k, sep="\t")
        if d.customWidth:
            print("width", t, k, d.width, sep="\t")
    print("tab", t, colour(ws.sheet_properties.tabColor), sep="\t")
    print("protected", t, int(bool(ws.protection.sheet)), sep="\t")
    for ch in ws._charts:
        print("chart", t, type(ch).__name__, sep="\t")
