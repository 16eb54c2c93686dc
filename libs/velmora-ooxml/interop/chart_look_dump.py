# What openpyxl reads of each chart's look, one fact a line: the chart (sheet, kind, anchor cell,
# title, legend place, axis titles, gap), then each series (name reference, fill, line colour,
# width and dash, marker, smoothing, value labels). Theme colours read as "scheme:NAME", plain
# ones as their hexadecimal digits; references without dollars or quotes.
import sys, openpyxl

def colour(fill):
    if fill is None:
        return "-"
    if fill.srgbClr is not None:
        return str(fill.srgbClr.val if hasattr(fill.srgbClr, "val") else fill.srgbClr).upper()
    if fill.schemeClr is not None:
        return "scheme:" + fill.schemeClr.val
    return "other"

def text(title):
    if title is None or title.tx is None or title.tx.rich is None:
        return "-"
    return "".join(r.t for p in title.tx.rich.p for r in (p.r or []))

def plain(ref):
    return "-" if ref is None else ref.replace("$", "").replace("'", "")

wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for ch in ws._charts:
        a = ch.anchor._from
        legend = ch.legend.position if ch.legend is not None else "none"
        axes = [text(ax.title) for ax in (ch.x_axis, ch.y_axis)] if hasattr(ch, "x_axis") else []
        print("chart", ws.title, type(ch).__name__, a.col, a.row, text(ch.title), "legend", legend,
              "axes", *axes, "gap", getattr(ch, "gapWidth", "-"))
        for s in ch.series:
            sp = s.graphicalProperties
            ln = sp.line if sp is not None else None
            marker = s.marker.symbol if getattr(s, "marker", None) is not None else "-"
            labels = bool(s.dLbls is not None and s.dLbls.showVal)
            print("series", plain(s.tx.strRef.f if s.tx is not None and s.tx.strRef is not None else None),
                  "fill", colour(sp.solidFill if sp is not None else None),
                  "line", colour(ln.solidFill if ln is not None else None), ln.w if ln is not None else "-",
                  ln.prstDash if ln is not None else "-", "marker", marker, "smooth", bool(getattr(s, "smooth", False)),
                  "values", labels)
