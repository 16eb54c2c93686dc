// The one schema of the text editor. It follows the text-document model closely; the converters
// translate between the two. Attributes the model carries but the page does not show (heading
// levels outside 1-6, image height and alignment, cell alignment, list start 0, page-number fields)
// are kept here so nothing of a stored document is lost on the first edit.
import { Schema, type DOMOutputSpec, type MarkSpec, type NodeSpec } from "prosemirror-model";
import OrderedMap from "orderedmap";
import { addListNodes } from "prosemirror-schema-list";
import { tableNodes } from "prosemirror-tables";
import { initI18n } from "../../i18n";
import type { ParagraphSpacing, TableLook } from "../../model";
import { LINE_PER_SIZE } from "../ops/page_estimate";
import { bestTextColour, contrastRatio, DARK_TEXT, LIGHT_TEXT } from "../../util/colour";
import { element, isSafeHref } from "./safe";

/** Nodes holding their content in the element itself. */
const withContent = (dom: HTMLElement): DOMOutputSpec => ({ dom, contentDOM: dom });

/** Heading levels outside 1-6 stay as stored and are drawn as the nearest level. */
export function drawnLevel(level: unknown): number {
  const n = Number(level);
  if (!Number.isFinite(n) || n < 1) return 1;
  return n > 6 ? 6 : Math.floor(n);
}

function alignStyle(align: unknown): Record<string, string | null> {
  return { "text-align": typeof align === "string" && align !== "left" ? align : null };
}

const points = (v: unknown): string | null => (typeof v === "number" && Number.isFinite(v) && v >= 0 ? `${v}pt` : null);

const signedPoints = (v: unknown): string | null => (typeof v === "number" && Number.isFinite(v) ? `${v}pt` : null);

/**
 * A paragraph's or heading's own spacing as drawn: the space above and below it, a multiple or exact
 * line height, and its indents.
 */
export function spacingStyle(spacing: unknown): Record<string, string | null> {
  if (!spacing || typeof spacing !== "object") return {};
  const s = spacing as Partial<ParagraphSpacing>;
  const multiple = typeof s.lineSpacing === "number" && Number.isFinite(s.lineSpacing) && s.lineSpacing > 0 ? String(s.lineSpacing * LINE_PER_SIZE) : null;
  const style: Record<string, string | null> = {
    "margin-top": points(s.beforePt),
    "margin-bottom": points(s.afterPt),
    "line-height": multiple ?? points(s.lineHeightPt),
  };
  const left = points(s.indentLeftPt), right = points(s.indentRightPt), first = signedPoints(s.firstLineIndentPt);
  if (left) style["margin-left"] = left;
  if (right) style["margin-right"] = right;
  if (first) style["text-indent"] = first;
  return style;
}

function cssAlign(dom: HTMLElement): string {
  return dom.style.textAlign || "left";
}

/**
 * A paragraph whose ending mark is a tracked change shows a pilcrow in the change's colour after its
 * text (drawn by the style sheet), titled with who made the change.
 */
function markRevisionAttrs(mark: unknown): Record<string, string> {
  if (!mark || typeof mark !== "object") return {};
  const { kind, author } = mark as { kind?: unknown; author?: unknown };
  return {
    "data-mark-rev": kind === "del" ? "del" : "ins",
    ...(typeof author === "string" && author !== "" ? { title: author } : {}),
  };
}

/** The attributes every picture has, a block or one in a line. */
const PICTURE_ATTRS = {
  src: {},
  alt: { default: "" },
  widthPt: { default: null },
  heightPt: { default: null },
  title: { default: null },
};

/** Only embedded pictures are taken: a pasted address would make the page fetch it. */
const embedded = (dom: HTMLElement): string | null => {
  const src = dom.getAttribute("src") ?? "";
  return /^data:image\//i.test(src.trim()) ? src : null;
};

