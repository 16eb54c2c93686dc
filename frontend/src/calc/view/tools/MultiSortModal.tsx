// Custom Sort of a range: a primary and an optional secondary key, with or without a header row.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Modal } from "../../../frame/Modal";
import type { Sheet } from "../../../model";
import { columnLabel, type CellRange } from "../../ops/a1";
import { entryAt } from "../../ops/cell_index";
import { headerRows } from "../../tools/sort";

export interface MultiSortModalProps {
  sheet: Sheet;
  /** The rows sorted and the columns offered. */
  range: CellRange;
  defaultCol: number;
  onApply(keys: { col: number; asc: boolean }[], hasHeader: boolean): void;
  onClose(): void;
}

/** The columns Custom Sort offers: the range's, named by the first row's texts when that is a header. */
export function sortColumnTitles(sheet: Sheet, range: CellRange, hasHeader: boolean, columnWord: string): { col: number; title: string }[] {
  const out: { col: number; title: string }[] = [];
  for (let col = range.startCol; col <= range.endCol; col++) {
    const head = hasHeader ? (entryAt(sheet, range.startRow, col)?.raw.trim() ?? "") : "";
    out.push({ col, title: head !== "" ? `${columnLabel(col)} — ${head}` : `${columnWord} ${columnLabel(col)}` });
  }
  return out;
}

export function MultiSortModal({ sheet, range, defaultCol, onApply, onClose }: MultiSortModalProps) {
  const { t } = useTranslation();
  const [hasHeader, setHasHeader] = useState(() => headerRows(sheet, range, defaultCol) > 0);
  const [col1, setCol1] = useState(defaultCol);
  const [asc1, setAsc1] = useState(true);
  const [second, setSecond] = useState(range.endCol > range.startCol);
  const [col2, setCol2] = useState(defaultCol === range.startCol ? Math.min(range.startCol + 1, range.endCol) : range.startCol);
  const [asc2, setAsc2] = useState(true);
  const cols = sortColumnTitles(sheet, range, hasHeader, t("calc.column"));
  const colSelect = (value: number, set: (n: number) => void, testId: string) => (
    <select className="vm-select" data-testid={testId} value={value} onChange={(e) => set(Number(e.target.value))} style={{ flex: 1 }}>
      {cols.map(({ col, title }) => (
        <option key={col} value={col}>{title}</option>
      ))}
    </select>
  );
  const orderSelect = (asc: boolean, set: (b: boolean) => void) => (
    <select className="vm-select" value={asc ? "asc" : "desc"} onChange={(e) => set(e.target.value === "asc")}>
      <option value="asc">{t("calc.sortAscLabel")}</option>
      <option value="desc">{t("calc.sortDescLabel")}</option>
    </select>
  );
  const apply = () => {
    const keys = [{ col: col1, asc: asc1 }];
    if (second && col2 !== col1) keys.push({ col: col2, asc: asc2 });
    onApply(keys, hasHeader);
  };
  return (
    <Modal
      label={t("calc.multiSort")}
      maxWidth={460}
      testId="calc-multisort-modal"
      header={<strong>{t("calc.multiSort")}</strong>}
      onClose={onClose}
      onDismiss={onClose}
      footer={
        <>
          <button type="button" className="vm-btn" onClick={onClose}>{t("app.cancel")}</button>
          <button type="button" className="vm-btn primary" data-testid="calc-multisort-apply-btn" onClick={apply}>{t("app.apply")}</button>
        </>
      }
    >
      <div style={{ display: "grid", gap: 10, fontSize: 12 }}>
        <label style={{ display: "flex", gap: 6, alignItems: "center" }}>
          <input type="checkbox" checked={hasHeader} onChange={(e) => setHasHeader(e.target.checked)} /> {t("calc.sortHasHeader")}
        </label>
        <div>{t("calc.sortPrimary")}</div>
        <div style={{ display: "flex", gap: 6 }}>
          {colSelect(col1, setCol1, "calc-sort-col1")}
          {orderSelect(asc1, setAsc1)}
        </div>
        <label style={{ display: "flex", gap: 6, alignItems: "center" }}>
          <input type="checkbox" checked={second} onChange={(e) => setSecond(e.target.checked)} /> {t("calc.sortSecondary")}
        </label>
        {second && (
          <div style={{ display: "flex", gap: 6 }}>
            {colSelect(col2, setCol2, "calc-sort-col2")}
            {orderSelect(asc2, setAsc2)}
          </div>
        )}
      </div>
    </Modal>
  );
}
