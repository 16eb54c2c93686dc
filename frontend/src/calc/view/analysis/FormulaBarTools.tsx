// The analysis controls of the formula bar: the quick aggregate select and the name box menu's
// entries that open analysis dialogs.
import { useTranslation } from "react-i18next";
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

export function QuickAggSelect({ ctl }: { ctl: Controller }) {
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
}

type Part = "beforeFlashFill" | "afterFlashFill";

const ENTRIES: Record<Part, [AnalysisDialog, string, string][]> = {
  beforeFlashFill: [],
  afterFlashFill: [["subtotals", "calc-name-box-subtotal-btn", "calc.subtotalTitle"]],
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