const nodes: Record<string, NodeSpec> = {
  doc: { content: "block+" },
  paragraph: {
    content: "inline*",
    group: "block",
    // styleName: the named style of the file the paragraph came from, kept for saving it back;
    // spacing: the spacing the paragraph sets for itself; look: its own tab stops, borders and fill,
    // kept for saving them back.
    attrs: {
      align: { default: "left" },
      markRevision: { default: null },
      styleName: { default: null },
      spacing: { default: null },
      look: { default: null },
    },
    parseDOM: [{ tag: "p", getAttrs: (dom) => ({ align: cssAlign(dom as HTMLElement) }) }],
    toDOM: (node) =>
      withContent(element("p", markRevisionAttrs(node.attrs.markRevision), { ...alignStyle(node.attrs.align), ...spacingStyle(node.attrs.spacing) })),
  },
  heading: {
    content: "inline*",
    group: "block",
    defining: true,
    // styleName: the file's own style a heading other than its heading styles is in (a title), kept for saving it back.
    attrs: {
      level: { default: 1 },
      align: { default: "left" },
      markRevision: { default: null },
      spacing: { default: null },
      look: { default: null },
      styleName: { default: null },
    },
    parseDOM: [1, 2, 3, 4, 5, 6].map((level) => ({
      tag: `h${level}`,
      getAttrs: (dom: HTMLElement) => ({ level, align: cssAlign(dom) }),
    })),
    toDOM: (node) =>
      withContent(
        element(`h${drawnLevel(node.attrs.level)}`, markRevisionAttrs(node.attrs.markRevision), {
          ...alignStyle(node.attrs.align),
          ...spacingStyle(node.attrs.spacing),
        }),
      ),
  },
  blockquote: {
    content: "block+",
    group: "block",
    defining: true,
    parseDOM: [{ tag: "blockquote" }],
    toDOM: () => ["blockquote", 0],
  },
  code_block: {
    content: "text*",
    marks: "",
    group: "block",
    code: true,
    defining: true,
    attrs: { language: { default: null } },
    parseDOM: [{ tag: "pre", preserveWhitespace: "full" }],
    toDOM: () => ["pre", ["code", 0]],
  },
  horizontal_rule: {
    group: "block",
    parseDOM: [{ tag: "hr" }],
    toDOM: () => ["hr"],
  },
  page_break: {
    group: "block",
    atom: true,
    selectable: true,
    // The page of the section the break ends, where a file's section ends there, and the header
    // and footer of that section's pages where they are its own, and where the next section
    // begins (opaque here).
    attrs: { section: { default: null }, header: { default: null }, footer: { default: null }, start: { default: null } },
    parseDOM: [{ tag: "div[data-page-break]" }],
    // Labelled in the interface's language at the time it is drawn.
    toDOM: () => ["div", { class: "vm-page-break", "data-page-break": "true", contenteditable: "false" }, initI18n().t("writer.pageBreak")],
  },
  image: {
    group: "block",
    draggable: true,
    // `anchor`: a floating picture's place and wrap, kept for the save.
    attrs: { ...PICTURE_ATTRS, align: { default: "center" }, anchor: { default: null } },
    parseDOM: [
      {
        tag: "img[src]",
        getAttrs: (dom) => {
          const src = embedded(dom as HTMLElement);
          return src === null ? false : { src, alt: (dom as HTMLElement).getAttribute("alt") ?? "", widthPt: null };
        },
      },
    ],
    toDOM: (node) => {
      const width = node.attrs.widthPt;
      const src = String(node.attrs.src ?? "");
      return element(
        "img",
        { src: isSafeHref(src) ? src : null, alt: String(node.attrs.alt ?? ""), "data-align": String(node.attrs.align) },
        { "max-width": typeof width === "number" && width !== 0 ? `${width}pt` : null },
      );
    },
  },
  // A picture among the words of a paragraph, drawn at its size and never wider than the page.
  inline_image: {
    inline: true,
    group: "inline",
    atom: true,
    draggable: true,
    attrs: PICTURE_ATTRS,
    parseDOM: [
      {
        tag: "img[data-inline-image]",
        // Ahead of the block picture's rule: the editor's own copy stays in its line.
        priority: 60,
        getAttrs: (dom) => {
          const el = dom as HTMLElement;
          const src = embedded(el);
          if (src === null) return false;
          const pt = (name: string) => {
            const v = Number(el.getAttribute(name));
            return el.hasAttribute(name) && Number.isFinite(v) && v > 0 ? v : null;
          };
          return { src, alt: el.getAttribute("alt") ?? "", widthPt: pt("data-width-pt"), heightPt: pt("data-height-pt") };
        },
      },
    ],
    toDOM: (node) => {
      const src = String(node.attrs.src ?? "");
      const size = (v: unknown) => (typeof v === "number" && Number.isFinite(v) && v > 0 ? v : null);
      const width = size(node.attrs.widthPt);
      const height = size(node.attrs.heightPt);
      return element(
        "img",
        {
          class: "vm-inline-image",
          src: isSafeHref(src) ? src : null,
          alt: String(node.attrs.alt ?? ""),
          "data-inline-image": "true",
          "data-width-pt": width === null ? null : String(width),
          "data-height-pt": height === null ? null : String(height),
        },
        // The width holds the proportions: the height follows it when the page is narrower.
        { width: width === null ? null : `${width}pt`, "aspect-ratio": width !== null && height !== null ? `${width} / ${height}` : null },
      );
    },
  },
  text: { group: "inline" },
  hard_break: {
    inline: true,
    group: "inline",
    selectable: false,
    attrs: { column: { default: false } },
    parseDOM: [{ tag: "br", getAttrs: (dom) => ({ column: (dom as HTMLElement).dataset.columnBreak === "true" }) }],
    toDOM: (node) => (node.attrs.column ? ["br", { "data-column-break": "true" }] : ["br"]),
  },
  page_number: {
    inline: true,
    group: "inline",
    atom: true,
    parseDOM: [{ tag: "span[data-page-number]" }],
    toDOM: () => ["span", { class: "vm-page-number-field", "data-page-number": "true", contenteditable: "false" }, "#"],
  },
};

