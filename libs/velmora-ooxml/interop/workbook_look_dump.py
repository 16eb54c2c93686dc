# What openpyxl reads of a workbook's look, one fact a line, each starting with its kind:
# border, row, col, freeze, tab, page, margins, print, link, scale, rule, format, font, fill,
# merge, validation, align, place, protect, lock, note, name, view, band, colstyle, rowstyle, outline, closed, filter. Colours without their alpha and references without dollars, which neither program
# tells apart.
import sys, openpyxl
from openpyxl.formula.translate import Translator

def colour(c):
    if c is None:
        return None
    return c.rgb[-6:] if c.type == "rgb" else "%s:%s" % (c.type, c.value)

def bare(ref):
    return None if ref is None else ref.replace("$", "")

def side(s):
    return "-" if s is None or s.style is None else "%s/%s" % (s.style, colour(s.color))

def moved(formula, origin, area):
    first = lambda a: a.split(":")[0]
    return Translator("=" + formula, origin=first(origin)).translate_formula(first(area))[1:]

def number(v):
    return None if v is None else "%g" % v

wb = openpyxl.load_workbook(sys.argv[1])
for d in sorted(wb.defined_names.definedName, key=lambda d: d.name):
    if d.localSheetId is None and not d.name.startswith("_xlnm."):
        print("name", d.name, d.attr_text.replace("$", ""), "hidden", bool(d.hidden))
