// Document-wide clean-up on the block list: blank compaction, paragraph sort, heading numbering,
// a table of contents and link removal. Each returns new blocks; unchanged blocks keep their identity.
import { plainMarks, type InlineNode, type WriterBlock } from "../../model";
import type { OutlineEntry } from "../ops/outline";

/** Texts of text and link runs joined; line breaks as the given text. */
export function runText(runs: readonly InlineNode[], lineBreak = " "): string {
  let out = "";
  for (const run of runs) {
    if (run.type === "text" || run.type === "link") out += run.text;
    else if (run.type === "lineBreak") out += lineBreak;
  }
  return out;
}

/** Plain text of runs: a link as its text and its address in parentheses, line breaks as line feeds. */
function plainRunText(runs: readonly InlineNode[]): string {
  let out = "";
  for (const run of runs) {
    if (run.type === "text") out += run.text;
    else if (run.type === "link") out += run.href ? `${run.text} (${run.href})` : run.text;
    else if (run.type === "lineBreak") out += "\n";
  }
  return out;
}

const isBlank = (b: WriterBlock) => b.type === "paragraph" && plainRunText(b.runs).trim() === "";

/** Removes blank top-level paragraphs; an all-blank document keeps its first one. */
export function compactBlanks(blocks: WriterBlock[]): { blocks: WriterBlock[]; count: number } {
  if (blocks.length <= 1) return { blocks, count: 0 };
  let kept = blocks.filter((b) => !isBlank(b));
  if (kept.length === 0) kept = [blocks[0]];
  const count = blocks.length - kept.length;
  return { blocks: count === 0 ? blocks : kept, count };
}

function itemText(item: readonly WriterBlock[]): string {
  const parts: string[] = [];
  const walk = (blocks: readonly WriterBlock[]) => {
    for (const b of blocks) {
      if (b.type === "paragraph" || b.type === "heading") parts.push(runText(b.runs).trim());
      else if (b.type === "blockquote") walk(b.blocks);
      else if (b.type === "codeBlock") parts.push(b.code);
    }
  };
  walk(item);
  return parts.join(" ").trim();
}

/** Sorts runs of non-empty paragraphs and the items of top-level lists; stable. */
export function sortParagraphs(blocks: WriterBlock[], descending: boolean): { blocks: WriterBlock[]; count: number } {
  const collator = new Intl.Collator("tr", { sensitivity: "base", numeric: true });
  const dir = descending ? -1 : 1;
  const byKey = <T>(items: T[], key: (x: T) => string): T[] => {
    const keyed = items.map((x) => ({ x, k: key(x) }));
    keyed.sort((a, b) => dir * collator.compare(a.k, b.k));
    return keyed.map((e) => e.x);
  };
  const out: WriterBlock[] = [];
  let count = 0;
  let run: WriterBlock[] = [];
  const flush = () => {
    if (run.length >= 2) {
      out.push(...byKey(run, (b) => (b.type === "paragraph" ? runText(b.runs).trim() : "")));
      count += run.length;
    } else out.push(...run);
    run = [];
  };
  for (const block of blocks) {
    if (block.type === "paragraph" && runText(block.runs).trim() !== "") {
      run.push(block);
      continue;
    }
    flush();
    if ((block.type === "bulletList" || block.type === "orderedList") && block.items.length >= 2) {
      out.push({ ...block, items: byKey(block.items, itemText) });
      count += block.items.length;
    } else out.push(block);
  }
  flush();
  return count < 2 ? { blocks, count } : { blocks: out, count };
}

const PREFIX = /^\d+(?:\.\d+)*\.?\s+/;

function withFirstRunText(runs: InlineNode[], change: (text: string) => string): InlineNode[] {
  const i = runs.findIndex((r) => r.type === "text" || r.type === "link");
  if (i < 0) return runs;
  const run = runs[i] as Extract<InlineNode, { type: "text" | "link" }>;
  const next = runs.slice();
  next[i] = { ...run, text: change(run.text) };
  return next;
}

const stripPrefix = (text: string) => {
  const lead = text.length - text.trimStart().length;
  return text.slice(0, lead) + text.slice(lead).replace(PREFIX, "");
};

