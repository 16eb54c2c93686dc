// Filtering and keyboard movement of the command palette.

export interface PaletteEntry {
  id: string;
  label: string;
  category: string;
}

/** Entries whose label and category contain the trimmed query, ignoring case; all for an empty query. */
export function filterPalette<T extends PaletteEntry>(entries: readonly T[], query: string): T[] {
  const q = query.trim().toLowerCase();
  if (q === "") return [...entries];
  return entries.filter((e) => `${e.label} ${e.category}`.toLowerCase().includes(q));
}

/** The stored position limited to the shown entries (0 when none shows). */
export function highlightedIndex(position: number, shown: number): number {
  return shown === 0 ? 0 : Math.min(Math.max(0, position), shown - 1);
}

/** One step down (+1) or up (-1), wrapping around. */
export function stepIndex(position: number, shown: number, delta: 1 | -1): number {
  if (shown === 0) return 0;
  return (highlightedIndex(position, shown) + delta + shown) % shown;
}
