// A picked CSV or TSV file becomes a new sheet, recalculated at once so its formulas show values.
import { csvToSheet } from "../ops/csv_import";
import { fitColumnWidths } from "../ops/fit_width";
import { appendSheet } from "../ops/sheets";
import type { CalcAction } from "./types";

export const importCsv: CalcAction<{ name: string; text: string }> = {
  id: "import-csv",
  labelKey: "calc.importCsv",
  run(ctl, { name, text }) {
    const { sheet, columns } = csvToSheet(text, name, Date.now(), ctl.workbook().formulaLocale ?? "en");
    const colWidths: Record<string, number> = {};
    fitColumnWidths(sheet, columns).forEach((w, c) => (colWidths[String(c)] = w));
    const next = appendSheet(ctl.workbook(), { ...sheet, colWidths });
    ctl.view.setState({ anchor: { row: 0, col: 0 }, focus: { row: 0, col: 0 }, scroll: { left: 0, top: 0 } });
    void ctl.commitWorkbook(next);
    ctl.toast("success", "calc.csvImported", { name: next.sheets[next.sheets.length - 1].name });
  },
};
