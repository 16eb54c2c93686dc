// A small line-based Markdown reader for pasted text (chat answers, notes): fenced code, rules,
// headings 1-3, pipe tables, quotes, flat lists and paragraphs; inside text bold, italic, code
// and web links. Both the line reader and the inline scan are linear in the input.
import { plainMarks, type InlineNode, type TableRowData, type WriterBlock } from "../../model";

const LINK_COLOR = "#0e6785";

/** For every position, the index of the first character at or after it that is in `stops`. */
function nextOf(text: string, stops: (code: number) => boolean): Int32Array {
  const out = new Int32Array(text.length + 1);
  out[text.length] = text.length;
  for (let i = text.length - 1; i >= 0; i--) out[i] = stops(text.charCodeAt(i)) ? i : out[i + 1];
  return out;
}

const NL = 10;
const STAR = 42;
const TICK = 96;
const CLOSE_BRACKET = 93;
const CLOSE_PAREN = 41;
const isSpace = (c: number) => c === 32 || (c >= 9 && c <= 13) || c === 160 || c === 0x2028 || c === 0x2029 || c === 0xfeff || (c >= 0x2000 && c <= 0x200a) || c === 0x1680 || c === 0x202f || c === 0x205f || c === 0x3000;

const plain = (text: string): InlineNode => ({ type: "text", text, marks: plainMarks() });

/** Inline forms of one text: **bold**, *italic*, `code` and [text](http(s)://address). */
export function parseMarkdownInline(text: string): InlineNode[] {
  const star = nextOf(text, (c) => c === STAR || c === NL);
  const tick = nextOf(text, (c) => c === TICK || c === NL);
  const bracket = nextOf(text, (c) => c === CLOSE_BRACKET || c === NL);
  const urlEnd = nextOf(text, (c) => c === CLOSE_PAREN || isSpace(c));
  const out: InlineNode[] = [];
  let plainStart = 0;
  let found = false;
  const emit = (at: number, node: InlineNode, end: number) => {
    if (at > plainStart) out.push(plain(text.slice(plainStart, at)));
    out.push(node);
    plainStart = end;
    found = true;
  };
  let i = 0;
  while (i < text.length) {
    const c = text.charCodeAt(i);
    if (c === STAR && text.charCodeAt(i + 1) === STAR) {
      const k = star[i + 2] ?? text.length;
      if (k > i + 2 && text.charCodeAt(k) === STAR && text.charCodeAt(k + 1) === STAR) {
        emit(i, { type: "text", text: text.slice(i + 2, k), marks: plainMarks({ bold: true }) }, k + 2);
        i = k + 2;
        continue;
      }
    }
    if (c === STAR) {
      const k = star[i + 1];
      if (k > i + 1 && text.charCodeAt(k) === STAR) {
        emit(i, { type: "text", text: text.slice(i + 1, k), marks: plainMarks({ italic: true }) }, k + 1);
        i = k + 1;
        continue;
      }
    }
    if (c === TICK) {
      const k = tick[i + 1];
      if (k > i + 1 && text.charCodeAt(k) === TICK) {
        emit(i, { type: "text", text: text.slice(i + 1, k), marks: plainMarks({ code: true }) }, k + 1);
        i = k + 1;
        continue;
      }
    }
    if (c === 91 /* [ */) {
      const k = bracket[i + 1];
      if (k > i + 1 && text.charCodeAt(k) === CLOSE_BRACKET && text.charCodeAt(k + 1) === 40 /* ( */) {
        const start = k + 2;
        const scheme = text.startsWith("https://", start) ? 8 : text.startsWith("http://", start) ? 7 : 0;
        if (scheme > 0) {
          const end = urlEnd[start + scheme];
          if (end > start + scheme && text.charCodeAt(end) === CLOSE_PAREN) {
            const href = text.slice(start, end);
            emit(i, { type: "link", text: text.slice(i + 1, k), href, marks: plainMarks({ underline: true, color: LINK_COLOR }) }, end + 1);
            i = end + 1;
            continue;
          }
        }
      }
    }
    i++;
  }
  if (!found) return [plain(text)];
  if (plainStart < text.length) out.push(plain(text.slice(plainStart)));
  return out;
}

const paragraph = (text: string): WriterBlock => ({ type: "paragraph", align: "left", runs: parseMarkdownInline(text) });

function splitRow(line: string): string[] {
  let t = line.trim();
  if (t.startsWith("|")) t = t.slice(1);
  if (t.endsWith("|")) t = t.slice(0, -1);
  return t.split("|").map((c) => c.trim());
}

const isSeparatorRow = (line: string | undefined) => line !== undefined && line.includes("-") && splitRow(line).every((c) => /^:?-{2,}:?$/.test(c));

const RULE = /^(?:-{3,}|\*{3,}|_{3,})$/;
const HEADING = /^(#{1,3})\s+(.*)$/;
const BULLET = /^[-*+]\s+/;
const NUMBERED = /^\d+\.\s+/;

function tableBlock(header: string[], body: string[][]): WriterBlock {
  const row = (cells: string[], isHeader: boolean): TableRowData => ({
    isHeader,
    cells: header.map((_, n) => ({
      colspan: 1,
      rowspan: 1,
      align: "left",
      background: isHeader ? "#E9F2F9" : null,
      blocks: [paragraph(cells[n] ?? "")],
    })),
  });
  return { type: "table", rows: [row(header, true), ...body.map((cells) => row(cells, false))] };
}

export function parseMarkdownBlocks(text: string): WriterBlock[] {
  const lines = text.replace(/\r\n?/g, "\n").split("\n");
  const out: WriterBlock[] = [];
  let i = 0;
  while (i < lines.length) {
    const t = lines[i].trim();
    if (t === "") {
      i++;
      continue;
    }
    if (t.startsWith("```")) {
      const language = t.slice(3).trim();
      const code: string[] = [];
      i++;
      while (i < lines.length && !lines[i].trim().startsWith("```")) code.push(lines[i++]);
      i++;
      out.push({ type: "codeBlock", language: language === "" ? null : language, code: code.join("\n") });
      continue;
    }
    if (RULE.test(t)) {
      out.push({ type: "horizontalRule" });
      i++;
      continue;
    }
    const heading = HEADING.exec(t);
    if (heading) {
      out.push({ type: "heading", level: heading[1].length, align: "left", runs: parseMarkdownInline(heading[2].trim()) });
      i++;
      continue;
    }
    if (t.includes("|") && isSeparatorRow(lines[i + 1])) {
      const header = splitRow(t);
      const body: string[][] = [];
      i += 2;
      while (i < lines.length && lines[i].trim().includes("|")) body.push(splitRow(lines[i++]));
      out.push(tableBlock(header, body));
      continue;
    }
    if (t.startsWith(">")) {
      const parts: string[] = [];
      while (i < lines.length && lines[i].trim().startsWith(">")) parts.push(lines[i++].trim().slice(1).replace(/^\s/, ""));
      out.push({ type: "blockquote", blocks: [paragraph(parts.join(" "))] });
      continue;
    }
    const list = BULLET.test(t) ? BULLET : NUMBERED.test(t) ? NUMBERED : null;
    if (list) {
      const items: WriterBlock[][] = [];
      while (i < lines.length && list.test(lines[i].trim())) items.push([paragraph(lines[i++].trim().replace(list, ""))]);
      out.push(list === BULLET ? { type: "bulletList", items } : { type: "orderedList", start: 1, items });
      continue;
    }
    out.push(paragraph(t));
    i++;
  }
  return out;
}
