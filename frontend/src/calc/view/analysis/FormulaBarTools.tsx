// The analysis controls of the formula bar: the quick aggregate select and the name box menu's
// entries that open analysis dialogs.
import { memo, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";
import type { FormulaLocale } from "../../../model";
import { acceptSuggestion, formulaSuggestions } from "../../analysis/suggestions";
import type { QuickAgg } from "../../analysis/autosum";
import { openAnalysis, quickAgg } from "../../actions/analysis_tools";
import { runAction } from "../../actions/types";
import type { AnalysisDialog } from "../../state/view_store";
import type { Controller } from "../../state/controller";

const AGGS: [QuickAgg, string][] = [
  ["sum", "calc.aggSum"],
  ["average", "calc.aggAvg"],
  ["count", "calc.aggCount"],
  ["max", "calc.aggMax"],
  ["min", "calc.aggMin"],
];

// Neither shows anything of the cell or the edit: drawn once, not again with each typed key.
export const QuickAggSelect = memo(function QuickAggSelect({ ctl }: { ctl: Controller }) {
  const { t } = useTranslation();
  return (
    <select
      className="vm-select"
      data-testid="calc-quick-agg-select"
      aria-label={t("calc.quickAgg")}
      title={t("calc.quickAgg")}
      style={{ width: 52, height: 24, fontWeight: 700 }}
      value=""
      onChange={(e) => {
        const agg = e.target.value as QuickAgg | "";
        if (agg !== "") runAction(quickAgg, ctl, { agg });
      }}
    >
      <option value="">Σ</option>
      {AGGS.map(([agg, key]) => (
        <option key={agg} value={agg}>{t(key)}</option>
      ))}
    </select>
  );
});

type Part = "beforeFlashFill" | "afterFlashFill";

const ENTRIES: Record<Part, [AnalysisDialog, string, string][]> = {
  beforeFlashFill: [
    ["goToSpecial", "calc-name-box-special-btn", "calc.goToSpecial"],
    ["pivotBuilder", "calc-name-box-pivot-btn", "calc.pivotBuilderTitle"],
  ],
  afterFlashFill: [
    ["subtotals", "calc-name-box-subtotal-btn", "calc.subtotalTitle"],
    ["scenarios", "calc-name-box-scenario-btn", "calc.scenarioTitle"],
  ],
};

/** The menu's analysis entries on one side of its Flash Fill entry. */
export function NameBoxAnalysisItems({ ctl, part }: { ctl: Controller; part: Part }) {
  const { t } = useTranslation();
  return (
    <>
      {ENTRIES[part].map(([dialog, testId, key]) => (
        <button
          key={dialog}
          type="button"
          role="menuitem"
          className="vm-btn ghost"
          data-testid={testId}
          style={{ width: "100%", justifyContent: "flex-start" }}
          onClick={() => {
            ctl.view.setState({ nameBoxMenuOpen: false });
            runAction(openAnalysis(dialog), ctl, undefined);
          }}
        >
          {`${t(key)}…`}
        </button>
      ))}
    </>
  );
}

export const FxButton = memo(function FxButton({ ctl }: { ctl: Controller }) {
  const { t } = useTranslation();
  return (
    <button
      type="button"
      className="vm-btn ghost"
      data-testid="calc-formula-fx-btn"
      title={t("calc.funcWizard")}
      style={{ height: 22, padding: "0 6px", fontFamily: "var(--vm-font-mono, monospace)", fontWeight: 700, color: "var(--vm-accent)" }}
      onClick={() => runAction(openAnalysis("funcCatalog"), ctl, undefined)}
    >
      fx
    </button>
  );
});

/** Tab in the formula input accepts the first suggestion; answers whether it did. */
export function completeOnTab(ctl: Controller, e: { key: string; preventDefault(): void }): boolean {
  if (e.key !== "Tab") return false;
  const { buffer } = ctl.view.getState();
  const first = formulaSuggestions(buffer, ctl.workbook().formulaLocale ?? "en")[0];
  if (first === undefined) return false;
  e.preventDefault();
  ctl.view.setState({ buffer: acceptSuggestion(buffer, first.name) });
  return true;
}

/** Suggestions for the function name being typed; drawn again only as the buffer changes. */
export const FormulaAutocomplete = memo(function FormulaAutocomplete({ ctl, locale }: { ctl: Controller; locale: FormulaLocale | string }) {
  const buffer = useStore(ctl.view, (s) => s.buffer);
  const list = useMemo(() => formulaSuggestions(buffer, locale), [buffer, locale]);
  if (list.length === 0) return null;
  return (
    <div
      data-testid="calc-formula-autocomplete"
      style={{ position: "absolute", left: 108, top: "calc(100% + 2px)", width: 380, maxWidth: "calc(100vw - 120px)", zIndex: 700, background: "var(--vm-surface-elevated)", border: "1px solid var(--vm-border-strong)", borderRadius: 8, boxShadow: "0 10px 30px rgba(0,0,0,0.18)", padding: 4 }}
    >
      {list.map((s) => (
        <button
          key={s.name}
          type="button"
          className="vm-btn ghost"
          data-testid="calc-formula-suggestion"
          style={{ display: "flex", width: "100%", height: 28, fontSize: 12, justifyContent: "space-between", gap: 8 }}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => ctl.view.setState({ buffer: acceptSuggestion(ctl.view.getState().buffer, s.name) })}
        >
          <span style={{ fontFamily: "var(--vm-font-mono, monospace)", fontWeight: 700, color: "var(--vm-calc)", whiteSpace: "nowrap" }}>{s.signature}</span>
          <span style={{ fontSize: 11, color: "var(--vm-fg-muted)", overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>{s.desc}</span>
        </button>
      ))}
    </div>
  );
});
