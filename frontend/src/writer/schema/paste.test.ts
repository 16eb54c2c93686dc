// @vitest-environment jsdom
import { describe, expect, test } from "vitest";
import { DOMParser as PMParser, DOMSerializer, type Node } from "prosemirror-model";
import { initI18n } from "../../i18n";
import { writerSchema } from "./schema";
import { isSafeHref } from "./safe";

function parse(html: string): Node {
  const host = document.createElement("div");
  host.innerHTML = html;
  return PMParser.fromSchema(writerSchema).parse(host);
}

/** Text pieces with the names (and chosen attributes) of their marks. */
function marked(doc: Node): [string, string[]][] {
  const out: [string, string[]][] = [];
  doc.descendants((n) => {
    if (n.isText) out.push([n.text!, n.marks.map((m) => (m.attrs.kind ? `${m.type.name}:${m.attrs.kind}` : m.type.name))]);
    return true;
  });
  return out;
}

describe("pasted HTML", () => {
  test("tag marks, including the tracked-change exception", () => {
    expect(marked(parse("<p><b>b</b><i>i</i><u>u</u><s>s</s><del>d</del></p>"))).toEqual([
      ["b", ["strong"]],
      ["i", ["em"]],
      ["u", ["underline"]],
      // s and del give the same mark, so they join into one text node.
      ["sd", ["strike"]],
    ]);
    expect(marked(parse('<p><del class="vm-rev-del">x</del><ins>y</ins></p>'))).toEqual([
      ["x", ["revision:del"]],
      ["y", ["revision:ins"]],
    ]);
  });

  test.each([
    ['<p><span style="font-size:16px">a</span></p>', "fontSize", { sizePt: 16 }],
    ['<p><mark>a</mark></p>', "highlight", { color: "#fef08a" }],
    ['<p><span style="color:red">a</span></p>', "textColor", { color: "red" }],
  ])("%s", (html, mark, attrs) => {
    const doc = parse(html);
    expect(doc.firstChild!.firstChild!.marks.map((m) => [m.type.name, m.attrs])).toEqual([[mark, attrs]]);
  });

  test("a keyword font size gives no mark", () => {
    expect(parse('<p><span style="font-size:larger">a</span></p>').firstChild!.firstChild!.marks).toEqual([]);
  });

  test("block attributes", () => {
    const doc = parse('<p style="text-align:center">c</p><p>l</p><ol start="3"><li><p>x</p></li></ol><ol><li><p>y</p></li></ol><img src="data:image/png;base64,AA"><div data-page-break="true">Sayfa Sonu</div>');
    const nodes: [string, Record<string, unknown>][] = [];
    doc.forEach((n) => nodes.push([n.type.name, n.attrs]));
    expect(nodes).toEqual([
      ["paragraph", { align: "center", markRevision: null, styleName: null, spacing: null, look: null }],
      ["paragraph", { align: "left", markRevision: null, styleName: null, spacing: null, look: null }],
      ["ordered_list", { order: 3, format: null, levelText: null, styleName: null, look: null }],
      ["ordered_list", { order: 1, format: null, levelText: null, styleName: null, look: null }],
      ["image", { src: "data:image/png;base64,AA", alt: "", widthPt: null, heightPt: null, align: "center", title: null, anchor: null }],
      ["page_break", { section: null, header: null, footer: null, start: null }],
    ]);
  });

  test.each([
    '<a href="javascript:alert(1)">x</a>',
    '<a href=" JaVa\tScript:alert(1)">x</a>',
    '<a href="vbscript:msgbox">x</a>',
    '<a href="data:text/html,<script>alert(1)</script>">x</a>',
    '<a href="&#x01;javascript:alert(1)">x</a>',
  ])("a refused link keeps its text unlinked: %s", (html) => {
    expect(marked(parse(`<p>${html}</p>`))).toEqual([["x", []]]);
  });

  test("allowed links stay", () => {
    expect(parse('<p><a href="https://a.test">x</a><a href="data:image/png;base64,AA">y</a></p>').firstChild!.childCount).toBe(2);
    expect(marked(parse('<p><a href="mailto:a@b.test">m</a></p>'))[0][1]).toEqual(["link"]);
  });

  test("scripts, frames and handlers are not stored", () => {
    const doc = parse('<p onclick="alert(1)">a<script>alert(2)</script><iframe src="x"></iframe><img src="javascript:alert(3)" onerror="alert(4)"></p>');
    const json = JSON.stringify(doc.toJSON());
    expect(json).not.toMatch(/alert|onclick|onerror|iframe|script/);
    expect(doc.textContent).toBe("a");
  });
});

