"""A pptx written by hand whose words take their underline from styles, as other programs write it:

  underlined_pptx_make.py OUT.pptx

One slide under boxes_pptx_make's master and layout, where the master's body style doubles the line
under its words and the layout's title placeholder underlines its own. On the slide: the title
"TTTT" and the body "DDDD", each with runs that say nothing of a line; a free text box "UUUU" whose
own list style underlines it; and a free text box "HHHH" under the same list style whose run takes
the line away.
"""
import sys

import boxes_pptx_make as b

UNDER = '<a:lvl1pPr><a:defRPr u="sng"/></a:lvl1pPr>'


def box(n, y, text, run_attrs=''):
    return b.sp(n, 'Box %d' % n, '', b.xfrm(14, y, 10, 2) + '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>',
                '<a:bodyPr wrap="square"/>', UNDER,
                '<a:p><a:r><a:rPr lang="en-US" sz="2800"%s><a:latin typeface="DejaVu Sans"/></a:rPr><a:t>%s</a:t></a:r></a:p>'
                % (run_attrs, text))


SLIDE = b.part(
    'sld',
    b.sp(2, 'Title', '<p:ph type="title"/>', paras='<a:p>%s</a:p>' % b.run('TTTT', 36)) +
    b.sp(3, 'Body', '<p:ph type="body" idx="1"/>', paras='<a:p><a:pPr><a:buNone/></a:pPr>%s</a:p>' % b.run('DDDD', 28)) +
    box(4, 4, 'UUUU') + box(5, 8, 'HHHH', ' u="none"'),
    '<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>')

if __name__ == '__main__':
    b.MASTER = b.MASTER.replace('<a:defRPr sz="2800">', '<a:defRPr sz="2800" u="dbl">')
    b.LAYOUT = b.LAYOUT.replace(b.sp(2, 'Title', '<p:ph type="title"/>'), b.sp(2, 'Title', '<p:ph type="title"/>', lst=UNDER))
    assert 'u="dbl"' in b.MASTER and 'u="sng"' in b.LAYOUT
    b.SLIDE = SLIDE
    b.main(sys.argv[1])