const CSS_COUNTER: Record<string, string> = {
  decimal: "decimal",
  lowerLetter: "lower-alpha",
  upperLetter: "upper-alpha",
  lowerRoman: "lower-roman",
  upperRoman: "upper-roman",
};

const cssString = (text: string): string => `"${text.replace(/[\\"]/g, "\\$&").replace(/\n/g, " ")}"`;

/**
 * The marker content of a numbered list's items: "%k" in the level text stands for a number, the
 * last one for the item's own in the list's format. A label showing every level from the first
 * ("%1.%2.") is drawn with the numbers of all enclosing items; null for the plain "1." label.
 */
export function listLabelCss(format: unknown, levelText: unknown): string | null {
  const style = (typeof format === "string" && CSS_COUNTER[format]) || "decimal";
  if (typeof levelText !== "string") return style === "decimal" ? null : `counter(list-item, ${style}) ". "`;
  const numbers = [...levelText.matchAll(/%([1-9])/g)];
  if (numbers.length === 0) return `${cssString(levelText)} " "`;
  const first = numbers[0];
  const last = numbers[numbers.length - 1];
  const prefix = levelText.slice(0, first.index);
  const suffix = levelText.slice((last.index ?? 0) + last[0].length);
  const everyLevel = numbers.length > 1 && numbers.every((m, i) => m[1] === String(i + 1));
  const number = everyLevel ? `counters(list-item, ".", ${style})` : `counter(list-item, ${style})`;
  return `${cssString(prefix)} ${number} ${cssString(`${suffix} `)}`;
}

// Bullets of the symbol fonts as their files give them (private-use code points), drawn as the
// Unicode characters they show: the page seldom has those fonts.
const SYMBOL_BULLETS: Record<string, string> = {
  "\uf0b7": "\u2022",
  "\uf0a7": "\u25aa",
  "\uf0a8": "\u25a1",
  "\uf0d8": "\u27a2",
  "\uf076": "\u2756",
  "\uf0fc": "\u2713",
  "\uf0e0": "\u27a2",
  "\uf06e": "\u25a0",
  "\uf06c": "\u25cf",
  "\uf0a1": "\u25cb",
  "\uf02d": "\u2013",
};

/**
 * The custom properties and marks a list's own look sets on it: where its items' text starts
 * from the margin and how far its label hangs out (pt), and its bullet in its font.
 */
export function listLookDom(look: unknown, bulleted: boolean): { attrs: Record<string, string | null>; styles: Record<string, string | null> } {
  const l = (look ?? {}) as { bullet?: unknown; bulletFont?: unknown; indentPt?: unknown; hangingPt?: unknown };
  const indent = points(l.indentPt);
  const hang = points(l.hangingPt);
  let bullet: string | null = null;
  let font: string | null = null;
  if (bulleted && typeof l.bullet === "string" && l.bullet !== "") {
    const shown = SYMBOL_BULLETS[l.bullet];
    bullet = shown ?? l.bullet;
    // A symbol font's bullet is drawn in the page's face; another face draws its own.
    font = shown === undefined && typeof l.bulletFont === "string" && l.bulletFont !== "" ? cssString(l.bulletFont) : null;
  }
  return {
    attrs: { "data-indent": indent === null ? null : "", "data-bullet": bullet === null ? null : "" },
    styles: {
      "--vm-list-text": indent,
      "--vm-list-hang": hang,
      "--vm-bullet": bullet === null ? null : cssString(bullet),
      "--vm-bullet-font": font,
    },
  };
}