for ws in wb.worksheets:
    t = ws.title
    print("freeze", t, ws.freeze_panes)
    print("filter", t, ws.auto_filter.ref)
    print("tab", t, colour(ws.sheet_properties.tabColor))
    v = ws.sheet_view
    print("view", t, "zoom", v.zoomScale or 100, "grid", v.showGridLines is not False)
    lock = ws.protection
    if lock.sheet:
        # What the protected sheet still allows, and whether a password guards it.
        allowed = [k for k in ("objects", "scenarios", "formatCells", "formatColumns", "formatRows", "insertColumns",
                               "insertRows", "insertHyperlinks", "deleteColumns", "deleteRows", "selectLockedCells",
                               "sort", "autoFilter", "pivotTables", "selectUnlockedCells") if not getattr(lock, k)]
        print("lock", t, ",".join(allowed), "password", bool(lock.password or lock.hashValue))
    hf = ws.HeaderFooter
    print("band", t, "even", bool(hf.differentOddEven), "first", bool(hf.differentFirst))
    for band, hf in (("header", ws.oddHeader), ("footer", ws.oddFooter), ("even header", ws.evenHeader),
                     ("even footer", ws.evenFooter), ("first header", ws.firstHeader), ("first footer", ws.firstFooter)):
        for part in ("left", "center", "right"):
            text = getattr(hf, part).text
            if text:
                print("band", t, band, part, text)
    for row in ws.iter_rows():
        for c in row:
            b = c.border
            diagonal = b.diagonal is not None and b.diagonal.style and (b.diagonalUp or b.diagonalDown)
            if diagonal or any(s is not None and s.style for s in (b.left, b.right, b.top, b.bottom)):
                print("border", t, c.coordinate, "L", side(b.left), "R", side(b.right), "T", side(b.top), "B", side(b.bottom),
                      "D", side(b.diagonal) if diagonal else "-", "up" if diagonal and b.diagonalUp else "",
                      "down" if diagonal and b.diagonalDown else "")
            a = c.alignment
            if c.value is not None and (a.textRotation or a.indent or a.shrink_to_fit):
                print("align", t, c.coordinate, "turn", a.textRotation or 0, "indent", number(a.indent or 0), "shrink", bool(a.shrink_to_fit))
            p = c.protection
            if c.value is not None and (p.locked is False or p.hidden):
                print("protect", t, c.coordinate, "locked", p.locked is not False, "hidden", bool(p.hidden))
            if c.comment is not None:
                print("note", t, c.coordinate, c.comment.author, repr(c.comment.text.strip()))
            if c.value is not None and (a.horizontal or a.vertical):
                print("place", t, c.coordinate, a.horizontal, a.vertical)
            if c.hyperlink is not None:
                print("link", t, c.coordinate, c.hyperlink.target, c.hyperlink.location)
            if c.value is not None and c.number_format != "General":
                print("format", t, c.coordinate, c.number_format)
            f = c.font
            if c.value is not None and (f.b or f.i or f.strike or f.u or f.name not in (None, "Calibri") or (f.sz or 11) != 11):
                print("font", t, c.coordinate, f.name, number(f.sz), f.b, f.i, f.u, f.strike, colour(f.color))
            if c.fill is not None and c.fill.fill_type:
                back = colour(c.fill.bgColor) if c.fill.fill_type != "solid" else ""
                print("fill", t, c.coordinate, c.fill.fill_type, colour(c.fill.fgColor), back)
    for r, d in sorted(ws.row_dimensions.items()):
        # A row's own style, which its empty cells show.
        if d.customFormat:
            print("rowstyle", t, r, colour(d.fill.fgColor) if d.fill.fill_type else None, d.font.b, d.number_format)
        if d.customHeight or d.hidden:
            print("row", t, r, number(d.height) if d.customHeight else None, d.hidden)
    for r, d in sorted(ws.row_dimensions.items()):
        if d.outlineLevel:
            print("outline", t, "row", r, d.outlineLevel, bool(d.hidden))
        if d.collapsed:
            print("closed", t, "row", r)
    for k, d in sorted(ws.column_dimensions.items()):
        if d.collapsed:
            for c in range(d.min or openpyxl.utils.column_index_from_string(k), (d.max or d.min or 0) + 1):
                print("closed", t, "col", openpyxl.utils.get_column_letter(c))
    # Columns one by one: programs join alike columns differently.
    grouped = {}
    for k, d in ws.column_dimensions.items():
        if d.outlineLevel:
            for c in range(d.min or openpyxl.utils.column_index_from_string(k), (d.max or d.min or 0) + 1):
                grouped[c] = (d.outlineLevel, bool(d.hidden))
    for c, (level, hidden) in sorted(grouped.items()):
        print("outline", t, "col", openpyxl.utils.get_column_letter(c), level, hidden)
    for k, d in sorted(ws.column_dimensions.items()):
        # A run's own style, which its empty cells show, and how far the run reaches.
        if d.style_id and (d.fill.fill_type or d.font.b):
            print("colstyle", t, d.min, d.max, colour(d.fill.fgColor) if d.fill.fill_type else None, d.font.b,
                  "%.0f" % d.width if d.customWidth else None)
        if d.hidden:
            print("col", t, k, "hidden")
        elif d.customWidth:
            print("col", t, k, "%.0f" % d.width)
    ps, pm = ws.page_setup, ws.page_margins
    fit = ws.sheet_properties.pageSetUpPr.fitToPage if ws.sheet_properties.pageSetUpPr else None
    pages = lambda n: (1 if n is None else n) if fit else None
    print("page", t, ps.orientation, ps.paperSize, "fit", bool(fit), pages(ps.fitToWidth), pages(ps.fitToHeight))
    print("margins", t, *(number(v) for v in (pm.left, pm.right, pm.top, pm.bottom, pm.header, pm.footer)))
    print("print", t, bare(str(ws.print_area)), bare(ws.print_title_rows), bare(ws.print_title_cols))
    for m in sorted(str(m) for m in ws.merged_cells.ranges):
        print("merge", t, m)
    # A rule over several ranges reads as one over each of them: programs split and join them alike.
    lines = []
    for cf in ws.conditional_formatting:
        for rule in cf.rules:
            if rule.colorScale:
                s = rule.colorScale
                lines += [("scale", t, area, "colors", ",".join("%s:%s" % (v.type, number(v.val)) for v in s.cfvo),
                      ",".join(colour(c) for c in s.color)) for area in str(cf.sqref).split()]
            elif rule.dataBar:
                s = rule.dataBar
                lines += [("scale", t, area, "bar", ",".join("%s:%s" % (v.type, number(v.val)) for v in s.cfvo), colour(s.color))
                          for area in str(cf.sqref).split()]
            elif rule.type in ("cellIs", "expression"):
                fill = rule.dxf.fill if rule.dxf is not None else None
                shade = None if fill is None else colour(fill.bgColor if fill.bgColor is not None and fill.bgColor.rgb != "00000000" else fill.fgColor)
                # A formula counts from the first range's first cell; moved to each range's own, the
                # split and the joined rule read alike.
                areas = str(cf.sqref).split()
                lines += [("rule", t, area, rule.type, rule.operator, ",".join(moved(f, areas[0], area) for f in rule.formula), shade)
                          for area in areas]
            elif rule.type in ("top10", "duplicateValues", "uniqueValues", "aboveAverage"):
                fill = rule.dxf.fill if rule.dxf is not None else None
                shade = None if fill is None else colour(fill.bgColor if fill.bgColor is not None and fill.bgColor.rgb != "00000000" else fill.fgColor)
                ranked = (rule.rank, bool(rule.percent), bool(rule.bottom)) if rule.type == "top10" else ()
                mean = (rule.aboveAverage is not False, bool(rule.equalAverage)) if rule.type == "aboveAverage" else ()
                lines += [("rule", t, area, rule.type, *ranked, *mean, shade) for area in str(cf.sqref).split()]
            if rule.dxf is not None:
                # The parts of the rule's format: each absent in the file stays absent.
                d = rule.dxf
                b = d.border
                sides = ",".join(side(s) for s in (b.left, b.right, b.top, b.bottom)) if b is not None else None
                f = d.font
                # Weight, slant, underline and strike, each as the file gives it (None where it says nothing).
                flags = "b:%s i:%s u:%s strike:%s" % ((f.b, f.i, f.u, f.strike) if f is not None else (None,) * 4)
                parts = ("font:%s" % (colour(d.font.color) if d.font.color is not None else "-") if d.font is not None else "font-",
                         "fill" if d.fill is not None else "fill-", "border:%s" % sides if b is not None else "border-",
                         "numFmt:%s" % d.numFmt.formatCode if d.numFmt is not None else "numFmt-", flags)
                lines += [("dxf", t, area, rule.type, *parts) for area in str(cf.sqref).split()]
            if rule.iconSet:
                s = rule.iconSet
                lines += [("scale", t, area, "icons", s.iconSet, ",".join("%s:%s" % (v.type, number(v.val)) for v in s.cfvo))
                          for area in str(cf.sqref).split()]
    for dv in ws.data_validations.dataValidation:
        # A comparison without its operator compares "between"; a list or formula rule has none, and
        # only a range has a second formula (LibreOffice writes them anyway).
        compares = dv.type not in (None, "list", "custom")
        op = (dv.operator or "between") if compares else None
        lines += [("validation", dv.type, t, area, op, dv.formula1, dv.formula2 if op in ("between", "notBetween") else None,
                   "blank", bool(dv.allow_blank), "input", bool(dv.showInputMessage), dv.promptTitle, dv.prompt,
                   "error", bool(dv.showErrorMessage), dv.errorStyle or "stop", dv.errorTitle, dv.error)
                  for area in str(dv.sqref).split()]
    for line in sorted(lines, key=str):
        print(*line)
