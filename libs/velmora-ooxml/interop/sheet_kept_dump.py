# What openpyxl reads of what sheet_kept_make.py sets, one fact a line.
import sys, openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
security = wb.security
print("structure", bool(security and security.lockStructure), "password", bool(security and security.workbookPassword))
for ws in wb.worksheets:
    print("sheet", ws.title, "print area", ws.print_area)
    print("row breaks", [b.id for b in ws.row_breaks.brk if b.man])
    print("col breaks", [b.id for b in ws.col_breaks.brk if b.man])
    sort = ws.auto_filter.sortState or getattr(ws, "sort_state", None)
    print("filter", ws.auto_filter.ref, "sort", sort.ref if sort else None,
          [(str(k.ref), bool(k.descending)) for k in (sort.sortCondition if sort else [])])
    for row in ws.iter_rows():
        for c in row:
            f = c.font
            if f.u or f.vertAlign:
                print("font", c.coordinate, f.u, f.vertAlign)
            if c.hyperlink:
                h = c.hyperlink
                print("link", c.coordinate, h.target or h.location, h.tooltip)
    for cf in ws.conditional_formatting:
        for rule in cf.rules:
            d = rule.dxf
            font = d.font if d else None
            colour = lambda c: None if c is None else (f"theme {c.theme} tint {round(c.tint or 0, 3)}" if c.type == "theme" else c.rgb)
            fill = d.fill if d else None
            print("rule", cf.sqref, rule.operator, rule.formula,
                  "size", font.sz if font else None, "colour", colour(font.color) if font else None,
                  "fill", colour(fill.bgColor) if fill else None, colour(fill.fgColor) if fill else None)
