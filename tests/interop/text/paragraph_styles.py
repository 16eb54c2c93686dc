# Paragraph styles as another program sees them.
#   paragraph_styles.py make-docx OUT   writes, with python-docx, paragraphs in named styles of the
#                                       document's own and of its template
#   paragraph_styles.py FILE...         prints, one line per file, each paragraph's text and the
#                                       name of its paragraph style: python-docx's for .docx; for a
#                                       flat .fodt, the common style an automatic one stands on
import json
import sys
import xml.etree.ElementTree as ET

STYLE = "urn:oasis:names:tc:opendocument:xmlns:style:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"


def make_docx(out):
    import docx
    from docx.enum.style import WD_STYLE_TYPE
    from docx.shared import Pt

    d = docx.Document()
    address = d.styles.add_style("Address", WD_STYLE_TYPE.PARAGRAPH)
    address.base_style = d.styles["Normal"]
    address.font.size = Pt(9)
    address.paragraph_format.space_after = Pt(0)
    d.add_paragraph("Ayşe Yılmaz", style="Address")
    d.add_paragraph("Çınar Sokak 5", style="Address")
    d.add_paragraph("Sayın ilgili,")
    d.add_paragraph("Düz bir madde", style="List Paragraph")
    d.add_paragraph("Resim 1: plan", style="Caption")
    d.add_paragraph("Gövde metni", style="Body Text")
    d.add_heading("Başlık", level=1)
    d.add_paragraph("Saygılarımla", style="Address")
    d.save(out)


def docx_styles(path):
    import docx

    return [[p.text, p.style.name] for p in docx.Document(path).paragraphs if p.text]


def fodt_styles(path):
    root = ET.parse(path).getroot()
    parents = {}
    for auto in root.iter(f"{{{OFFICE}}}automatic-styles"):
        for s in auto.iter(f"{{{STYLE}}}style"):
            parents[s.get(f"{{{STYLE}}}name")] = s.get(f"{{{STYLE}}}parent-style-name")
    shown = {}
    for common in root.iter(f"{{{OFFICE}}}styles"):
        for s in common.iter(f"{{{STYLE}}}style"):
            name = s.get(f"{{{STYLE}}}name")
            shown[name] = s.get(f"{{{STYLE}}}display-name") or name
    out = []
    for body in root.iter(f"{{{OFFICE}}}text"):
        for p in body.iter():
            if p.tag not in (f"{{{TEXT}}}p", f"{{{TEXT}}}h"):
                continue
            text = "".join(p.itertext())
            if not text:
                continue
            style = p.get(f"{{{TEXT}}}style-name")
            style = parents.get(style, style) if style in parents else style
            out.append([text, shown.get(style, style)])
    return out


if __name__ == "__main__":
    if sys.argv[1] == "make-docx":
        make_docx(sys.argv[2])
    else:
        for f in sys.argv[1:]:
            print(json.dumps(docx_styles(f) if f.endswith(".docx") else fodt_styles(f), ensure_ascii=False))