/**
 * Numbers the top-level headings 1., 1.1, 1.1.1, or removes the numbers when every heading has
 * one. Null when no heading has text.
 */
export function numberHeadings(blocks: WriterBlock[]): { blocks: WriterBlock[]; count: number; numbered: boolean } | null {
  const deciding = blocks
    .map((b, i) => ({ b, i }))
    .filter((e) => e.b.type === "heading" && runText(e.b.runs, "").trim() !== "");
  if (deciding.length === 0) return null;
  const allNumbered = deciding.every((e) => e.b.type === "heading" && PREFIX.test(runText(e.b.runs, "").trim()));
  const out = blocks.slice();
  let c1 = 0;
  let c2 = 0;
  let c3 = 0;
  for (const { b, i } of deciding) {
    if (b.type !== "heading") continue;
    let prefix = "";
    if (!allNumbered) {
      if (b.level <= 1) {
        c1++;
        c2 = c3 = 0;
        prefix = `${c1}. `;
      } else if (b.level === 2) {
        c1 = Math.max(c1, 1);
        c2++;
        c3 = 0;
        prefix = `${c1}.${c2} `;
      } else {
        c1 = Math.max(c1, 1);
        c2 = Math.max(c2, 1);
        c3++;
        prefix = `${c1}.${c2}.${c3} `;
      }
    }
    out[i] = { ...b, runs: withFirstRunText(b.runs, (text) => prefix + stripPrefix(text)) };
  }
  return { blocks: out, count: deciding.length, numbered: !allNumbered };
}

/** A plain-text table of contents: a quote with the title and one line per outline entry. */
export function tocBlock(entries: readonly OutlineEntry[], title: string): WriterBlock {
  const lines: WriterBlock[] = entries.map((e) => ({
    type: "paragraph",
    align: "left",
    runs: [
      {
        type: "text",
        text: `${"  ".repeat(Math.max(0, e.level - 1))}${e.level <= 1 ? "• " : "◦ "}${e.text}`,
        marks: plainMarks({ color: "#0e6785", bold: e.level <= 1 }),
      },
    ],
  }));
  return {
    type: "blockquote",
    blocks: [{ type: "paragraph", align: "left", runs: [{ type: "text", text: title, marks: plainMarks({ bold: true, fontSizePt: 13 }) }] }, ...lines],
  };
}

/** Every link at any depth becomes plain text; the count of links changed. */
export function unlinkAll(blocks: WriterBlock[]): { blocks: WriterBlock[]; count: number } {
  let count = 0;
  const runs = (list: InlineNode[]): InlineNode[] => {
    if (!list.some((r) => r.type === "link")) return list;
    return list.map((r) => {
      if (r.type !== "link") return r;
      count++;
      return { type: "text", text: r.text || r.href, marks: { ...r.marks, underline: false, color: null } };
    });
  };
  const many = (list: WriterBlock[]): WriterBlock[] => {
    let changed = false;
    const next = list.map((b) => {
      const n = one(b);
      if (n !== b) changed = true;
      return n;
    });
    return changed ? next : list;
  };
  const one = (b: WriterBlock): WriterBlock => {
    switch (b.type) {
      case "paragraph":
      case "heading": {
        const r = runs(b.runs);
        return r === b.runs ? b : { ...b, runs: r };
      }
      case "bulletList":
      case "orderedList": {
        const items = b.items.map(many);
        return items.every((it, i) => it === b.items[i]) ? b : { ...b, items };
      }
      case "blockquote": {
        const inner = many(b.blocks);
        return inner === b.blocks ? b : { ...b, blocks: inner };
      }
      case "table": {
        const rows = b.rows.map((row) => {
          const cells = row.cells.map((c) => {
            const inner = many(c.blocks);
            return inner === c.blocks ? c : { ...c, blocks: inner };
          });
          return cells.every((c, i) => c === row.cells[i]) ? row : { ...row, cells };
        });
        return rows.every((r, i) => r === b.rows[i]) ? b : { ...b, rows };
      }
      default:
        return b;
    }
  };
  const next = many(blocks);
  return { blocks: count === 0 ? blocks : next, count };
}
