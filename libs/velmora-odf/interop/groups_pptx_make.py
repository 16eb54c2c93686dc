"""A pptx written by hand, as another program writes it, with groups turned over and turned, which
LibreOffice writes otherwise.

  groups_pptx_make.py OUT.pptx

One slide under boxes_pptx_make's master and layout:
  - a group mirrored left to right (2 x 2 cm at its corner, 8 x 3 cm) holding a right arrow in its
    left half (4 x 3 cm), which shows in its right half pointing left;
  - a group turned a quarter clockwise (12 x 2 cm, 6 x 4 cm) holding a right arrow at its top-left
    corner (3 x 2 cm);
  - a group mirrored top to bottom (2 x 8 cm, 8 x 4 cm) holding a line falling from its top-left
    corner to the middle of its bottom edge, which shows rising.
"""
import sys

import boxes_pptx_make as b

CM = b.CM


def xfrm(x, y, w, h, attrs=''):
    return ('<a:xfrm%s><a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/><a:chOff x="%d" y="%d"/><a:chExt cx="%d" cy="%d"/>'
            '</a:xfrm>' % ((attrs,) + tuple(round(v * CM) for v in (x, y, w, h, x, y, w, h))))


def group(n, frame, child):
    return ('<p:grpSp><p:nvGrpSpPr><p:cNvPr id="%d" name="Group %d"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>'
            '<p:grpSpPr>%s</p:grpSpPr>%s</p:grpSp>' % (n, n, frame, child))


def arrow(n, x, y, w, h):
    return ('<p:sp><p:nvSpPr><p:cNvPr id="%d" name="Arrow %d"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>%s'
            '<a:prstGeom prst="rightArrow"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val="2060C0"/></a:solidFill>'
            '<a:ln><a:noFill/></a:ln></p:spPr></p:sp>' % (n, n, b.xfrm(x, y, w, h)))


def line(n, x, y, w, h):
    return ('<p:cxnSp><p:nvCxnSpPr><p:cNvPr id="%d" name="Line %d"/><p:cNvCxnSpPr/><p:nvPr/></p:nvCxnSpPr><p:spPr>%s'
            '<a:prstGeom prst="line"><a:avLst/></a:prstGeom><a:ln w="25400"><a:solidFill><a:srgbClr val="C00000"/>'
            '</a:solidFill></a:ln></p:spPr></p:cxnSp>' % (n, n, b.xfrm(x, y, w, h)))


SLIDE = b.part(
    'sld',
    group(2, xfrm(2, 2, 8, 3, ' flipH="1"'), arrow(3, 2, 2, 4, 3)) +
    group(4, xfrm(12, 2, 6, 4, ' rot="5400000"'), arrow(5, 12, 2, 3, 2)) +
    group(6, xfrm(2, 8, 8, 4, ' flipV="1"'), line(7, 2, 8, 4, 4)),
    '<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>')

if __name__ == '__main__':
    b.SLIDE = SLIDE
    b.main(sys.argv[1])
