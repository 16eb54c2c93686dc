// The Data tab: sorting and filters, data tools and text cleanup.
import { useTranslation } from "react-i18next";
import { ArrowDownAZ, ArrowDownZA, FileUp, Funnel, ListOrdered } from "lucide-react";
import { useStore } from "zustand";
import { RibbonButton, RibbonGroup, RibbonRow, RibbonStack } from "../../../ribbon/Ribbon";
import { openFillSeries, openMultiSort } from "../../actions/open_dialog";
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
        <RibbonButton icon={<FileUp size={18} />} label={t("calc.importCsv")} testId="calc-import-csv-btn" onClick={() => document.querySelector<HTMLInputElement>('[data-testid="calc-csv-input"]')?.click()} />
      </RibbonGroup>
      <RibbonGroup label={t("ribbon.textTools")}>
        <RibbonStack>
          <button type="button" className="vm-btn ghost" data-testid="calc-fill-series-btn" onClick={() => run(openFillSeries, undefined)}>
            {t("calc.fillSeries")}
          </button>
        </RibbonStack>
      </RibbonGroup>
    </>
  );
}
