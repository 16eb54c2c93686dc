// AutoSum, quick aggregates, the total row and the formula columns on the active sheet, and the
// openers of the analysis dialogs.
import { appendTotalRow, autoSumFormula, quickAggregate, type QuickAgg } from "../analysis/autosum";
import { insertFormulaColumn, type FormulaColumnKind } from "../analysis/formula_columns";
import { quickPivotSheet, uniqueSheetName } from "../analysis/pivot";
import type { Sheet } from "../../model";
import { text } from "../state/texts";
import { COL_HEADER_HEIGHT } from "../ops/layout";
import { layoutOf, rowTop } from "../state/sheet_layout";
import type { AnalysisDialog } from "../state/view_store";
import type { Controller } from "../state/controller";
import type { CalcAction } from "./types";

const locale = (ctl: Controller) => ctl.workbook().formulaLocale ?? "en";

function enterFormula(ctl: Controller, formula: string): void {
  const { anchor } = ctl.view.getState();
  // The formula shows in the bar even when the commit is refused, so the user can see what was meant.
  ctl.view.setState({ buffer: formula, editing: false });
  ctl.commitCell(anchor.row, anchor.col, formula);
}

export const autoSum: CalcAction = {
  id: "auto-sum",
  labelKey: "calc.autoSum",
  run(ctl) {
    const { anchor } = ctl.view.getState();
    enterFormula(ctl, autoSumFormula(ctl.sheet(), anchor.row, anchor.col, locale(ctl)));
  },
};

export const quickAgg: CalcAction<{ agg: QuickAgg }> = {
  id: "quick-aggregate",
  labelKey: "calc.quickAgg",
  refusedWhenProtected: true,
  run(ctl, { agg }) {
    const { anchor } = ctl.view.getState();
    enterFormula(ctl, quickAggregate(ctl.sheet(), anchor.row, anchor.col, agg, locale(ctl)));
  },
};

export const totalRow: CalcAction = {
  id: "total-row",
  labelKey: "calc.totalRow",
  refusedWhenProtected: true,
  run(ctl) {
    const r = appendTotalRow(ctl.sheet(), locale(ctl), text("calc.totalRowLabel"));
    if (r === null) {
      ctl.toast("info", "calc.totalRowEmpty");
      return;
    }
    void ctl.commitSheet(r.sheet);
    ctl.select({ row: r.row, col: 0 });
    const s = ctl.view.getState();
    const top = rowTop(layoutOf(ctl.sheet(), s.zoom), r.row) - COL_HEADER_HEIGHT;
    if (top - s.scroll.top > Math.max(120, s.viewport.height - 60)) ctl.scrollTo(s.scroll.left, Math.max(0, top - 120));
    ctl.toast("success", "calc.totalRowAdded", { count: r.count });
  },
};

const COLUMN_TEXTS: Record<FormulaColumnKind, { header: string; empty: string; done: string }> = {
  runningTotal: { header: "calc.runningTotalCol", empty: "calc.runningTotalEmpty", done: "calc.runningTotalDone" },
  sharePercent: { header: "calc.sharePercentCol", empty: "calc.sharePercentEmpty", done: "calc.sharePercentDone" },
  pctChange: { header: "calc.pctChangeCol", empty: "calc.pctChangeEmpty", done: "calc.pctChangeDone" },
};

function formulaColumn(id: string, kind: FormulaColumnKind): CalcAction {
  return {
    id,
    refusedWhenProtected: true,
    run(ctl) {
      const texts = COLUMN_TEXTS[kind];
      const col = ctl.view.getState().anchor.col;
      const r = insertFormulaColumn(ctl.workbook(), ctl.sheetIndex(), col, kind, text(texts.header), locale(ctl));
      if (r === null) {
        ctl.toast("info", texts.empty);
        return;
      }
      void ctl.commitWorkbook(r.workbook);
      ctl.select({ row: 1, col: r.col });
      ctl.toast("success", texts.done, { count: r.count });
    },
  };
}

export const runningTotal = formulaColumn("running-total", "runningTotal");
export const sharePercent = formulaColumn("share-percent", "sharePercent");
export const pctChange = formulaColumn("pct-change", "pctChange");

export function openAnalysis(dialog: AnalysisDialog): CalcAction {
  return { id: `open-${dialog}`, run: (ctl) => ctl.view.setState({ analysis: dialog }) };
}

/**
 * A generated sheet (pivot, summary) appended as the last sheet under a name no other sheet has,
 * made active and recalculated through the tab's queue.
 */
export function addGeneratedSheet(ctl: Controller, sheet: Sheet): void {
  const w = ctl.workbook();
  const named = { ...sheet, name: uniqueSheetName(sheet.name, w.sheets.map((s) => s.name)) };
  void ctl.commitWorkbook({ ...w, sheets: [...w.sheets, named], activeSheet: w.sheets.length });
  ctl.view.setState({ anchor: { row: 0, col: 0 }, focus: { row: 0, col: 0 }, scroll: { left: 0, top: 0 }, chartShown: true });
  ctl.toast("success", "calc.pivotCreated");
}

export const quickPivot: CalcAction = {
  id: "quick-pivot",
  labelKey: "calc.createPivot",
  run(ctl) {
    addGeneratedSheet(ctl, quickPivotSheet(ctl.sheet(), locale(ctl)));
  },
};
