// Banded table formatting: a coloured header row, striped body rows, borders everywhere.
import type { CellEntry, MergedRange, Sheet } from "../../model";
import { entryAt, figuresOf } from "../ops/cell_index";
import { defaultCellStyle, putEntries } from "../ops/commit";

export const tableThemes = [
  { id: "cobalt", headerBg: "#0e6785", stripeBg: "#f0f7fb", labelKey: "calc.tableThemeCobalt" },
  { id: "emerald", headerBg: "#0d8a78", stripeBg: "#ecfdf5", labelKey: "calc.tableThemeEmerald" },
  { id: "amber", headerBg: "#b45309", stripeBg: "#fffbeb", labelKey: "calc.tableThemeAmber" },
  { id: "slate", headerBg: "#334155", stripeBg: "#f8fafc", labelKey: "calc.tableThemeSlate" },
] as const;

export type TableThemeId = (typeof tableThemes)[number]["id"];

export function formatAsTable(sheet: Sheet, rect: MergedRange, themeId: TableThemeId): Sheet {
  const theme = tableThemes.find((t) => t.id === themeId) ?? tableThemes[0];
  let r = rect;
  const f = figuresOf(sheet);
  if (rect.startRow === rect.endRow && rect.startCol === rect.endCol && f.maxRow >= 0) {
    r = { startRow: f.minRow, startCol: f.minCol, endRow: f.maxRow, endCol: f.maxCol };
  }
  const out: CellEntry[] = [];
  for (let row = r.startRow; row <= r.endRow; row++) {
    const header = row === r.startRow;
    const stripe = !header && (row - r.startRow) % 2 === 0;
    for (let col = r.startCol; col <= r.endCol; col++) {
      const e = entryAt(sheet, row, col);
      const base = e?.style ?? defaultCellStyle;
      const style = {
        ...base,
        bold: header ? true : base.bold,
        fillColor: header ? theme.headerBg : stripe ? theme.stripeBg : "#ffffff",
        textColor: header ? "#ffffff" : base.textColor === "#ffffff" ? "#0f172a" : base.textColor,
        borderAll: true,
      };
      out.push(e ? { ...e, style } : { row, col, raw: "", formula: null, value: { type: "empty" }, style });
    }
  }
  const next = putEntries(sheet, out);
  return r.startRow === 0 ? { ...next, freezeRows: Math.max(sheet.freezeRows ?? 0, 1) } : next;
}
