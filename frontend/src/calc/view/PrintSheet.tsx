// A printed workbook is the active sheet's cells from A1 to the last one in use, across as many
// pages as they take, as the desktop suites print a sheet; printing the window alone gave the rows
// and columns in view.
import type { Sheet } from "../../model";
import { usePrinting } from "../../frame/use_printing";
import { cellDisplayText } from "../format/display";
import { entryAt, extentOf } from "../ops/cell_index";
import { DEFAULT_COL_WIDTH } from "../ops/layout";
import { columnBands } from "./print_bands";

const upTo = (last: number, hidden: readonly number[]) => {
  const skip = new Set(hidden);
  return Array.from({ length: last + 1 }, (_, i) => i).filter((i) => !skip.has(i));
};

export function PrintSheet({ sheet }: { sheet: Sheet }) {
  if (!usePrinting()) return null;
  const { maxRow, maxCol } = extentOf(sheet);
  if (maxRow < 0) return null;
  const rows = upTo(maxRow, sheet.hiddenRows ?? []);
  const cols = upTo(maxCol, sheet.hiddenCols ?? []);
  const widthOf = (c: number) => sheet.colWidths?.[c] ?? DEFAULT_COL_WIDTH;
  return (
    <div className="vm-print-only" data-testid="calc-print">
      {columnBands(cols, widthOf).map((band) => (
        <table key={band[0]} className="vm-calc-print">
          <colgroup>
            {band.map((c) => (
              <col key={c} style={{ width: widthOf(c) }} />
            ))}
          </colgroup>
          <tbody>
            {rows.map((r) => (
              <tr key={r}>
                {band.map((c) => {
                  const entry = entryAt(sheet, r, c);
                  return (
                    <td key={c} style={entry?.value.type === "number" ? { textAlign: "right" } : undefined}>
                      {cellDisplayText(entry)}
                    </td>
                  );
                })}
              </tr>
            ))}
          </tbody>
        </table>
      ))}
    </div>
  );
}
