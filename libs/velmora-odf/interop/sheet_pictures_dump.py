# The pictures of each sheet of an xlsx as openpyxl's drawing reader sees them, one line each in
# drawing order: sheet, anchor kind, where it sits, its size, name, alternative text and the
# picture's bytes (their CRC); then a line for each other drawn shape. python3 sheet_pictures_dump.py FILE.xlsx
import sys
import zipfile
import zlib

from openpyxl import load_workbook
from openpyxl.drawing.spreadsheet_drawing import SpreadsheetDrawing
from openpyxl.packaging.relationship import get_dependents, get_rels_path
from openpyxl.xml.functions import fromstring

EMU = 9525


def px(emu):
    return round(emu / EMU, 1)


def size(ext):
    return "%gx%g" % (px(ext.width), px(ext.height))


def marker(m):
    return "%s%d+%g,%g" % (chr(ord("A") + m.col), m.row + 1, px(m.colOff), px(m.rowOff))


path = sys.argv[1]
names = load_workbook(path).sheetnames
archive = zipfile.ZipFile(path)
types = archive.read("[Content_Types].xml").decode()
for index, sheet in enumerate(names, 1):
    sheet_part = "xl/worksheets/sheet%d.xml" % index
    rels = get_rels_path(sheet_part)
    if rels not in archive.namelist():
        continue
    for dep in get_dependents(archive, rels).Relationship:
        if not dep.Type.endswith("/drawing"):
            continue
        drawing_path = dep.target.lstrip("/")
        drawing = SpreadsheetDrawing.from_tree(fromstring(archive.read(drawing_path)))
        drels = get_rels_path(drawing_path)
        deps = get_dependents(archive, drels) if drels in archive.namelist() else None
        anchors = drawing.twoCellAnchor + drawing.oneCellAnchor + drawing.absoluteAnchor
        for a in anchors:
            kind = type(a).__name__
            if getattr(a, "pic", None) is not None:
                p = a.pic
                if kind == "TwoCellAnchor":
                    place = "two %s %s %s" % (a.editAs or "twoCell", marker(a._from), marker(a.to))
                elif kind == "OneCellAnchor":
                    place = "one %s %s" % (marker(a._from), size(a.ext))
                else:
                    place = "abs %g,%g %s" % (px(a.pos.x), px(a.pos.y), size(a.ext))
                target = deps[p.blipFill.blip.embed].target.lstrip("/")
                ext = target.rsplit(".", 1)[-1]
                typed = ('Extension="%s"' % ext) in types or ('PartName="/%s"' % target) in types
                print("picture %s %s %r %r crc %08x %s" % (sheet, place, p.nvPicPr.cNvPr.name, p.nvPicPr.cNvPr.descr,
                                                          zlib.crc32(archive.read(target)) & 0xFFFFFFFF,
                                                          "typed" if typed else "untyped"))
            elif getattr(a, "sp", None) is not None:
                print("shape %s %s %r" % (sheet, kind, a.sp.nvSpPr.cNvPr.name))
            elif getattr(a, "grpSp", None) is not None:
                print("group %s %s" % (sheet, kind))
            elif getattr(a, "cxnSp", None) is not None:
                print("connector %s %s" % (sheet, kind))