const listed = addListNodes(OrderedMap.from(nodes), "paragraph block*", "block")
  .update("bullet_list", {
    content: "list_item+",
    group: "block",
    // styleName: the file's own list style, kept for saving it back; look: its own bullet and indents.
    attrs: { styleName: { default: null }, look: { default: null } },
    parseDOM: [{ tag: "ul" }],
    toDOM: (node) => {
      const { attrs, styles } = listLookDom(node.attrs.look, true);
      return withContent(element("ul", attrs, styles));
    },
  })
  .update("ordered_list", {
    content: "list_item+",
    group: "block",
    attrs: { order: { default: 1 }, format: { default: null }, levelText: { default: null }, styleName: { default: null }, look: { default: null } },
    parseDOM: [
      {
        tag: "ol",
        getAttrs: (dom) => {
          const start = (dom as HTMLElement).getAttribute("start");
          return { order: start ? Number(start) : 1 };
        },
      },
    ],
    toDOM: (node) => {
      const order = Number(node.attrs.order);
      const label = listLabelCss(node.attrs.format, node.attrs.levelText);
      const { attrs, styles } = listLookDom(node.attrs.look, false);
      return withContent(
        element(
          "ol",
          { start: order === 1 ? null : String(order), "data-label": label === null ? null : "", ...attrs },
          { "--vm-label": label, ...styles },
        ),
      );
    },
  });

const tables = tableNodes({
  tableGroup: "block",
  cellContent: "block+",
  cellAttributes: {
    background: {
      default: null,
      getFromDOM: (dom) => (dom as HTMLElement).style.backgroundColor || null,
    },
    align: { default: null, getFromDOM: () => null },
    // The cell's own border lines, vertical place and padding, kept for saving them back.
    borders: { default: null, getFromDOM: () => null },
    verticalAlign: { default: null, getFromDOM: () => null },
    paddingPt: { default: null, getFromDOM: () => null },
  },
});

/** Whether a cell's fill wants dark or light text; null without a fill or with one not understood. */
function fillTone(background: unknown): "light" | "dark" | null {
  if (typeof background !== "string" || contrastRatio(background, LIGHT_TEXT) === null) return null;
  return bestTextColour(background) === DARK_TEXT ? "light" : "dark";
}

function cellToDOM(tag: "td" | "th") {
  return (node: import("prosemirror-model").Node): DOMOutputSpec => {
    const { colspan, rowspan, colwidth, background, align } = node.attrs;
    const dom = element(
      tag,
      {
        colspan: colspan !== 1 ? String(colspan) : null,
        rowspan: rowspan !== 1 ? String(rowspan) : null,
        "data-colwidth": Array.isArray(colwidth) ? colwidth.join(",") : null,
        "data-fill": fillTone(background),
      },
      { "background-color": background, "text-align": align },
    );
    return withContent(dom);
  };
}

const tableSpecs = {
  ...tables,
  // A table the file draws without borders keeps its look.
  table: {
    ...tables.table,
    // look: the file's column widths, width, place and lines, kept for saving them back.
    attrs: { borders: { default: null }, look: { default: null } },
    toDOM: (node: import("prosemirror-model").Node): DOMOutputSpec => {
      const margin = signedPoints((node.attrs.look as TableLook | null)?.marginLeftPt);
      const attrs: Record<string, string> = node.attrs.borders === "none" ? { class: "vm-table-borderless" } : {};
      if (margin) attrs.style = `margin-left: ${margin}`;
      return ["table", attrs, ["tbody", 0]];
    },
  },
  table_cell: { ...tables.table_cell, toDOM: cellToDOM("td") },
  table_header: { ...tables.table_header, toDOM: cellToDOM("th") },
};

function styleMark(tag: string, property: string, value: string): DOMOutputSpec {
  return withContent(element(tag, {}, { [property]: value }));
}

/** Effects on the letters, each a mark named as its flag of the model's marks, and how the page draws it. */
export const letterEffects = {
  caps: { "text-transform": "uppercase" },
  smallCaps: { "font-variant": "small-caps" },
  shadow: { "text-shadow": "0.08em 0.08em 0.05em rgba(0, 0, 0, 0.45)" },
  outline: { "-webkit-text-stroke": "0.04em currentColor", "-webkit-text-fill-color": "transparent" },
  emboss: { "text-shadow": "-0.05em -0.05em 0 rgba(255, 255, 255, 0.9), 0.05em 0.05em 0 rgba(0, 0, 0, 0.4)" },
  engrave: { "text-shadow": "0.05em 0.05em 0 rgba(255, 255, 255, 0.9), -0.05em -0.05em 0 rgba(0, 0, 0, 0.4)" },
  doubleStrike: { "text-decoration": "line-through double" },
} as const;
export type LetterEffect = keyof typeof letterEffects;

