# The drawing shapes of an ods, one line each in document order: the sheet, the element, its
# name, its text, and where it stands (a cell, or the sheet) at what place and size in
# centimetres, with its fill and line colours; then each text cell with its text, so that a shape's words read into a cell show.
# python3 sheet_shapes_dump.py FILE.ods
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "draw": "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0",
    "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
}
DRAW = "{%s}" % NS["draw"]
UNITS = {"cm": 1.0, "mm": 0.1, "in": 2.54, "pt": 2.54 / 72}


def cm(value):
    m = re.match(r"(-?[\d.]+)([a-z]+)", value or "")
    return round(float(m.group(1)) * UNITS[m.group(2)], 1) if m else 0


def words(node):
    return "/".join("".join(p.itertext()) for p in node.iter("{%s}p" % NS["text"]) if "".join(p.itertext()))


def shape(sheet, node, where):
    svg = lambda name: node.get("{%s}%s" % (NS["svg"], name))
    if node.tag == DRAW + "line":
        box = "%g,%g-%g,%g" % (cm(svg("x1")), cm(svg("y1")), cm(svg("x2")), cm(svg("y2")))
    else:
        box = "%g,%g %gx%g" % (cm(svg("x")), cm(svg("y")), cm(svg("width")), cm(svg("height")))
    kind = node.tag.split("}")[1]
    if kind == "frame" and node.find("draw:text-box", NS) is not None:
        kind = "text-box"
    look = looks.get(node.get(DRAW + "style-name"), {})
    colours = "fill %s line %s" % (look.get(DRAW + "fill-color", "-"), look.get("{%s}stroke-color" % NS["svg"], "-"))
    print(sheet, kind, "'%s'" % node.get(DRAW + "name", ""), "'%s'" % words(node), where, box, colours)


def column(n):
    name = ""
    while n >= 0:
        name = chr(65 + n % 26) + name
        n = n // 26 - 1
    return name


root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("content.xml"))
STYLE = "{urn:oasis:names:tc:opendocument:xmlns:style:1.0}"
looks = {}
for style in root.iter(STYLE + "style"):
    props = style.find(STYLE + "graphic-properties")
    if style.get(STYLE + "family") == "graphic" and props is not None:
        looks[style.get(STYLE + "name")] = dict(props.attrib)
for table in root.iter("{%s}table" % NS["table"]):
    sheet = table.get("{%s}name" % NS["table"])
    for group in table.findall("table:shapes", NS):
        for node in group:
            shape(sheet, node, "sheet")
    cells = []
    for r, row in enumerate(table.iter("{%s}table-row" % NS["table"])):
        c = 0
        for cell in row:
            span = int(cell.get("{%s}number-columns-repeated" % NS["table"], "1"))
            for node in cell:
                if node.tag.startswith(DRAW):
                    shape(sheet, node, "%s%d" % (column(c), r + 1))
            text = "/".join("".join(p.itertext()) for p in cell.findall("text:p", NS))
            if text:
                cells.append("%s cell %s%d '%s'" % (sheet, column(c), r + 1, text))
            c += span
    for line in cells:
        print(line)
