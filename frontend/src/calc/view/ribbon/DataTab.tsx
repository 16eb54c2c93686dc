// The Data tab: sorting and filters, data tools and text cleanup.
import { useTranslation } from "react-i18next";
import { ArrowDownAZ, ArrowDownZA, Columns3, CopyMinus, FileUp, Funnel, ListChecks, ListOrdered, Palette } from "lucide-react";
import { useStore } from "zustand";
import { RibbonButton, RibbonGroup, RibbonRow, RibbonStack } from "../../../ribbon/Ribbon";
import { cleanText, highlightDuplicates, removeBlankRows, removeDuplicates, splitColumns } from "../../actions/column_tools";
import { openCondFormat, openFillSeries, openMultiSort, openValidation } from "../../actions/open_dialog";
import { openAnalysis } from "../../actions/analysis_tools";
import type { CleanMode } from "../../tools/columns";
import { sortActiveColumn } from "../../actions/sort_active";
import { toggleColumnFilter } from "../../actions/toggle_col_filter";
import { runAction, type CalcAction } from "../../actions/types";
import type { Controller } from "../../state/controller";

export function DataTab({ ctl }: { ctl: Controller }) {
  const { t } = useTranslation();
  const view = ctl.view;
  const filterQuery = useStore(view, (s) => s.filterQuery);
  const filterCount = useStore(view, (s) => Object.keys(s.columnFilters).length);
  const run = <A,>(action: CalcAction<A>, arg: A) => runAction(action, ctl, arg);
  return (
    <>
      <RibbonGroup label={t("ribbon.sortFilter")}>
        <RibbonStack>
          <RibbonRow>
            <button type="button" className="vm-btn ghost" data-testid="calc-sort-asc-btn" onClick={() => run(sortActiveColumn, { ascending: true })}>
              <ArrowDownAZ size={13} /> {t("calc.sortAsc")}
            </button>
            <button type="button" className="vm-btn ghost" data-testid="calc-sort-desc-btn" onClick={() => run(sortActiveColumn, { ascending: false })}>
              <ArrowDownZA size={13} /> {t("calc.sortDesc")}
            </button>
            <button type="button" className={`vm-btn ghost${filterCount > 0 ? " active" : ""}`} data-testid="calc-col-filter-btn" onClick={() => run(toggleColumnFilter, undefined)}>
              {filterCount > 0 ? `${t("calc.colFilter")} (${filterCount})` : t("calc.colFilter")}
            </button>
          </RibbonRow>
          <RibbonRow>
            <Funnel size={13} />
            <input className="vm-input" data-testid="calc-filter-input" style={{ width: 138 }} placeholder={t("calc.filterPlaceholder")} value={filterQuery} onChange={(e) => view.setState({ filterQuery: e.target.value })} />
            <button type="button" className="vm-btn ghost" data-testid="calc-multisort-btn" onClick={() => run(openMultiSort, undefined)}>
              <ListOrdered size={13} /> {t("calc.multiSort")}
            </button>
          </RibbonRow>
        </RibbonStack>
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.dataTools")}>
        <RibbonStack>
          <RibbonRow>
            <button type="button" className="vm-btn ghost" data-testid="calc-split-col-btn" onClick={() => run(splitColumns, undefined)}>
              <Columns3 size={13} /> {t("calc.splitColumns")}
            </button>
            <button type="button" className="vm-btn ghost" data-testid="calc-dedup-btn" onClick={() => run(removeDuplicates, undefined)}>
              <CopyMinus size={13} /> {t("calc.removeDuplicates")}
            </button>
          </RibbonRow>
          <RibbonRow>
            <button type="button" className="vm-btn ghost" data-testid="calc-cond-open-btn" onClick={() => run(openCondFormat, undefined)}>
              <Palette size={13} /> {t("calc.condFormat")}
            </button>
            <button type="button" className="vm-btn ghost" data-testid="calc-validation-btn" onClick={() => run(openValidation, undefined)}>
              <ListChecks size={13} /> {t("calc.dataValidation")}
            </button>
          </RibbonRow>
          <RibbonRow>
            <button type="button" className="vm-btn ghost" data-testid="calc-highlight-dups-btn" onClick={() => run(highlightDuplicates, undefined)}>
              {t("calc.highlightDups")}
            </button>
            <button type="button" className="vm-btn ghost" data-testid="calc-col-stats-btn" onClick={() => run(openAnalysis("colStats"), undefined)}>
              {t("calc.colStats")}
            </button>
            <button type="button" className="vm-btn ghost" data-testid="calc-goalseek-btn" onClick={() => run(openAnalysis("goalSeek"), undefined)}>
              {t("calc.goalSeek")}
            </button>
          </RibbonRow>
        </RibbonStack>
        <RibbonButton icon={<FileUp size={18} />} label={t("calc.importCsv")} testId="calc-import-csv-btn" onClick={() => document.querySelector<HTMLInputElement>('[data-testid="calc-csv-input"]')?.click()} />
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.textTools")}>
        {/* Two rows: three controls stacked in the group's height would overlap. */}
        <RibbonStack>
          <RibbonRow>
            <select
              className="vm-select"
              data-testid="calc-clean-text-select"
              aria-label={t("calc.cleanText")}
              style={{ width: 124 }}
              value=""
              onChange={(e) => {
                const mode = e.target.value as CleanMode;
                if (mode) run(cleanText, { mode });
              }}
            >
              <option value="">{`${t("calc.cleanText")}…`}</option>
              <option value="trim">{t("calc.cleanTrim")}</option>
              <option value="upper">{t("calc.cleanUpper")}</option>
              <option value="lower">{t("calc.cleanLower")}</option>
              <option value="title">{t("calc.cleanTitle")}</option>
              <option value="toNumber">{t("calc.cleanToNumber")}</option>
            </select>
          </RibbonRow>
          <RibbonRow>
            <button type="button" className="vm-btn ghost" data-testid="calc-fill-series-btn" onClick={() => run(openFillSeries, undefined)}>
              {t("calc.fillSeries")}
            </button>
            <button type="button" className="vm-btn ghost" data-testid="calc-remove-blanks-btn" onClick={() => run(removeBlankRows, undefined)}>
              {t("calc.removeBlanks")}
            </button>
          </RibbonRow>
        </RibbonStack>
      </RibbonGroup>
    </>
  );
}
