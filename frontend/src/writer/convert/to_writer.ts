// The editor document back to document blocks. A node that was made from a block, or already
// converted, gives that same block object back, so an edit rebuilds only the changed path.
import type { Node } from "prosemirror-model";
import type {
  BorderSides,
  HeaderFooter,
  InlineNode,
  ListLook,
  PageSetup,
  ParagraphLook,
  ParagraphMarkRevision,
  ParagraphSpacing,
  PictureAnchor,
  TableCellData,
  TableLook,
  TableRowData,
  WriterBlock,
} from "../../model";
import { writerSchema } from "../schema/schema";
import { blockOfNode, remember, rememberRow, rowOfNode } from "./cache";
import { normalizeAlign, sameTextMarks, toTextMarks } from "./marks";

const n = writerSchema.nodes;

/** The runs of a paragraph or heading; adjacent runs with equal marks and address become one. */
export function toWriterRuns(node: Node): InlineNode[] {
  const runs: InlineNode[] = [];
  node.forEach((child) => {
    if (child.isText) {
      const text = child.text ?? "";
      const { marks, href } = toTextMarks(child.marks);
      const last = runs[runs.length - 1];
      if (href) {
        if (last?.type === "link" && last.href === href && sameTextMarks(last.marks, marks)) {
          runs[runs.length - 1] = { ...last, text: last.text + text };
        } else runs.push({ type: "link", text, href, marks });
      } else if (last?.type === "text" && sameTextMarks(last.marks, marks)) {
        runs[runs.length - 1] = { ...last, text: last.text + text };
      } else runs.push({ type: "text", text, marks });
    } else if (child.type === n.hard_break) runs.push(child.attrs.column ? { type: "lineBreak", column: true } : { type: "lineBreak" });
    else if (child.type === n.page_number) runs.push({ type: "pageNumber" });
    else if (child.type === n.inline_image) runs.push(inlinePicture(child.attrs));
  });
  return runs;
}

function children(node: Node): WriterBlock[] {
  const out: WriterBlock[] = [];
  node.forEach((child) => out.push(toWriterBlock(child)));
  return out;
}

const count = (value: unknown) => {
  const v = Number(value);
  return Number.isInteger(v) && v >= 1 ? v : 1;
};

function level(value: unknown): number {
  const v = Math.floor(Number(value));
  return Number.isFinite(v) ? Math.min(255, Math.max(0, v)) : 1;
}

function start(value: unknown): number {
  const v = Math.floor(Number(value));
  return Number.isFinite(v) && v >= 0 ? Math.min(v, 4294967295) : 1;
}

const optionalNumber = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : null);

/** What a picture holds, a block or one in a line. */
function picture(a: Node["attrs"]) {
  return { dataUrl: a.src ? String(a.src) : "", alt: a.alt ? String(a.alt) : "", widthPt: optionalNumber(a.widthPt), heightPt: optionalNumber(a.heightPt) };
}

/** A picture's title, said only where it has one. */
const pictureTitle = (a: Node["attrs"]): { title?: string } => (a.title == null ? {} : { title: String(a.title) });

function inlinePicture(a: Node["attrs"]): InlineNode {
  return { type: "image", ...picture(a), ...pictureTitle(a) };
}

function cell(node: Node): TableCellData {
  const a = node.attrs;
  return {
    blocks: children(node),
    colspan: count(a.colspan),
    rowspan: count(a.rowspan),
    background: a.background ? String(a.background) : null,
    align: a.align == null ? null : normalizeAlign(a.align),
    // Said only where the cell has them, as the file's own.
    ...(a.borders == null ? {} : { borders: a.borders as BorderSides }),
    ...(a.verticalAlign == null ? {} : { verticalAlign: String(a.verticalAlign) }),
    ...(a.paddingPt == null ? {} : { paddingPt: a.paddingPt as NonNullable<TableCellData["paddingPt"]> }),
  };
}

function row(node: Node): TableRowData {
  const known = rowOfNode(node);
  if (known !== undefined) return known;
  const made = convertRow(node);
  rememberRow(made, node);
  return made;
}

function convertRow(node: Node): TableRowData {
  const cells: TableCellData[] = [];
  let allHeader = node.childCount > 0;
  node.forEach((c) => {
    cells.push(cell(c));
    if (c.type !== n.table_header) allHeader = false;
  });
  // Only a row of header cells is a header row: a pasted header column stays body cells.
  return { cells, isHeader: allHeader };
}

/** The table converted last: rows appended to it (Text → Table) convert without a pass over the rest. */
let lastTable: { node: Node; rows: readonly TableRowData[] } | null = null;

function tableRows(node: Node): TableRowData[] {
  const last = lastTable;
  let rows: TableRowData[] = [];
  let from = 0;
  if (last !== null && last.node.childCount <= node.childCount && sharesRows(last.node, node)) {
    rows = last.rows.slice();
    from = last.node.childCount;
  }
  for (let i = from; i < node.childCount; i++) rows.push(row(node.child(i)));
  lastTable = { node, rows };
  return rows;
}

/** Whether `table` starts with the very row nodes of `before`. */
function sharesRows(before: Node, table: Node): boolean {
  for (let i = 0; i < before.childCount; i++) if (before.child(i) !== table.child(i)) return false;
  return true;
}

