# The text cells of an xlsx's first sheet with the looks of their runs, one line each: the cell,
# then each run's text with its marks ([b] bold, [i] italic, [u] underlined, [s] struck, [sup],
# [sub], [#RRGGBB] colour, [14pt] size but for 10 points). A text of one look, whether kept in its
# runs or in the cell's font, reads the same. python3 sheet_runs_dump.py FILE.xlsx
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"


def marks(props):
    if props is None:
        return ""
    out = ""
    for tag, mark in (("b", "b"), ("i", "i"), ("u", "u"), ("strike", "s")):
        node = props.find(NS + tag)
        if node is not None and node.get("val", "true") not in ("0", "false", "none"):
            out += "[%s]" % mark
    align = props.find(NS + "vertAlign")
    if align is not None and align.get("val") in ("superscript", "subscript"):
        out += "[sup]" if align.get("val") == "superscript" else "[sub]"
    color = props.find(NS + "color")
    if color is not None and color.get("rgb") and color.get("rgb")[-6:].upper() != "000000":
        out += "[#%s]" % color.get("rgb")[-6:].upper()
    size = props.find(NS + "sz")
    if size is not None and float(size.get("val")) != 10:
        out += "[%gpt]" % float(size.get("val"))
    return out


def runs(node):
    parts = node.findall(NS + "r")
    if not parts:
        return [("".join(t.text or "" for t in node.iter(NS + "t")), None)]
    return [("".join(t.text or "" for t in r.iter(NS + "t")), r.find(NS + "rPr")) for r in parts]


archive = zipfile.ZipFile(sys.argv[1])
shared = []
if "xl/sharedStrings.xml" in archive.namelist():
    shared = [runs(si) for si in ET.fromstring(archive.read("xl/sharedStrings.xml")).findall(NS + "si")]
styles = ET.fromstring(archive.read("xl/styles.xml"))
fonts = styles.find(NS + "fonts").findall(NS + "font")
xfs = styles.find(NS + "cellXfs").findall(NS + "xf")
sheet = ET.fromstring(archive.read("xl/worksheets/sheet1.xml"))
for c in sheet.iter(NS + "c"):
    kind = c.get("t")
    if kind == "s":
        pieces = shared[int(c.find(NS + "v").text)]
    elif kind == "inlineStr":
        pieces = runs(c.find(NS + "is"))
    else:
        continue
    cell_marks = marks(fonts[int(xfs[int(c.get("s", "0"))].get("fontId", "0"))])
    text = "|".join(t.replace("\n", "/") + (marks(p) if p is not None else cell_marks) for t, p in pieces)
    print(c.get("r"), text)
