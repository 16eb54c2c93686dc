// The outline: top-level headings with text, worked out once per block object.
import type { WriterBlock } from "../../model";

export interface OutlineEntry {
  index: number;
  level: number;
  text: string;
}

const headingText = new WeakMap<WriterBlock, string | null>();

function textOf(block: WriterBlock): string | null {
  if (block.type !== "heading") return null;
  let known = headingText.get(block);
  if (known === undefined) {
    let text = "";
    for (const run of block.runs) if (run.type === "text" || run.type === "link") text += run.text;
    known = text.trim() || null;
    headingText.set(block, known);
  }
  return known;
}

export function outlineEntries(blocks: readonly WriterBlock[]): OutlineEntry[] {
  const out: OutlineEntry[] = [];
  blocks.forEach((block, index) => {
    const text = textOf(block);
    if (text !== null && block.type === "heading") out.push({ index, level: block.level, text });
  });
  return out;
}

/** Entries shown: level 1 only when asked, then those whose text holds the filter (Turkish case rules). */
export function listedEntries(entries: readonly OutlineEntry[], filter: string, h1Only: boolean): OutlineEntry[] {
  const needle = filter.trim().toLocaleLowerCase("tr-TR");
  return entries.filter(
    (e) => (!h1Only || e.level === 1) && (needle === "" || e.text.toLocaleLowerCase("tr-TR").includes(needle)),
  );
}

/** The entry to jump to from the current block: previous (wrapping to the last) or next (wrapping to the first). */
export function neighbourEntry(listed: readonly OutlineEntry[], current: number, dir: -1 | 1): OutlineEntry | null {
  if (listed.length === 0) return null;
  if (dir < 0) {
    for (let i = listed.length - 1; i >= 0; i--) if (listed[i].index < current) return listed[i];
    return listed[listed.length - 1];
  }
  return listed.find((e) => e.index > current) ?? listed[0];
}

/** "#" per level (1-6), a space and the text, one line per entry. */
export function outlineMarkdown(entries: readonly OutlineEntry[]): string {
  return entries.map((e) => `${"#".repeat(Math.min(6, Math.max(1, e.level)))} ${e.text}`).join("\n");
}