function convert(node: Node): WriterBlock {
  const a = node.attrs;
  switch (node.type) {
    case n.heading:
      return {
        type: "heading",
        level: level(a.level),
        align: normalizeAlign(a.align),
        runs: toWriterRuns(node),
        ...markRevision(a),
        ...spacing(a),
        ...look(a),
        ...(a.styleName == null ? {} : { styleName: String(a.styleName) }),
      };
    case n.bullet_list:
      return { type: "bulletList", items: listItems(node), ...listStyle(a) };
    case n.ordered_list:
      return {
        type: "orderedList",
        start: start(a.order),
        items: listItems(node),
        // Only a list that has its own labels says so.
        ...(a.format == null ? {} : { format: String(a.format) }),
        ...(a.levelText == null ? {} : { levelText: String(a.levelText) }),
        ...listStyle(a),
      };
    case n.blockquote:
      return { type: "blockquote", blocks: children(node) };
    case n.code_block:
      return { type: "codeBlock", language: a.language == null ? null : String(a.language), code: node.textContent };
    case n.table:
      return {
        type: "table",
        rows: tableRows(node),
        ...(a.borders ? { borders: String(a.borders) } : {}),
        ...(a.look == null ? {} : { look: a.look as TableLook }),
      };
    case n.image:
      return {
        type: "image",
        ...picture(a),
        align: normalizeAlign(a.align),
        ...pictureTitle(a),
        ...(a.anchor == null ? {} : { anchor: a.anchor as PictureAnchor }),
      };
    case n.horizontal_rule:
      return { type: "horizontalRule" };
    case n.page_break:
      return a.section == null
        ? { type: "pageBreak" }
        : {
            type: "pageBreak",
            section: a.section as PageSetup,
            ...(a.header == null ? {} : { header: a.header as HeaderFooter }),
            ...(a.footer == null ? {} : { footer: a.footer as HeaderFooter }),
            ...(a.start == null ? {} : { start: a.start as "continuous" | "evenPage" | "oddPage" }),
          };
    default:
      return {
        type: "paragraph",
        align: normalizeAlign(a.align),
        runs: toWriterRuns(node),
        ...markRevision(a),
        ...(a.styleName == null ? {} : { styleName: String(a.styleName) }),
        ...spacing(a),
        ...look(a),
      };
  }
}

/** A paragraph's or heading's own tab stops, borders and fill, said only where there are some. */
function listStyle(a: Node["attrs"]): { styleName?: string; look?: ListLook } {
  return {
    ...(a.styleName == null ? {} : { styleName: String(a.styleName) }),
    ...(a.look == null ? {} : { look: a.look as ListLook }),
  };
}

function look(a: Node["attrs"]): { look?: ParagraphLook } {
  return a.look == null ? {} : { look: a.look as ParagraphLook };
}

/** A paragraph's or heading's own spacing, said only where there is some. */
function spacing(a: Node["attrs"]): { spacing?: ParagraphSpacing } {
  return a.spacing == null ? {} : { spacing: a.spacing as ParagraphSpacing };
}

/** A paragraph's tracked mark change, said only where there is one. */
function markRevision(a: Node["attrs"]): { markRevision?: ParagraphMarkRevision } {
  return a.markRevision == null ? {} : { markRevision: a.markRevision as ParagraphMarkRevision };
}

/** Pictures floating from an item's first paragraph, which the editor shows after it, go back before it. */
function itemBlocks(blocks: WriterBlock[]): WriterBlock[] {
  let end = 1;
  while (end < blocks.length && blocks[end].type === "image" && (blocks[end] as { anchor?: unknown }).anchor != null) end += 1;
  return end > 1 && blocks[0].type === "paragraph" ? [...blocks.slice(1, end), blocks[0], ...blocks.slice(end)] : blocks;
}

function listItems(node: Node): WriterBlock[][] {
  const items: WriterBlock[][] = [];
  node.forEach((item) => items.push(itemBlocks(children(item))));
  return items;
}

/** One editor block node as a document block. */
export function toWriterBlock(node: Node): WriterBlock {
  const known = blockOfNode(node);
  if (known !== undefined) return known;
  const block = convert(node);
  remember(block, node);
  return block;
}

/** One block per top-level node of the editor document, in order. */
export function toWriterBlocks(doc: Node): WriterBlock[] {
  return children(doc);
}

/**
 * The blocks of `doc`, given those of an earlier document: the top-level nodes both share at the
 * start and at the end keep their blocks without a lookup each, so a keystroke in a long document
 * converts one node and copies the rest.
 */
export function toWriterBlocksAfter(doc: Node, before: Node, blocks: readonly WriterBlock[]): WriterBlock[] {
  const na = before.childCount;
  const nb = doc.childCount;
  let start = 0;
  while (start < na && start < nb && before.child(start) === doc.child(start)) start++;
  let endA = na;
  let endB = nb;
  while (endA > start && endB > start && before.child(endA - 1) === doc.child(endB - 1)) {
    endA--;
    endB--;
  }
  const changed: WriterBlock[] = [];
  for (let i = start; i < endB; i++) changed.push(toWriterBlock(doc.child(i)));
  return blocks.slice(0, start).concat(changed, blocks.slice(endA));
}
