// Page texts from the renderer's text items, and the full-text search over them.

export interface TextItemLike {
  str?: unknown;
}

/** One page's text: its non-blank items joined by single spaces, white-space runs collapsed. */
export function joinTextItems(items: readonly TextItemLike[]): string {
  const parts: string[] = [];
  for (const item of items) {
    if (typeof item.str === "string" && item.str.trim() !== "") parts.push(item.str);
  }
  return parts.join(" ").replace(/\s+/g, " ").trim();
}

export interface SearchHit {
  page: number;
  snippet: string;
}

const BEFORE = 28;
const AFTER = 36;

/** One hit per page whose text holds the trimmed query, case-insensitively, with a snippet. */
export function searchPageTexts(texts: readonly string[], query: string): SearchHit[] {
  const q = query.trim().toLowerCase();
  if (q === "") return [];
  const hits: SearchHit[] = [];
  texts.forEach((text, i) => {
    const at = text.toLowerCase().indexOf(q);
    if (at < 0) return;
    const start = Math.max(0, at - BEFORE);
    const end = Math.min(text.length, at + q.length + AFTER);
    const snippet = (start > 0 ? "…" : "") + text.slice(start, end) + (end < text.length ? "…" : "");
    hits.push({ page: i + 1, snippet });
  });
  return hits;
}
