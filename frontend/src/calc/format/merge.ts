// The merge toggle: the same rectangle twice unmerges; overlaps are allowed.
import type { MergedRange } from "../../model";

export function toggleMerge(merges: readonly MergedRange[], rect: MergedRange): MergedRange[] {
  if (rect.startRow === rect.endRow && rect.startCol === rect.endCol) return merges.slice();
  const same = (m: MergedRange) =>
    m.startRow === rect.startRow && m.startCol === rect.startCol && m.endRow === rect.endRow && m.endCol === rect.endCol;
  if (merges.some(same)) return merges.filter((m) => !same(m));
  return [...merges, { startRow: rect.startRow, startCol: rect.startCol, endRow: rect.endRow, endCol: rect.endCol }];
}
