// Whole-document passes over nested blocks that keep untouched blocks as they are.
import type { WriterBlock } from "../../model";

/**
 * The block with each block list nested in it (a quote, list items, table cells) passed through
 * `mapList`; the same object when nothing in it changed, so a 300-page document stays cheap.
 * Blocks without nested lists come back as they are.
 */
export function mapNestedLists(block: WriterBlock, mapList: (blocks: WriterBlock[]) => WriterBlock[]): WriterBlock {
  switch (block.type) {
    case "blockquote": {
      const blocks = mapList(block.blocks);
      return blocks === block.blocks ? block : { ...block, blocks };
    }
    case "bulletList":
    case "orderedList": {
      let changed = false;
      const items = block.items.map((item) => {
        const next = mapList(item);
        if (next !== item) changed = true;
        return next;
      });
      return changed ? { ...block, items } : block;
    }
    case "table": {
      let changed = false;
      const rows = block.rows.map((row) => {
        let rowChanged = false;
        const cells = row.cells.map((cell) => {
          const blocks = mapList(cell.blocks);
          if (blocks === cell.blocks) return cell;
          rowChanged = true;
          return { ...cell, blocks };
        });
        if (!rowChanged) return row;
        changed = true;
        return { ...row, cells };
      });
      return changed ? { ...block, rows } : block;
    }
    default:
      return block;
  }
}
