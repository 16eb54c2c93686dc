// Document blocks to the editor document. Every block and table row is converted once per object:
// the results are kept on the object's identity, so an echo of the editor's own change or an
// edit elsewhere rebuilds only what changed, and the blocks made from editor nodes map straight
// back to those nodes. The blocks inside a cell are found through their row and not kept on their
// own: a table of 100,000 rows kept 600,000 more weak entries, which each full garbage
// collection walks.
import type { Node } from "prosemirror-model";
import type { InlineNode, TableCellData, TableRowData, WriterBlock, WriterDocument } from "../../model";
import { writerSchema } from "../schema/schema";
import { nodeOfRow, remember, rememberRow, nodeOfBlock } from "./cache";
import { toEditorMarks } from "./marks";

const n = writerSchema.nodes;

const emptyParagraph = () => n.paragraph.create({ align: "left" });

/** The inline content of a paragraph or heading; empty runs give nothing. */
export function toEditorInline(runs: readonly InlineNode[]): Node[] {
  const out: Node[] = [];
  for (const run of runs) {
    switch (run.type) {
      case "text":
        if (run.text !== "") out.push(writerSchema.text(run.text, toEditorMarks(run.marks, null)));
        break;
      case "link": {
        // A link without text shows its address, so the link itself is not lost.
        const text = run.text !== "" ? run.text : run.href;
        if (text !== "") out.push(writerSchema.text(text, toEditorMarks(run.marks, run.href || null)));
        break;
      }
      case "lineBreak":
        out.push(n.hard_break.create(run.column ? { column: true } : null));
        break;
      case "pageNumber":
        out.push(n.page_number.create());
        break;
      case "image":
        out.push(
          n.inline_image.create({ src: run.dataUrl, alt: run.alt, widthPt: run.widthPt, heightPt: run.heightPt, title: run.title ?? null }),
        );
        break;
    }
  }
  return out;
}

function blockList(blocks: readonly WriterBlock[]): Node[] {
  const out: Node[] = [];
  for (const block of blocks) {
    const node = toEditorNode(block);
    if (node !== null) out.push(node);
  }
  return out;
}

/** Content of a quote or cell: at least one block. */
function filled(blocks: readonly WriterBlock[]): Node[] {
  const out = blockList(blocks);
  return out.length > 0 ? out : [emptyParagraph()];
}

/** A floating picture, which floats from the paragraph after it. */
const floating = (block: WriterBlock | undefined): boolean => block?.type === "image" && block.anchor != null;

/**
 * A list item must start with a paragraph. Pictures floating from its first paragraph stand
 * right after it in the editor (the save puts them back before it).
 */
function listItem(blocks: readonly WriterBlock[]): Node {
  let lead = 0;
  while (floating(blocks[lead])) lead += 1;
  if (lead > 0 && blocks[lead]?.type === "paragraph") blocks = [blocks[lead], ...blocks.slice(0, lead), ...blocks.slice(lead + 1)];
  const content = blockList(blocks);
  if (content.length === 0 || content[0].type !== n.paragraph) content.unshift(emptyParagraph());
  return n.list_item.create(null, content);
}

function listItems(items: readonly WriterBlock[][]): Node[] {
  return items.length > 0 ? items.map(listItem) : [listItem([])];
}

const span = (value: number) => (Number.isInteger(value) && value >= 1 ? value : 1);

function cellBlocks(blocks: readonly WriterBlock[]): Node[] {
  const out: Node[] = [];
  for (const block of blocks) {
    const node = nodeOfBlock(block) ?? convert(block);
    if (node !== null) out.push(node);
  }
  return out.length > 0 ? out : [emptyParagraph()];
}

function cellNode(cell: TableCellData, header: boolean): Node {
  const type = header ? n.table_header : n.table_cell;
  return type.create(
    {
      colspan: span(cell.colspan),
      rowspan: span(cell.rowspan),
      colwidth: null,
      background: cell.background || null,
      align: cell.align ?? null,
      borders: cell.borders ?? null,
      verticalAlign: cell.verticalAlign ?? null,
      paddingPt: cell.paddingPt ?? null,
    },
    cellBlocks(cell.blocks),
  );
}

function rowNode(row: TableRowData): Node {
  const known = nodeOfRow(row);
  if (known !== undefined) return known;
  const node = n.table_row.create(
    null,
    row.cells.map((cell) => cellNode(cell, row.isHeader)),
  );
  rememberRow(row, node);
  return node;
}

function convert(block: WriterBlock): Node | null {
  switch (block.type) {
    case "paragraph":
      return n.paragraph.create(
                {
          align: block.align,
          markRevision: block.markRevision ?? null,
          styleName: block.styleName ?? null,
          spacing: block.spacing ?? null,
          look: block.look ?? null,
        },
        toEditorInline(block.runs),
      );
    case "heading":
      return n.heading.create(
        {
          level: block.level,
          align: block.align,
          markRevision: block.markRevision ?? null,
          spacing: block.spacing ?? null,
          look: block.look ?? null,
          styleName: block.styleName ?? null,
        },
        toEditorInline(block.runs),
      );
    case "bulletList":
      return n.bullet_list.create({ styleName: block.styleName ?? null, look: block.look ?? null }, listItems(block.items));
    case "orderedList":
      return n.ordered_list.create(
        { order: block.start, format: block.format ?? null, levelText: block.levelText ?? null, styleName: block.styleName ?? null, look: block.look ?? null },
        listItems(block.items),
      );
    case "blockquote":
      return n.blockquote.create(null, filled(block.blocks));
    case "codeBlock":
      return n.code_block.create({ language: block.language }, block.code === "" ? null : writerSchema.text(block.code));
    case "table":
      // A table without rows has no valid editor form and nothing to show.
      return block.rows.length === 0
        ? null
        : n.table.create({ borders: block.borders ?? null, look: block.look ?? null }, block.rows.map(rowNode));
    case "image":
      return n.image.create({
        src: block.dataUrl,
        alt: block.alt,
        widthPt: block.widthPt,
        heightPt: block.heightPt,
        align: block.align,
        title: block.title ?? null,
        anchor: block.anchor ?? null,
      });
    case "horizontalRule":
      return n.horizontal_rule.create();
    case "pageBreak":
      return n.page_break.create(
        block.section
          ? { section: block.section, header: block.header ?? null, footer: block.footer ?? null, start: block.start ?? null }
          : null,
      );
  }
}

/** One block as an editor node; null for a table without rows. */
export function toEditorNode(block: WriterBlock): Node | null {
  const known = nodeOfBlock(block);
  if (known !== undefined) return known;
  const node = convert(block);
  if (node !== null) remember(block, node);
  return node;
}

/** The editor document of a text document's blocks; never empty. */
export function toEditorDoc(doc: Pick<WriterDocument, "blocks">): Node {
  const content = blockList(doc.blocks);
  return n.doc.create(null, content.length > 0 ? content : [emptyParagraph()]);
}