describe("drawn output", () => {
  const serializer = DOMSerializer.fromSchema(writerSchema);
  const draw = (node: Node) => {
    const host = document.createElement("div");
    host.appendChild(serializer.serializeFragment(node.content));
    return host.innerHTML;
  };

  test("a stored colour cannot carry extra CSS", () => {
    const mark = writerSchema.marks.textColor.create({ color: "red; background-image: url(https://x.test/a.png)" });
    const doc = writerSchema.node("doc", null, [writerSchema.node("paragraph", null, [writerSchema.text("a", [mark])])]);
    expect(draw(doc)).not.toContain("url(");
  });

  test("a stored link to a refused target is drawn without a live address", () => {
    const mark = writerSchema.marks.link.create({ href: "javascript:alert(1)" });
    const doc = writerSchema.node("doc", null, [writerSchema.node("paragraph", null, [writerSchema.text("a", [mark])])]);
    expect(draw(doc)).not.toContain("href");
  });

  test("headings outside 1-6 are drawn as the nearest level; page breaks are labelled in the interface's language", () => {
    const doc = writerSchema.node("doc", null, [
      writerSchema.node("heading", { level: 0 }, [writerSchema.text("z")]),
      writerSchema.node("heading", { level: 9 }, [writerSchema.text("n")]),
      writerSchema.node("page_break"),
    ]);
    initI18n("en");
    expect(draw(doc)).toBe('<h1>z</h1><h6>n</h6><div class="vm-page-break" data-page-break="true" contenteditable="false">Page Break</div>');
    initI18n("tr");
    expect(draw(doc)).toContain(">Sayfa Sonu</div>");
    initI18n("en");
  });

  test("a paragraph's own spacing is drawn as its margins, line height and indents; an at-least height and bad values are not", () => {
    const para = (spacing: unknown) => writerSchema.node("paragraph", { spacing }, [writerSchema.text("a")]);
    const doc = writerSchema.node("doc", null, [
      para({ beforePt: 6, afterPt: 0, lineSpacing: 2, lineHeightPt: null, minLineHeightPt: null }),
      para({ beforePt: null, afterPt: 12.5, lineSpacing: null, lineHeightPt: 18, minLineHeightPt: null }),
      para({ beforePt: -3, afterPt: "1pt; color: red", lineSpacing: null, lineHeightPt: null, minLineHeightPt: 14 }),
      para({ beforePt: null, afterPt: null, lineSpacing: null, lineHeightPt: null, minLineHeightPt: null, indentLeftPt: 42.5, indentRightPt: 0, firstLineIndentPt: -28.3 }),
      para({ beforePt: null, afterPt: null, lineSpacing: null, lineHeightPt: null, minLineHeightPt: null, indentLeftPt: -5, firstLineIndentPt: "1em" }),
    ]);
    expect(draw(doc)).toBe(
      '<p style="margin-top: 6pt; margin-bottom: 0pt; line-height: 2.34;">a</p><p style="margin-bottom: 12.5pt; line-height: 18pt;">a</p><p>a</p>' +
        '<p style="margin-left: 42.5pt; margin-right: 0pt; text-indent: -28.3pt;">a</p><p>a</p>',
    );
  });

  test("a picture in a line is drawn at its size and copied back into its line; a pasted picture alone is a block", () => {
    const picture = writerSchema.node("inline_image", { src: "data:image/png;base64,AA", alt: "dot", widthPt: 24, heightPt: 12 });
    const doc = writerSchema.node("doc", null, [writerSchema.node("paragraph", null, [writerSchema.text("a"), picture, writerSchema.text("b")])]);
    const html = draw(doc);
    expect(html).toBe(
      '<p>a<img class="vm-inline-image" src="data:image/png;base64,AA" alt="dot" data-inline-image="true" data-width-pt="24" data-height-pt="12" style="width: 24pt; aspect-ratio: 24 / 12;">b</p>',
    );
    expect(parse(html).toJSON()).toEqual(doc.toJSON());
    expect(parse('<p>a<img src="data:image/png;base64,AA">b</p>').content.content.map((n) => n.type.name)).toEqual(["paragraph", "image", "paragraph"]);
  });

  test.each([
    ["https://a.test", true],
    ["data:image/png;base64,AA", true],
    ["relative/path", true],
    ["java script:x", false],
    ["DATA:text/plain,x", false],
  ])("isSafeHref(%j) is %s", (href, safe) => {
    expect(isSafeHref(href)).toBe(safe);
  });
});
