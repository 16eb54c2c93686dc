# Prints the words of each paragraph of a flat text document, each piece with the link it stands
# in and what its spans' styles (and the styles they stand on) give it: weight, style, colour,
# underline and face. With "plain-links", a link's colour and underline are left out: the link
# look a program gives every link.
import sys
import xml.etree.ElementTree as ET

NS = {
    'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
    'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
    'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0',
    'fo': 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0',
    'svg': 'urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0',
    'xlink': 'http://www.w3.org/1999/xlink',
}


def q(prefix, name):
    return '{%s}%s' % (NS[prefix], name)


def main(path, mode):
    root = ET.parse(path).getroot()
    faces = {f.get(q('style', 'name')): f.get(q('svg', 'font-family'), '').strip('\'"')
             for f in root.iter(q('style', 'font-face'))}
    styles = {s.get(q('style', 'name')): s for s in root.iter(q('style', 'style'))
              if s.get(q('style', 'family')) == 'text'}

    def props(name):
        merged = {}
        seen = set()
        while name and name not in seen and name in styles:
            seen.add(name)
            p = styles[name].find(q('style', 'text-properties'))
            for key, value in ({} if p is None else p.attrib).items():
                merged.setdefault(key, value)
            name = styles[name].get(q('style', 'parent-style-name'))
        return merged

    def shown(marks, link):
        out = []
        if marks.get(q('fo', 'font-weight')) in ('bold', '700'):
            out.append('bold')
        if marks.get(q('fo', 'font-style')) == 'italic':
            out.append('italic')
        if not (link and mode == 'plain-links'):
            if marks.get(q('style', 'text-underline-style'), 'none') != 'none':
                out.append('underline')
            if q('fo', 'color') in marks:
                out.append(marks[q('fo', 'color')].lower())
        if q('style', 'font-name') in marks:
            out.append(faces.get(marks[q('style', 'font-name')], '?'))
        return ' '.join(out)

    def walk(e, marks, link, pieces):
        def add(words):
            if words:
                pieces.append((words, link, shown(marks, link)))
        add(e.text)
        for child in e:
            inner, inner_link = marks, link
            if child.tag == q('text', 'span'):
                inner = dict(marks)
                inner.update(props(child.get(q('text', 'style-name'))))
            elif child.tag == q('text', 'a'):
                inner_link = child.get(q('xlink', 'href'))
            walk(child, inner, inner_link, pieces)
            add(child.tail)

    body = root.find(q('office', 'body')).find(q('office', 'text'))
    for p in body.iter(q('text', 'p')):
        pieces = []
        walk(p, {}, None, pieces)
        # Pieces alike in link and look are one.
        merged = []
        for words, link, look in pieces:
            if merged and merged[-1][1:] == (link, look):
                merged[-1] = (merged[-1][0] + words, link, look)
            else:
                merged.append((words, link, look))
        print(' | '.join('%s%s%s' % (words.strip(), ' <' + link + '>' if link else '', ' [' + look + ']' if look else '')
                         for words, link, look in merged if words.strip()))


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else 'all')
