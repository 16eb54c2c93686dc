// How a read file's own style sheet (kept among its parts) sets the look of its body text and
// headings: font families, heading colours and sizes. The page shows them over the editor's own.
import type { PassthroughPart } from "../../model";
import { keptStyleSheet } from "./kept_parts";

export interface HeadingLook {
  color?: string;
  sizePt?: number;
  font?: string;
}

export interface DocumentLook {
  bodyFont?: string;
  /** By heading level 1-6. */
  headings: Partial<Record<number, HeadingLook>>;
}

function attr(xml: string, name: string): string | undefined {
  const m = new RegExp(`\\b${name}="([^"]*)"`).exec(xml);
  return m ? m[1] : undefined;
}

/** Each style element of a kind, with its id or name. */
function styles(xml: string, open: RegExp, close: string): { tag: string; body: string }[] {
  const out: { tag: string; body: string }[] = [];
  for (const m of xml.matchAll(open)) {
    const start = m.index ?? 0;
    if (m[0].endsWith("/>")) {
      out.push({ tag: m[0], body: "" });
      continue;
    }
    const end = xml.indexOf(close, start);
    out.push({ tag: m[0], body: xml.slice(start, end < 0 ? undefined : end) });
  }
  return out;
}

const hex = (v: string | undefined) => (v && /^[0-9A-Fa-f]{6}$/.test(v) ? `#${v.toUpperCase()}` : undefined);

function docxRunLook(part: string): HeadingLook {
  const look: HeadingLook = {};
  const color = /<w:color\b[^>]*>/.exec(part);
  if (color) look.color = hex(attr(color[0], "w:val"));
  const sz = /<w:sz\b[^>]*>/.exec(part);
  const half = sz ? Number(attr(sz[0], "w:val")) : NaN;
  if (half > 0) look.sizePt = half / 2;
  const fonts = /<w:rFonts\b[^>]*>/.exec(part);
  const font = fonts ? (attr(fonts[0], "w:ascii") ?? attr(fonts[0], "w:hAnsi")) : undefined;
  if (font) look.font = font;
  return look;
}

function docxLook(xml: string): DocumentLook {
  const out: DocumentLook = { headings: {} };
  const defaults = /<w:docDefaults\b[\s\S]*?<\/w:docDefaults>/.exec(xml);
  if (defaults) out.bodyFont = docxRunLook(defaults[0]).font;
  let title: HeadingLook | undefined;
  for (const { tag, body } of styles(xml, /<w:style\b(?=[^>]*w:type="paragraph")[^>]*>/g, "</w:style>")) {
    const id = (attr(tag, "w:styleId") ?? "").toLowerCase();
    const name = (/<w:name\b[^>]*>/.exec(body)?.[0] ?? "").toLowerCase();
    const look = docxRunLook(body);
    if (/w:default="(?:1|true|on)"/.test(tag)) {
      if (look.font) out.bodyFont = look.font;
      continue;
    }
    const level = /^heading([1-6])$/.exec(id)?.[1] ?? /w:val="heading ([1-6])"/.exec(name)?.[1];
    if (level) out.headings[Number(level)] = look;
    else if (id === "title") title = look;
  }
  // A title reads as a first-level heading.
  if (title && !out.headings[1]) out.headings[1] = title;
  return out;
}

function odtLook(xml: string): DocumentLook {
  const out: DocumentLook = { headings: {} };
  const fontOf = (part: string) => attr(/<style:text-properties\b[^>]*>/.exec(part)?.[0] ?? "", "style:font-name");
  for (const { body } of styles(xml, /<style:default-style\b(?=[^>]*style:family="paragraph")[^>]*>/g, "</style:default-style>")) {
    out.bodyFont = fontOf(body) ?? out.bodyFont;
  }
  for (const { tag, body } of styles(xml, /<style:style\b(?=[^>]*style:family="paragraph")[^>]*>/g, "</style:style>")) {
    const name = attr(tag, "style:name") ?? "";
    if (name === "Standard") {
      out.bodyFont = fontOf(body) ?? out.bodyFont;
      continue;
    }
    const level = /^Heading_20_([1-6])$/.exec(name)?.[1];
    if (!level) continue;
    const props = /<style:text-properties\b[^>]*>/.exec(body)?.[0] ?? "";
    const look: HeadingLook = {};
    const color = attr(props, "fo:color");
    if (color && /^#[0-9A-Fa-f]{6}$/.test(color)) look.color = color.toUpperCase();
    const size = /^([\d.]+)pt$/.exec(attr(props, "fo:font-size") ?? "");
    if (size && Number(size[1]) > 0) look.sizePt = Number(size[1]);
    const font = attr(props, "style:font-name");
    if (font) look.font = font;
    out.headings[Number(level)] = look;
  }
  return out;
}

const looks = new WeakMap<readonly PassthroughPart[], DocumentLook | null>();

export function documentLookOf(parts: readonly PassthroughPart[]): DocumentLook | null {
  const known = looks.get(parts);
  if (known !== undefined) return known;
  const sheet = keptStyleSheet(parts);
  const look = sheet ? (sheet.odf ? odtLook(sheet.xml) : docxLook(sheet.xml)) : null;
  looks.set(parts, look);
  return look;
}

/** The page's CSS variables for a look: the editor's own styles stand where the file says nothing. */
export function lookVariables(look: DocumentLook | null): Record<string, string> {
  const vars: Record<string, string> = {};
  if (!look) return vars;
  const family = (f: string) => `"${f.replace(/["\\]/g, "")}"`;
  if (look.bodyFont) vars["--vm-doc-font"] = family(look.bodyFont);
  for (const [level, h] of Object.entries(look.headings)) {
    if (!h) continue;
    if (h.color) vars[`--vm-doc-h${level}-color`] = h.color;
    if (h.sizePt) vars[`--vm-doc-h${level}-size`] = `${(h.sizePt * 4) / 3}px`;
    if (h.font) vars[`--vm-doc-h${level}-font`] = family(h.font);
  }
  return vars;
}
