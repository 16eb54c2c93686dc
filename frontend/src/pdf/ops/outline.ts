// Bookmarks from a document outline: walked depth-first and bounded, and copied as a Markdown list.

export interface OutlineEntry {
  id: string;
  title: string;
  page: number;
  level: number;
}

export interface OutlineNode {
  title?: unknown;
  dest?: unknown;
  items?: OutlineNode[];
}

export const OUTLINE_LIMIT = 120;

/** The bookmarks as a Markdown list, two spaces of indent per level up to four levels. */
export function bookmarkLines(entries: readonly OutlineEntry[]): string {
  return entries.map((e) => `${"  ".repeat(Math.min(Math.max(e.level, 0), 4))}- ${e.title} (P${e.page})`).join("\n");
}

/** Walks the outline depth-first; children are added only while fewer than 120 are listed. */
export async function walkOutline(nodes: readonly OutlineNode[], pageOf: (dest: unknown) => Promise<number>): Promise<OutlineEntry[]> {
  const out: OutlineEntry[] = [];
  let position = 0;
  const visit = async (list: readonly OutlineNode[], level: number) => {
    for (const node of list) {
      if (level > 0 && out.length >= OUTLINE_LIMIT) return;
      let page = 1;
      try {
        page = await pageOf(node.dest);
      } catch {
        page = 1;
      }
      position++;
      const title = typeof node.title === "string" ? node.title.trim() : "";
      if (title !== "") out.push({ id: `bm-${position}-${page}`, title, page, level });
      if (node.items && node.items.length > 0) await visit(node.items, level + 1);
    }
  };
  await visit(nodes, 0);
  return out;
}
