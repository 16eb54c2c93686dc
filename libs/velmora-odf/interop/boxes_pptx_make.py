"""A pptx written by hand, as another program writes it, with what LibreOffice cannot write itself.

  boxes_pptx_make.py OUT.pptx

One 16:9 slide (25.4 x 14.2875 cm) under a layout and a master:
  - the master's body placeholder gives its text no left inset, a top inset of 2 cm and bullets of
    14 points; its title placeholder a right inset of 3 cm; the layout narrows the body's top inset
    to 1 cm. The slide's body holds "Inherited" (28 pt, the master's 14-point bullet), "Pointed"
    (a bullet of 21 points of its own) and "Shared" (a bullet at 50%); its title "Heading".
  - a free text box "Grown" (24 pt) with insets of 1 cm all round that grows with its text, as
    high as they make it (2.033 cm), filled so that its height shows.
  - a filled rectangle "Low" (24 pt), 4 cm high, its text at its bottom.
"""
import sys
import zipfile

P = ('xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
     'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
     'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"')
CM = 360000
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
CT = 'application/vnd.openxmlformats-officedocument.'


def rels(*entries):
    body = ''.join('<Relationship Id="%s" Type="%s%s" Target="%s"/>' % (i, REL, t, target) for i, t, target in entries)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s</Relationships>' % body)


def xfrm(x, y, w, h):
    return '<a:xfrm><a:off x="%d" y="%d"/><a:ext cx="%d" cy="%d"/></a:xfrm>' % tuple(round(v * CM) for v in (x, y, w, h))


def sp(n, name, ph='', sp_pr='', body_pr='<a:bodyPr/>', lst='', paras='<a:p><a:endParaRPr lang="en-US"/></a:p>'):
    nv = '<p:nvPr>%s</p:nvPr>' % ph if ph else '<p:nvPr/>'
    return ('<p:sp><p:nvSpPr><p:cNvPr id="%d" name="%s"/><p:cNvSpPr/>%s</p:nvSpPr><p:spPr>%s</p:spPr>'
            '<p:txBody>%s<a:lstStyle>%s</a:lstStyle>%s</p:txBody></p:sp>' % (n, name, nv, sp_pr, body_pr, lst, paras))


def part(root, tree, after=''):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:%s %s><p:cSld><p:spTree><p:nvGrpSpPr>'
            '<p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>%s</p:spTree></p:cSld>%s</p:%s>'
            % (root, P, tree, after, root))


def run(text, size):
    return '<a:r><a:rPr lang="en-US" sz="%d"><a:latin typeface="DejaVu Sans"/></a:rPr><a:t>%s</a:t></a:r>' % (size * 100, text)


THEME = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><a:theme NS name="Plain"><a:themeElements>'
         '<a:clrScheme name="Plain"><a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1>'
         '<a:dk2><a:srgbClr val="202020"/></a:dk2><a:lt2><a:srgbClr val="EEEEEE"/></a:lt2>'
         + ''.join('<a:accent%d><a:srgbClr val="4472C4"/></a:accent%d>' % (i, i) for i in range(1, 7)) +
         '<a:hlink><a:srgbClr val="0000FF"/></a:hlink><a:folHlink><a:srgbClr val="800080"/></a:folHlink></a:clrScheme>'
         '<a:fontScheme name="Plain"><a:majorFont><a:latin typeface="DejaVu Sans"/><a:ea typeface=""/><a:cs typeface=""/>'
         '</a:majorFont><a:minorFont><a:latin typeface="DejaVu Sans"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont>'
         '</a:fontScheme><a:fmtScheme name="Plain"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
         '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
         '</a:fillStyleLst><a:lnStyleLst><a:ln w="6350"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
         '<a:ln w="12700"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln><a:ln w="19050"><a:solidFill>'
         '<a:schemeClr val="phClr"/></a:solidFill></a:ln></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/>'
         '</a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>'
         '</a:effectStyleLst><a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill>'
         '<a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:bgFillStyleLst>'
         '</a:fmtScheme></a:themeElements></a:theme>').replace('NS', P.split(' ')[0])

MASTER = part(
    'sldMaster',
    sp(2, 'Title', '<p:ph type="title"/>', xfrm(1, 0, 23, 3), '<a:bodyPr rIns="%d" anchor="t"/>' % (3 * CM)) +
    sp(3, 'Body', '<p:ph type="body" idx="1"/>', xfrm(1, 3, 12, 10),
       '<a:bodyPr lIns="0" tIns="%d" anchor="t"/>' % (2 * CM),
       '<a:lvl1pPr marL="%d" indent="%d"><a:buSzPts val="1400"/><a:buFont typeface="DejaVu Sans"/>'
       '<a:buChar char="&#9679;"/></a:lvl1pPr>' % (CM, -CM)),
    '<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" accent3="accent3" '
    'accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" folHlink="folHlink"/>'
    '<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst>'
    '<p:txStyles><p:titleStyle><a:lvl1pPr algn="l"><a:defRPr sz="3600"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill>'
    '<a:latin typeface="+mj-lt"/></a:defRPr></a:lvl1pPr></p:titleStyle><p:bodyStyle><a:lvl1pPr algn="l">'
    '<a:defRPr sz="2800"><a:solidFill><a:schemeClr val="tx1"/></a:solidFill><a:latin typeface="+mn-lt"/></a:defRPr>'
    '</a:lvl1pPr></p:bodyStyle><p:otherStyle><a:lvl1pPr><a:defRPr sz="1800"/></a:lvl1pPr></p:otherStyle></p:txStyles>')

