import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import type { Presentation, Slide } from "../../model";
import { deck, el, slide } from "../ops/test_deck";
import { buildHtmlDeck, escapeHtml, htmlDeckFileName } from "./html_deck";
import { DECK_SCRIPT, DECK_SCRIPT_SHA256 } from "./html_deck_script";

const hidden = (s: Slide): Slide => ({ ...s, hidden: true });
const titled = (title: string, d: Presentation = deck()): Presentation => ({ ...d, metadata: { ...d.metadata, title } });
const sections = (html: string) => html.match(/<section [^>]*>/g) ?? [];

describe("HTML deck", () => {
  it("the policy names the hash of the one script", () => {
    expect(createHash("sha256").update(DECK_SCRIPT, "utf8").digest("base64")).toBe(DECK_SCRIPT_SHA256);
    const html = buildHtmlDeck(deck(slide("a")));
    expect(html).toContain(`script-src 'sha256-${DECK_SCRIPT_SHA256}'`);
    expect(html.match(/<script/g)).toHaveLength(1);
    expect(html).toContain(`<script>${DECK_SCRIPT}</script>`);
  });

  it.each([
    ["only the visible slides, numbered over them", deck(slide("a"), hidden(slide("b")), slide("c")), 2],
    ["every slide when none is visible", deck(hidden(slide("a")), hidden(slide("b"))), 2],
  ])("exports %s", (_, d, n) => {
    const html = buildHtmlDeck({ ...d, showSlideNumbers: true });
    expect(sections(html)).toHaveLength(n);
    expect(html).toContain(`<span id="counter">1 / ${n}</span>`);
    expect(html).toContain(`<span>${n} / ${n}</span>`);
    expect(sections(html)[0]).toContain('class="slide active"');
  });

  it.each([
    ["a picture covers the slide", "url(data:image/png;base64,AAAA)", "background-image:url(data:image/png;base64,AAAA);background-size:cover;background-position:center;"],
    ["a gradient is a background", "linear-gradient(135deg, #0f172a 0%, #1e293b 100%)", "background:linear-gradient(135deg, #0f172a 0%, #1e293b 100%);"],
    ["an address on the network falls back to the theme", "url(http://127.0.0.1:9/x.png)", "background:#0b192c;"],
    ["a style break-out falls back to the theme", 'red;}</style><script>alert(1)</script>', "background:#0b192c;"],
  ])("%s", (_, background, css) => {
    expect(sections(buildHtmlDeck(deck({ ...slide("a"), background })))[0]).toContain(css);
  });

  it("texts, notes and titles are text, not markup", () => {
    const evil = `<img src=x onerror=alert(1)>"'&</script>`;
    const d = titled(evil, deck({ ...slide("a", el("t", 0, 0, 10, 10, { text: evil })), notes: evil }));
    const html = buildHtmlDeck(d);
    expect(html).not.toContain("<img src=x");
    expect(html.match(/<\/script>/g)).toHaveLength(1);
    expect(html).toContain(`data-notes="${escapeHtml(evil)}"`);
    expect(html).toContain(`<title>${escapeHtml(evil)} — Diapreo</title>`);
  });

  it("pictures are data images only; colours failing the paint check fall back", () => {
    const style = { ...el("x").style, fill: "url(http://127.0.0.1:9/f)", textColor: "expression(alert(1))" };
    const d = deck(
      slide(
        "a",
        el("i1", 0, 0, 10, 10, { kind: "image", imageDataUrl: "http://127.0.0.1:9/p.png" }),
        el("i2", 0, 0, 10, 10, { kind: "image", imageDataUrl: "javascript:alert(1)" }),
        el("i3", 0, 0, 10, 10, { kind: "image", imageDataUrl: "data:image/png;base64,AAAA" }),
        el("s", 0, 0, 10, 10, { kind: "shape", shape: "rect", text: "t", style }),
      ),
    );
    const html = buildHtmlDeck(d);
    expect(html).not.toMatch(/127\.0\.0\.1|javascript:|expression/);
    expect(html.match(/<img /g)).toHaveLength(1);
    expect(html).toContain(`color:${deck().theme.textPrimary};`);
  });

  it("a chart without labels numbers its bars; a negative value is 4 high", () => {
    const html = buildHtmlDeck(deck(slide("a", el("c", 0, 0, 400, 300, { kind: "chart", chart: { kind: "bar", title: "T", labels: [], values: [-5, 10] } }))));
    expect(html).toContain('height="4" rx="4"');
    expect(html).toMatch(/>1<\/text>.*>2<\/text>/);
  });

  it("shape text is centred vertically, text box text starts at the top", () => {
    const html = buildHtmlDeck(deck(slide("a", el("t", 0, 0, 1, 1, { text: "a" }), el("s", 0, 0, 1, 1, { kind: "shape", shape: "star", text: "b" }))));
    expect(html).toContain("align-items:flex-start;");
    expect(html).toContain("align-items:center;");
    expect(html).toContain('<polygon points="50,4 63,36');
  });

  it("text sits where its file put it: a text box's at the middle or bottom, a shape's at the top", () => {
    const placed = (id: string, kind: "textBox" | "shape", verticalAlign: "top" | "middle" | "bottom") => {
      const e = el(id, 0, 0, 1, 1, { kind, shape: kind === "shape" ? "rect" : null, text: id });
      e.style = { ...e.style, verticalAlign };
      return e;
    };
    const html = buildHtmlDeck(deck(slide("a", placed("m", "textBox", "middle"), placed("b", "textBox", "bottom"), placed("t", "shape", "top"))));
    expect([...html.matchAll(/align-items:([\w-]+);[^>]*>(\w)<\/div>/g)].map((m) => `${m[2]} ${m[1]}`)).toEqual(["m center", "b flex-end", "t flex-start"]);
  });

  it("a fade and a none slide both fade; slideLeft has its own animation", () => {
    const html = buildHtmlDeck(deck({ ...slide("a"), transition: "none" }, { ...slide("b"), transition: "slideLeft" }));
    expect(sections(html).map((s) => /data-transition="(\w+)"/.exec(s)![1])).toEqual(["none", "slideLeft"]);
    expect(html).toContain('.slide.active[data-transition="slideLeft"] { animation:vmSlide');
  });

  it.each([
    ["Çalışma Planı", "alma Plan.html"],
    ["Çğüşı", "sunum.html"],
    ["", "sunum.html"],
    ["../x", "x.html"],
  ])("file name of %j is %j", (title, name) => expect(htmlDeckFileName(titled(title))).toBe(name));

  it("2,000 slides and a megabyte of notes build whole", () => {
    const many = deck(...Array.from({ length: 2000 }, (_, i) => ({ ...slide(`s${i}`, el(`e${i}`, 0, 0, 10, 10, { text: `t${i}` })), notes: i === 0 ? "n".repeat(1 << 20) : "" })));
    expect(sections(buildHtmlDeck(many))).toHaveLength(2000);
  });

  it("bulleted and numbered lines show their labels, indented by level; highlighted words on their colour", () => {
    const box = el("b", 0, 0, 400, 200, {
      text: "Alpha point\nBeta detail\nFirst step\nSecond step",
      paragraphs: [
        { level: 0, bullet: "•", numbering: null },
        { level: 1, bullet: "–", numbering: null },
        { level: 0, bullet: null, numbering: "arabicPeriod" },
        { level: 0, bullet: null, numbering: "arabicPeriod" },
      ],
      textMarks: [{ start: 6, end: 11, highlight: "#98fb98" }],
    });
    const html = buildHtmlDeck(deck(slide("a", box)));
    const labels = [...html.matchAll(/<span class="vm-bullet" style="position:absolute;left:([\d.]+)px;">([^<]*)<\/span>/g)].map((m) => [m[1], m[2]]);
    expect(labels).toEqual([["0", "•"], ["25.5", "–"], ["0", "1."], ["0", "2."]]);
    expect(html).toContain('padding-left:51px;min-height:1.35em;"><span class="vm-bullet" style="position:absolute;left:25.5px;">–</span>Beta detail');
    expect(html).toContain('Alpha <span style="background:#98fb98;">point</span>');
  });

  it.each([
    ["a size of their own", { fontSizePt: 36 }, '<span style="font-size:1.8em;">Two</span>'],
    ["a colour", { color: "#c00000" }, '<span style="color:#c00000;">Two</span>'],
    ["bold and italic", { bold: true, italic: true }, '<span style="font-weight:700;font-style:italic;">Two</span>'],
    ["a typewriter face, its quotes dropped", { fontFamily: 'Liberation "Mono"' }, '<span style="font-family:&quot;Liberation Mono&quot;, monospace;">Two</span>'],
    ["a serif face", { fontFamily: "Times New Roman" }, '<span style="font-family:&quot;Times New Roman&quot;, serif;">Two</span>'],
    ["a sans-serif face", { fontFamily: "Liberation Sans" }, '<span style="font-family:&quot;Liberation Sans&quot;, sans-serif;">Two</span>'],
    ["a face that would end the style", { fontFamily: 'Evil;}</style><b>' }, '<span style="font-family:&quot;Evil/styleb&quot;, sans-serif;">Two</span>'],
    [
      "a safe link",
      { link: "https://example.org/a?b=1&c=2" },
      '<a href="https://example.org/a?b=1&amp;c=2" target="_blank" rel="noopener noreferrer" style="color:inherit;"><span style="text-decoration:underline;">Two</span></a>',
    ],
    ["an unsafe link, underlined but no link", { link: "javascript:alert(1)" }, '<span style="text-decoration:underline;">Two</span>'],
    ["an underline", { underline: "single" }, '<span style="text-decoration:underline;">Two</span>'],
    ["a double underline", { underline: "double" }, '<span style="text-decoration:underline double;">Two</span>'],
    ["a colour that is no paint", { color: "red;}</style><script>" }, "One Two Three"],
  ])("words of %s show in it", (_, look, markup) => {
    const box = el("b", 0, 0, 400, 200, { text: "One Two Three", textMarks: [{ start: 4, end: 7, highlight: "", ...look }] });
    box.style = { ...box.style, fontSizePt: 20 };
    const html = buildHtmlDeck(deck(slide("a", box)));
    expect(html).toContain(markup.startsWith("<") ? `One ${markup} Three` : markup);
    expect(html).not.toContain("javascript:");
    expect(html).not.toContain("<script>alert");
  });

  it.each([
    ["a cropped picture fills its box with what is left of it", { left: 0, top: 0, right: 0.5, bottom: 0.2 }, "position:absolute;left:0%;top:0%;width:200%;height:125%;"],
    ["a crop leaving all of it is no crop", { left: 0, top: 0, right: 0, bottom: 0 }, "object-fit:contain;"],
    ["a crop leaving nothing is no crop", { left: 0.6, top: 0, right: 0.6, bottom: 0 }, "object-fit:contain;"],
  ])("%s", (_, crop, css) => {
    const picture = el("p", 0, 0, 200, 100, { kind: "image", imageDataUrl: "data:image/png;base64,AAAA", crop });
    expect(buildHtmlDeck(deck(slide("a", picture)))).toContain(css);
  });

  it("a label keeps its own size and colour, and a box its file's insets", () => {
    const box = el("b", 0, 0, 400, 200, {
      text: "Small dot\nPlain dot",
      paragraphs: [
        { level: 0, bullet: "●", numbering: null, labelScale: 0.45, labelColor: "#c00000" },
        { level: 0, bullet: "●", numbering: null },
      ],
    });
    box.style = { ...box.style, insets: { leftPt: 56.7, topPt: 42.5, rightPt: 0, bottomPt: 5.5 } };
    const plain = el("p", 0, 0, 400, 200, { text: "Words" });
    const html = buildHtmlDeck(deck(slide("a", box, plain)));
    const labels = [...html.matchAll(/<span class="vm-bullet" style="position:absolute;left:0px;([^"]*)">/g)].map((m) => m[1]);
    expect(labels).toEqual(["font-size:0.45em;line-height:3;color:#c00000;", ""]);
    expect(html).toContain("padding:42.5px 0px 5.5px 56.7px;");
    expect(html).toContain("padding:8px 12px 8px 12px;");
  });

  it("lines stand the file's exact spacing apart", () => {
    const box = el("b", 0, 0, 400, 200, { text: "One\nTwo" });
    box.style = { ...box.style, fontSizePt: 20, lineSpacing: 2, lineHeightPt: 30 };
    expect(buildHtmlDeck(deck(slide("a", box)))).toContain("line-height:1.5;");
  });

  it("outlines keep their file's dashes, drawn and bordered", () => {
    const styled = (shape: "triangle" | "line" | "rect", strokeDash: string) => {
      const e = el(shape, 0, 0, 100, 50, { kind: "shape", shape });
      e.style = { ...e.style, stroke: "#ff0000", strokeWidthPt: 2, strokeDash };
      return buildHtmlDeck(deck(slide("a", e)));
    };
    expect(styled("triangle", "dashDot")).toContain('stroke-dasharray="8 6 2 6" vector-effect=');
    expect(styled("line", "sysDot")).toContain('stroke-dasharray="2 2" vector-effect=');
    expect(styled("rect", "sysDot")).toContain("border:2px dotted #ff0000");
    expect(styled("rect", "lgDash")).toContain("border:2px dashed #ff0000");
    expect(styled("triangle", "solid")).not.toContain("stroke-dasharray");
    expect(styled("rect", "solid")).toContain("border:2px solid #ff0000");
  });

  it("a file's preset shape draws its own outline, and its kind's once the editor made it another", () => {
    const drawn = (shape: "triangle" | "diamond", preset: string) => {
      const e = el("p", 0, 0, 100, 50, { kind: "shape", shape, geometry: { preset, adjust: "", odpType: "", odpModifiers: "" } });
      e.style = { ...e.style, fill: "#2060c0", stroke: "#ff0000", strokeWidthPt: 2, strokeDash: "dash" };
      return buildHtmlDeck(deck(slide("a", e)));
    };
    expect(drawn("triangle", "rtTriangle")).toContain('<polygon points="0,0 100,100 0,100" fill="#2060c0" stroke="#ff0000" stroke-width="2" stroke-dasharray=');
    expect(drawn("diamond", "rtTriangle")).toContain('<polygon points="50,3 97,50 50,97 3,50"');
  });

  it("a text box shows its fill and its outline", () => {
    const box = el("b", 0, 0, 100, 50, { text: "Boxed" });
    box.style = { ...box.style, fill: "#ffe080", stroke: "#c00000", strokeWidthPt: 2, strokeDash: "dash" };
    const html = buildHtmlDeck(deck(slide("a", box)));
    expect(html).toContain("background:#ffe080");
    expect(html).toContain("border:2px dashed #c00000");
  });

  it("lines stand the file's spacing apart, listed ones too", () => {
    const box = el("b", 0, 0, 400, 200, { text: "One\nTwo", paragraphs: [{ level: 0, bullet: "•", numbering: null }, { level: 0, bullet: "•", numbering: null }] });
    box.style = { ...box.style, lineSpacing: 2 };
    const html = buildHtmlDeck(deck(slide("a", box, el("p", 0, 0, 400, 200, { text: "Words" }))));
    expect(html).toContain("line-height:2.7;");
    expect(html).toContain("min-height:2.7em;");
    expect(html).toContain("line-height:1.35;");
  });

  it.each([
    ["plain", undefined, ["Top", "Next", "Last"]],
    ["listed", [{ level: 0, bullet: "•", numbering: null }], ["•</span>Top", "Next", "Last"]],
  ] as const)("%s paragraphs stand the room below one and above the next apart", (_n, paragraphs, words) => {
    const box = el("b", 0, 0, 400, 200, { text: "Top\nNext\nLast", paragraphs: paragraphs ? [...paragraphs] : null });
    box.style = { ...box.style, spaceBeforePt: 6, spaceAfterPt: 12 };
    const html = buildHtmlDeck(deck(slide("a", box)));
    const before = (word: string) => html.slice(0, html.indexOf(word)).split("<div").pop()!;
    expect(before(words[0])).not.toContain("padding-top");
    expect(before(words[1])).toContain("padding-top:18px;");
    expect(before(words[2])).toContain("padding-top:18px;");
  });

  it("flipped drawings and pictures are mirrored, their text not", () => {
    const arrow = el("a", 0, 0, 100, 50, { kind: "shape", shape: "arrowRight", text: "Go" });
    arrow.style = { ...arrow.style, flipH: true };
    const picture = el("p", 0, 0, 100, 50, { kind: "image", imageDataUrl: "data:image/png;base64,AAAA" });
    picture.style = { ...picture.style, flipV: true };
    const html = buildHtmlDeck(deck(slide("a", arrow, picture, el("s", 0, 0, 100, 50, { kind: "shape", shape: "arrowRight" }))));
    expect(html.match(/<svg viewBox="0 0 100 100"[^>]*>/g)).toEqual([
      expect.stringContaining("transform:scale(-1,1);"),
      expect.not.stringContaining("transform"),
    ]);
    expect(html).toMatch(/<img [^>]*transform:scale\(1,-1\);/);
    expect(html.slice(html.indexOf(">Go<") - 400, html.indexOf(">Go<"))).not.toContain("scale(");
  });

  it("table cells sit where each says, else where the table says", () => {
    const table = el("t", 0, 0, 300, 40, { kind: "table", table: [["a", "b", "c"]], cellVerticalAlign: [["", "top"]] });
    table.style = { ...table.style, verticalAlign: "bottom" };
    const html = buildHtmlDeck(deck(slide("a", table)));
    expect([...html.matchAll(/vertical-align:(\w+);[^>]*>(\w)<\/td>/g)].map((m) => `${m[2]} ${m[1]}`)).toEqual(["a bottom", "b top", "c bottom"]);
  });
});
