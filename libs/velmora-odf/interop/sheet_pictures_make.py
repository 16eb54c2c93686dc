# An xlsx with three pictures on one sheet, one of each anchor kind, each a small PNG written
# here byte by byte, its name and alternative text set in the drawing: python3 sheet_pictures_make.py OUT.xlsx
import sys
import struct
import zipfile
import zlib

from openpyxl import Workbook
from openpyxl.drawing.image import Image
from openpyxl.drawing.spreadsheet_drawing import AbsoluteAnchor, OneCellAnchor, TwoCellAnchor, AnchorMarker
from openpyxl.drawing.xdr import XDRPoint2D, XDRPositiveSize2D

EMU = 9525


def png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Picture(Image):
    # openpyxl reads sizes through Pillow; these bytes carry their own.
    def __init__(self, data, width, height):
        self.ref = None
        self.bytes = data
        self.width, self.height = width, height
        self.format = "png"

    def _data(self):
        return self.bytes


wb = Workbook()
ws = wb.active
ws.title = "Data"
ws["A1"] = "Pictures"
one = Picture(png(40, 30, (200, 30, 30)), 40, 30)
one.anchor = OneCellAnchor(_from=AnchorMarker(col=2, colOff=5 * EMU, row=2, rowOff=3 * EMU),
                           ext=XDRPositiveSize2D(40 * EMU, 30 * EMU))
ws.add_image(one)
two = Picture(png(64, 48, (30, 160, 30)), 64, 48)
two.anchor = TwoCellAnchor(editAs="oneCell", _from=AnchorMarker(col=5, colOff=0, row=1, rowOff=2 * EMU),
                           to=AnchorMarker(col=7, colOff=10 * EMU, row=6, rowOff=4 * EMU))
ws.add_image(two)
fixed = Picture(png(32, 32, (30, 30, 200)), 32, 32)
fixed.anchor = AbsoluteAnchor(pos=XDRPoint2D(100 * EMU, 300 * EMU), ext=XDRPositiveSize2D(32 * EMU, 32 * EMU))
ws.add_image(fixed)
wb.save(sys.argv[1])

# Names and alternative texts, which openpyxl does not write.
with zipfile.ZipFile(sys.argv[1]) as z:
    parts = {n: z.read(n) for n in z.namelist()}
drawing = parts["xl/drawings/drawing1.xml"].decode()
for n, (name, descr) in enumerate([("Logo", "Company logo"), ("Stamp", "Green stamp & seal"), ("Badge", "Blue badge")], 1):
    drawing = drawing.replace('name="Image %d" descr="Picture"' % n, 'name="%s" descr="%s"' % (name, descr.replace("&", "&amp;")), 1)
parts["xl/drawings/drawing1.xml"] = drawing.encode()
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for n, data in parts.items():
        z.writestr(n, data)
