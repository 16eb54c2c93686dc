// Reusable text snippets kept in the webview's local storage, newest first.
export const SNIPPETS_KEY = "velmora.writer.snippets.v1";

export interface Snippet {
  id: string;
  name: string;
  body: string;
  createdAt: string;
}

type Store = Pick<Storage, "getItem" | "setItem">;

function storage(): Store | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

/** The stored snippets; anything unreadable gives none, malformed entries are left out. */
export function readSnippets(store: Store | null = storage()): Snippet[] {
  let raw: string | null;
  try {
    raw = store?.getItem(SNIPPETS_KEY) ?? null;
  } catch {
    return [];
  }
  if (!raw) return [];
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  return value.filter(
    (s): s is Snippet =>
      typeof s === "object" && s !== null && typeof s.id === "string" && typeof s.name === "string" && typeof s.body === "string",
  );
}

/** Replaces the stored list; a full or refused storage is ignored. */
export function writeSnippets(list: readonly Snippet[], store: Store | null = storage()): void {
  try {
    store?.setItem(SNIPPETS_KEY, JSON.stringify(list));
  } catch {
    // Nothing to do: the list stays as it is on screen.
  }
}

/** A new snippet, or null when the name or body is empty after trimming. */
export function makeSnippet(name: string, body: string, now: Date = new Date(), random: () => number = Math.random): Snippet | null {
  const n = name.trim();
  const b = body.trim();
  if (n === "" || b === "") return null;
  return { id: `snip-${now.getTime()}-${random().toString(36).slice(2, 6)}`, name: n, body: b, createdAt: now.toISOString() };
}

export function searchSnippets(list: readonly Snippet[], query: string): Snippet[] {
  const q = query.trim().toLowerCase();
  return q === "" ? list.slice() : list.filter((s) => s.name.toLowerCase().includes(q) || s.body.toLowerCase().includes(q));
}
