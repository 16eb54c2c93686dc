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

/** Lower case a character at a time, so that every character keeps its place ("İ" stays). */
function fold(s: string): string {
  return Array.from(s, (c) => (c.toLowerCase().length === c.length ? c.toLowerCase() : c)).join("");
}

const BEFORE = 28;
const AFTER = 36;

/** One hit per page whose text holds the trimmed query, case-insensitively, with a snippet. */
export function searchPageTexts(texts: readonly string[], query: string): SearchHit[] {
  const q = fold(query.trim().replace(/\s+/g, " "));
  if (q === "") return [];
  const hits: SearchHit[] = [];
  texts.forEach((text, i) => {
    const at = fold(text).indexOf(q);
    if (at < 0) return;
    const start = Math.max(0, at - BEFORE);
    const end = Math.min(text.length, at + q.length + AFTER);
    const snippet = (start > 0 ? "…" : "") + text.slice(start, end) + (end < text.length ? "…" : "");
    hits.push({ page: i + 1, snippet });
  });
  return hits;
}

/**
 * Where the query lies in a page's items: per place found, its runs of characters, one per item it
 * touches. The page's text is read as the
 * search reads it (items joined by single spaces, white-space runs collapsed, case ignored), so
 * that a phrase found across items is marked in each of them.
 */
export function searchRuns(items: readonly TextItemLike[], query: string): { item: number; start: number; end: number }[][] {
  const q = fold(query.trim().replace(/\s+/g, " "));
  if (q === "") return [];
  // Each character of the joined text and where it came from (null for the space between items).
  let text = "";
  const from: ([number, number] | null)[] = [];
  items.forEach((item, i) => {
    if (typeof item.str !== "string" || item.str.trim() === "") return;
    if (text !== "" && !text.endsWith(" ")) {
      text += " ";
      from.push(null);
    }
    for (let k = 0; k < item.str.length; k++) {
      const c = /\s/.test(item.str[k]) ? " " : fold(item.str[k]);
      if (c === " " && (text === "" || text.endsWith(" "))) continue;
      text += c;
      from.push([i, k]);
    }
  });
  const found: { item: number; start: number; end: number }[][] = [];
  for (let at = text.indexOf(q); at >= 0; at = text.indexOf(q, at + q.length)) {
    const runs: { item: number; start: number; end: number }[] = [];
    found.push(runs);
    for (let k = at; k < at + q.length; k++) {
      const f = from[k];
      if (f === null) continue;
      const last = runs[runs.length - 1];
      if (last !== undefined && last.item === f[0] && last.end === f[1]) last.end = f[1] + 1;
      else runs.push({ item: f[0], start: f[1], end: f[1] + 1 });
    }
  }
  return found;
}
