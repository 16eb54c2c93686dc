// Small builders for test documents in the model's own form.
import { plainMarks, type InlineNode, type TableCellData, type TextMarks, type WriterBlock } from "../../model";

export const text = (value: string, marks: Partial<TextMarks> = {}): InlineNode => ({
  type: "text",
  text: value,
  marks: plainMarks(marks),
});
export const link = (value: string, href: string, marks: Partial<TextMarks> = {}): InlineNode => ({
  type: "link",
  text: value,
  href,
  marks: plainMarks(marks),
});
export const br: InlineNode = { type: "lineBreak" };
export const pageNo: InlineNode = { type: "pageNumber" };

export const p = (...runs: InlineNode[]): WriterBlock => ({ type: "paragraph", align: "left", runs });
export const pa = (align: "left" | "center" | "right" | "justify", ...runs: InlineNode[]): WriterBlock => ({
  type: "paragraph",
  align,
  runs,
});
export const h = (level: number, ...runs: InlineNode[]): WriterBlock => ({ type: "heading", level, align: "left", runs });
export const ul = (...items: WriterBlock[][]): WriterBlock => ({ type: "bulletList", items });
export const ol = (start: number, ...items: WriterBlock[][]): WriterBlock => ({ type: "orderedList", start, items });
export const quote = (...blocks: WriterBlock[]): WriterBlock => ({ type: "blockquote", blocks });
export const code = (value: string, language: string | null = null): WriterBlock => ({
  type: "codeBlock",
  language,
  code: value,
});
export const cell = (blocks: WriterBlock[], over: Partial<TableCellData> = {}): TableCellData => ({
  blocks,
  colspan: 1,
  rowspan: 1,
  background: null,
  align: null,
  ...over,
});
export const table = (...rows: { cells: TableCellData[]; isHeader: boolean }[]): WriterBlock => ({ type: "table", rows });
export const image = (over: Partial<Extract<WriterBlock, { type: "image" }>> = {}): WriterBlock => ({
  type: "image",
  dataUrl: "data:image/png;base64,AAAA",
  alt: "",
  widthPt: null,
  heightPt: null,
  align: "left",
  ...over,
});
export const hr: WriterBlock = { type: "horizontalRule" };
export const pageBreak: WriterBlock = { type: "pageBreak" };
