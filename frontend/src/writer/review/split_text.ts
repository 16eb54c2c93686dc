// The read-only text of one top-level block as the split view shows it.
import type { InlineNode, WriterBlock } from "../../model";

function runsText(runs: readonly InlineNode[]): string {
  let out = "";
  for (const r of runs) {
    if (r.type === "text" || r.type === "link") out += r.text;
    else if (r.type === "lineBreak") out += "\n";
  }
  return out;
}

const joined = (blocks: readonly WriterBlock[]): string => blocks.map(inner).join(" ");

function inner(block: WriterBlock): string {
  switch (block.type) {
    case "paragraph":
    case "heading":
      return runsText(block.runs);
    case "codeBlock":
      return block.code;
    case "bulletList":
    case "orderedList":
      return block.items.map(joined).join(" · ");
    case "blockquote":
      return joined(block.blocks);
    case "table":
      return block.rows.map((row) => row.cells.map((c) => joined(c.blocks)).join(" | ")).join("\n");
    default:
      return "";
  }
}

// Blocks are immutable values: a block's text is worked out once, so the pane follows an edit of a
// long document at the cost of the changed block.
const known = new WeakMap<WriterBlock, string>();

export function splitBlockText(block: WriterBlock): string {
  let text = known.get(block);
  if (text === undefined) {
    text = inner(block).trim();
    known.set(block, text);
  }
  return text;
}