const marks: Record<string, MarkSpec> = {
  strong: { parseDOM: [{ tag: "strong" }, { tag: "b" }], toDOM: () => ["strong", 0] },
  em: { parseDOM: [{ tag: "em" }, { tag: "i" }], toDOM: () => ["em", 0] },
  underline: { parseDOM: [{ tag: "u" }], toDOM: () => ["u", 0] },
  strike: {
    parseDOM: [
      { tag: "s" },
      { tag: "del", getAttrs: (dom) => ((dom as HTMLElement).classList.contains("vm-rev-del") ? false : null) },
    ],
    toDOM: () => ["s", 0],
  },
  code: { parseDOM: [{ tag: "code" }], toDOM: () => ["code", 0] },
  // Superscript and subscript exclude each other through the editing commands, not the schema, so
  // a stored run carrying both stays a valid node and keeps both.
  // On a note's marker, the note's kind.
  superscript: { attrs: { note: { default: null } }, parseDOM: [{ tag: "sup" }], toDOM: () => ["sup", 0] },
  subscript: { parseDOM: [{ tag: "sub" }], toDOM: () => ["sub", 0] },
  revision: {
    attrs: { kind: { default: "ins" }, author: { default: null }, date: { default: null } },
    parseDOM: [
      { tag: "ins", getAttrs: () => ({ kind: "ins" }) },
      { tag: "del.vm-rev-del", priority: 60, getAttrs: () => ({ kind: "del" }) },
    ],
    toDOM: (mark) =>
      mark.attrs.kind === "del"
        ? ["del", { class: "vm-rev-del", "data-rev": "del" }, 0]
        : ["ins", { class: "vm-rev-ins", "data-rev": "ins" }, 0],
  },
  link: {
    attrs: { href: {} },
    inclusive: false,
    parseDOM: [
      {
        tag: "a[href]",
        getAttrs: (dom) => {
          const href = (dom as HTMLElement).getAttribute("href") ?? "";
          return isSafeHref(href) ? { href } : false;
        },
      },
    ],
    toDOM: (mark) => {
      const href = String(mark.attrs.href ?? "");
      // A stored link to a refused target keeps its mark but is drawn without a live address.
      if (!isSafeHref(href)) return ["a", { class: "vm-link-inert" }, 0];
      return ["a", { href, rel: "noopener noreferrer", target: "_blank" }, 0];
    },
  },
  textColor: {
    attrs: { color: {} },
    parseDOM: [{ style: "color", getAttrs: (value) => (value ? { color: value } : false) }],
    toDOM: (mark) => styleMark("span", "color", String(mark.attrs.color)),
  },
  fontFamily: {
    attrs: { family: {} },
    parseDOM: [{ style: "font-family", getAttrs: (value) => (value ? { family: value } : false) }],
    toDOM: (mark) => styleMark("span", "font-family", String(mark.attrs.family)),
  },
  // Room between the letters, in points, as the file sets it.
  letterSpacing: {
    attrs: { pt: {} },
    parseDOM: [],
    toDOM: (mark) => styleMark("span", "letter-spacing", `${Number(mark.attrs.pt)}pt`),
  },
  fontSize: {
    attrs: { sizePt: {} },
    parseDOM: [
      {
        style: "font-size",
        getAttrs: (value) => {
          const size = parseFloat(value);
          return Number.isFinite(size) ? { sizePt: size } : false;
        },
      },
    ],
    toDOM: (mark) => styleMark("span", "font-size", `${Number(mark.attrs.sizePt)}pt`),
  },
  highlight: {
    attrs: { color: { default: "#fef08a" } },
    parseDOM: [{ tag: "mark", getAttrs: (dom) => ({ color: (dom as HTMLElement).style.backgroundColor || "#fef08a" }) }],
    toDOM: (mark) => styleMark("mark", "background-color", String(mark.attrs.color)),
  },
  // Kept in the document and its saves, not shown on the page.
  hidden: {
    parseDOM: [{ tag: "span[data-hidden]" }],
    toDOM: () => ["span", { class: "vm-hidden-text", "data-hidden": "true" }, 0],
  },
  ...Object.fromEntries(
    Object.entries(letterEffects).map(([name, css]): [string, MarkSpec] => [
      name,
      { parseDOM: [{ tag: `span[data-effect="${name}"]` }], toDOM: () => withContent(element("span", { "data-effect": name }, css)) },
    ]),
  ),
  // The character style the file puts the words in, by the file's name for it; its look is in
  // the other marks.
  charStyle: {
    attrs: { name: {} },
    parseDOM: [],
    toDOM: (mark) => ["span", { "data-char-style": String(mark.attrs.name) }, 0],
  },
};

export const writerSchema = new Schema({ nodes: listed.append(tableSpecs), marks });