LAYOUT = part('sldLayout',
              sp(2, 'Title', '<p:ph type="title"/>') +
              sp(3, 'Body', '<p:ph type="body" idx="1"/>', body_pr='<a:bodyPr tIns="%d"/>' % CM),
              '<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>').replace('<p:sldLayout ', '<p:sldLayout type="obj" ')

SLIDE = part(
    'sld',
    sp(2, 'Title', '<p:ph type="title"/>', paras='<a:p>%s</a:p>' % run('Heading', 36)) +
    sp(3, 'Body', '<p:ph type="body" idx="1"/>',
       paras='<a:p>%s</a:p>' % run('Inherited', 28) +
       '<a:p><a:pPr><a:buSzPts val="2100"/></a:pPr>%s</a:p>' % run('Pointed', 28) +
       '<a:p><a:pPr><a:buSzPct val="50000"/></a:pPr>%s</a:p>' % run('Shared', 28)) +
    sp(4, 'Grown', '', xfrm(15, 4, 8, 2.033) + '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
       '<a:solidFill><a:srgbClr val="FFE080"/></a:solidFill>',
       '<a:bodyPr wrap="square" lIns="%d" tIns="%d" rIns="%d" bIns="%d"><a:spAutoFit/></a:bodyPr>' % ((CM,) * 4),
       paras='<a:p>%s</a:p>' % run('Grown', 24)) +
    sp(5, 'Low', '', xfrm(15, 8, 8, 4) + '<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>'
       '<a:solidFill><a:srgbClr val="A0E0FF"/></a:solidFill>', '<a:bodyPr wrap="square" anchor="b"/>',
       paras='<a:p>%s</a:p>' % run('Low', 24)),
    '<p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr>')

PRESENTATION = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><p:presentation %s>'
                '<p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst>'
                '<p:sldIdLst><p:sldId id="256" r:id="rId2"/></p:sldIdLst>'
                '<p:sldSz cx="9144000" cy="5143500"/><p:notesSz cx="6858000" cy="9144000"/></p:presentation>' % P)

CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/ppt/presentation.xml" ContentType="%spresentationml.presentation.main+xml"/>'
    '<Override PartName="/ppt/slideMasters/slideMaster1.xml" ContentType="%spresentationml.slideMaster+xml"/>'
    '<Override PartName="/ppt/slideLayouts/slideLayout1.xml" ContentType="%spresentationml.slideLayout+xml"/>'
    '<Override PartName="/ppt/slides/slide1.xml" ContentType="%spresentationml.slide+xml"/>'
    '<Override PartName="/ppt/theme/theme1.xml" ContentType="%stheme+xml"/>'
    '</Types>' % ((CT,) * 5))


def main(out):
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', CONTENT_TYPES)
        z.writestr('_rels/.rels', rels(('rId1', 'officeDocument', 'ppt/presentation.xml')))
        z.writestr('ppt/presentation.xml', PRESENTATION)
        z.writestr('ppt/_rels/presentation.xml.rels',
                   rels(('rId1', 'slideMaster', 'slideMasters/slideMaster1.xml'), ('rId2', 'slide', 'slides/slide1.xml'),
                        ('rId3', 'theme', 'theme/theme1.xml')))
        z.writestr('ppt/slideMasters/slideMaster1.xml', MASTER)
        z.writestr('ppt/slideMasters/_rels/slideMaster1.xml.rels',
                   rels(('rId1', 'slideLayout', '../slideLayouts/slideLayout1.xml'), ('rId2', 'theme', '../theme/theme1.xml')))
        z.writestr('ppt/slideLayouts/slideLayout1.xml', LAYOUT)
        z.writestr('ppt/slideLayouts/_rels/slideLayout1.xml.rels',
                   rels(('rId1', 'slideMaster', '../slideMasters/slideMaster1.xml')))
        z.writestr('ppt/slides/slide1.xml', SLIDE)
        z.writestr('ppt/slides/_rels/slide1.xml.rels', rels(('rId1', 'slideLayout', '../slideLayouts/slideLayout1.xml')))
        z.writestr('ppt/theme/theme1.xml', THEME)


if __name__ == '__main__':
    main(sys.argv[1])
