"""A pptx written by hand, as another program writes it, with paragraph spacing as a share of the
font's size, which LibreOffice does not write itself.

  spaced_pptx_make.py OUT.pptx

One slide under boxes_pptx_make's master and layout, with three filled text boxes of three lines:
  - "Half" (20 pt): 50% of the font before each paragraph, 100% after;
  - "Lined" (24 pt): one and a half lines, 50% before;
  - "Points" (20 pt): 6 points before, 75% after.
"""
import sys
import zipfile

import boxes_pptx_make as b


def box(n, name, y, size, ppr):
    paras = ''.join('<a:p><a:pPr>%s</a:pPr>%s</a:p>' % (ppr, b.run(word, size)) for word in (name, 'two', 'three'))
    return b.sp(n, name, '', b.xfrm(1 + 8 * (n - 2), y, 7, 8) + '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
                '<a:solidFill><a:srgbClr val="FFE080"/></a:solidFill>', '<a:bodyPr wrap="square" anchor="t"/>', paras=paras)


SLIDE = b.part(
    'sld',
    box(2, 'Half', 2, 20, '<a:spcBef><a:spcPct val="50000"/></a:spcBef><a:spcAft><a:spcPct val="100000"/></a:spcAft>') +
    box(3, 'Lined', 2, 24, '<a:lnSpc><a:spcPct val="150000"/></a:lnSpc><a:spcBef><a:spcPct val="50000"/></a:spcBef>') +
    box(4, 'Points', 2, 20, '<a:spcBef><a:spcPts val="600"/></a:spcBef><a:spcAft><a:spcPct val="75000"/></a:spcAft>'),
    '<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>')

if __name__ == '__main__':
    b.SLIDE = SLIDE
    b.main(sys.argv[1])
