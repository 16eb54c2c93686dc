// The value filter of one column: which display texts stay unveiled. The list draws only the rows
// in view, so a column with a million distinct values opens at once.
import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../../frame/Modal";
import type { FormulaLocale, Sheet } from "../../../model";
import { columnLabel, type CellRange } from "../../ops/a1";
import { entryAt } from "../../ops/cell_index";
import { columnFilterValues, EMPTY_KEY } from "../../tools/filter";

const ROW = 26;
const LIST = 220;

export function columnTitle(sheet: Sheet, col: number, columnWord: string, headerRow = 0): string {
  const head = entryAt(sheet, headerRow, col)?.raw.trim() ?? "";
  return head !== "" ? `${columnLabel(col)} — ${head}` : `${columnWord} ${columnLabel(col)}`;
}

export interface ColumnFilterModalProps {
  sheet: Sheet;
  /** The workbook's locale: the values listed as the grid shows them. */
  locale?: FormulaLocale;
  col: number;
  /** The filtered range, its first row the header; null for the whole sheet. */
  range?: CellRange | null;
  activeAllowed: readonly string[] | null;
  onApply(col: number, allowed: string[] | null): void;
  onClose(): void;
}

export function ColumnFilterModal({ sheet, locale = "en", col, range = null, activeAllowed, onApply, onClose }: ColumnFilterModalProps) {
  const { t } = useTranslation();
  const values = useMemo(() => columnFilterValues(sheet, col, range, locale), [sheet, col, range, locale]);
  const [checked, setChecked] = useState<Set<string>>(() => new Set(activeAllowed ?? values.map((v) => v.value)));
  const [search, setSearch] = useState("");
  const [top, setTop] = useState(0);
  const label = (v: string) => (v === EMPTY_KEY ? t("calc.filterEmptyVal") : v);
  const needle = search.trim().toLowerCase();
  const shown = needle === "" ? values : values.filter((v) => label(v.value).toLowerCase().includes(needle));
  const first = Math.max(0, Math.floor(top / ROW) - 2);
  const slice = shown.slice(first, first + Math.ceil(LIST / ROW) + 4);
  const apply = () => {
    const kept = values.map((v) => v.value).filter((v) => checked.has(v));
    onApply(col, kept.length >= values.length ? null : kept);
    onClose();
  };
  return (
    <Modal
      label={t("calc.colFilter")}
      maxWidth={420}
      testId="calc-col-filter-modal"
      header={<strong>{`${t("calc.colFilter")} (${columnTitle(sheet, col, t("calc.column"), range?.startRow ?? 0)})`}</strong>}
      onClose={onClose}
      onDismiss={onClose}
      footer={
        <>
          <button type="button" className="vm-btn ghost" data-testid="calc-filter-remove-btn" onClick={() => { onApply(col, null); onClose(); }}>
            {t("calc.filterRemove")}
          </button>
          <span style={{ flex: 1 }} />
          <button type="button" className="vm-btn" onClick={onClose}>{t("app.cancel")}</button>
          <button type="button" className="vm-btn primary" data-testid="calc-filter-apply-btn" onClick={apply}>{t("app.apply")}</button>
        </>
      }
    >
      <input className="vm-input" style={{ width: "100%" }} placeholder={t("calc.filterPlaceholder")} value={search} onChange={(e) => setSearch(e.target.value)} />
      <div style={{ display: "flex", gap: 6, margin: "8px 0" }}>
        <button type="button" className="vm-btn ghost" onClick={() => setChecked(new Set(values.map((v) => v.value)))}>{t("calc.filterSelectAll")}</button>
        <button type="button" className="vm-btn ghost" data-testid="calc-filter-clear-all" onClick={() => setChecked(new Set())}>{t("calc.filterClearAll")}</button>
      </div>
      {shown.length === 0 ? (
        <div style={{ color: "var(--vm-fg-muted)", fontSize: 12 }}>{t("calc.statsNoData")}</div>
      ) : (
        <div style={{ maxHeight: LIST, overflowY: "auto", border: "1px solid var(--vm-border)", borderRadius: 6 }} onScroll={(e) => setTop(e.currentTarget.scrollTop)}>
          <div style={{ height: shown.length * ROW, position: "relative" }}>
            {slice.map((v, i) => (
              <label key={v.value} style={{ position: "absolute", top: (first + i) * ROW, left: 0, right: 0, height: ROW, display: "flex", alignItems: "center", gap: 8, padding: "0 8px", fontSize: 12 }}>
                <input
                  type="checkbox"
                  data-testid="calc-filter-checkbox"
                  checked={checked.has(v.value)}
                  onChange={() =>
                    setChecked((prev) => {
                      const next = new Set(prev);
                      if (next.has(v.value)) next.delete(v.value);
                      else next.add(v.value);
                      return next;
                    })
                  }
                />
                <span style={{ flex: 1, overflow: "hidden", textOverflow: "ellipsis", whiteSpace: "nowrap" }}>{label(v.value)}</span>
                <span style={{ color: "var(--vm-fg-muted)" }}>{v.count}</span>
              </label>
            ))}
          </div>
        </div>
      )}
    </Modal>
  );
}
