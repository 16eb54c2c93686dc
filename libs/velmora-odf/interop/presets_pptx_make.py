"""A pptx written by hand, as another program writes it, with preset shapes LibreOffice writes
otherwise (as drawn outlines) or not at all.

  presets_pptx_make.py OUT.pptx

One slide under boxes_pptx_make's master and layout, filled shapes 4 x 3 cm in rows of five, 5 cm
apart from (1, 2) cm: a chevron, an arrow pentagon, a heart, a four-pointed star, a triangle with its apex
over its left edge (adj 0), and a flowchart decision.
"""
import sys

import boxes_pptx_make as b

SHAPES = [('chevron', ''), ('homePlate', ''), ('heart', ''), ('star4', ''),
          ('triangle', '<a:gd name="adj" fmla="val 0"/>'), ('flowChartDecision', '')]


def shape(n, x, y, prst, av):
    return ('<p:sp><p:nvSpPr><p:cNvPr id="%d" name="Shape %d"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>%s'
            '<a:prstGeom prst="%s"><a:avLst>%s</a:avLst></a:prstGeom><a:solidFill><a:srgbClr val="2060C0"/></a:solidFill>'
            '<a:ln><a:noFill/></a:ln></p:spPr></p:sp>' % (n, n, b.xfrm(x, y, 4, 3), prst, av))


SLIDE = b.part('sld', ''.join(shape(i + 2, 1 + 5 * (i % 5), 2 + 5 * (i // 5), prst, av) for i, (prst, av) in enumerate(SHAPES)),
               '<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>')

if __name__ == '__main__':
    b.SLIDE = SLIDE
    b.main(sys.argv[1])
