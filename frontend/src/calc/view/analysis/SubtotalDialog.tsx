// Subtotals: group column, function and value column; Apply inserts, Remove All takes them out.
import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { Sigma } from "lucide-react";
import { Modal } from "../../../frame/Modal";
import type { Sheet } from "../../../model";
import { pivotFields } from "../../analysis/pivot_fields";
import { hasSubtotals, SUBTOTAL_FNS, type SubtotalFn } from "../../analysis/subtotals";
import { useEscapeFirst } from "./escape";

const FN_KEYS: Record<SubtotalFn, string> = { 9: "calc.aggSum", 1: "calc.aggAvg", 3: "calc.aggCount", 4: "calc.aggMax", 5: "calc.aggMin" };

export interface SubtotalDialogProps {
  sheet: Sheet;
  onApply(choice: { groupCol: number; valCol: number; fnCode: SubtotalFn }): void;
  onRemoveAll(): void;
  onClose(): void;
}

export function SubtotalDialog({ sheet, onApply, onRemoveAll, onClose }: SubtotalDialogProps) {
  const { t } = useTranslation();
  const fields = useMemo(() => pivotFields(sheet), [sheet]);
  const [groupCol, setGroupCol] = useState(() => fields[0]?.col ?? 0);
  const [valCol, setValCol] = useState(() => fields.find((f) => f.isNumeric && f.col !== (fields[0]?.col ?? 0))?.col ?? fields[1]?.col ?? 0);
  const [fnCode, setFnCode] = useState<SubtotalFn>(9);
  const removable = useMemo(() => hasSubtotals(sheet), [sheet]);
  useEscapeFirst(onClose);
  const row = { display: "grid", gap: 4, fontSize: 12 } as const;
  return (
    <Modal
      label={t("calc.subtotalTitle")}
      maxWidth={460}
      testId="calc-subtotal-modal"
      header={
        <>
          <Sigma size={16} /> <strong>{t("calc.subtotalTitle")}</strong>
        </>
      }
      onClose={onClose}
      onDismiss={onClose}
      footer={
        <>
          <button
            type="button"
            className="vm-btn danger"
            data-testid="calc-subtotal-remove-btn"
            disabled={!removable}
            onClick={() => {
              onRemoveAll();
              onClose();
            }}
          >
            {t("calc.subtotalRemoveAll")}
          </button>
          <span style={{ flex: 1 }} />
          <button type="button" className="vm-btn" onClick={onClose}>{t("app.cancel")}</button>
          <button
            type="button"
            className="vm-btn primary"
            data-testid="calc-subtotal-apply-btn"
            disabled={fields.length < 2 || groupCol === valCol}
            onClick={() => {
              onApply({ groupCol, valCol, fnCode });
              onClose();
            }}
          >
            {t("app.apply")}
          </button>
        </>
      }
    >
      <div style={{ display: "grid", gap: 10 }}>
        <label style={row}>
          {t("calc.subtotalGroupCol")}
          <select className="vm-select" data-testid="calc-subtotal-group-select" value={groupCol} onChange={(e) => setGroupCol(Number(e.target.value))}>
            {fields.map((f) => (
              <option key={f.col} value={f.col}>{f.label}</option>
            ))}
          </select>
        </label>
        <label style={row}>
          {t("calc.subtotalFnLabel")}
          <select className="vm-select" data-testid="calc-subtotal-fn-select" value={fnCode} onChange={(e) => setFnCode(Number(e.target.value) as SubtotalFn)}>
            {SUBTOTAL_FNS.map((code) => (
              <option key={code} value={code}>{`${t(FN_KEYS[code])} (SUBTOTAL ${code})`}</option>
            ))}
          </select>
        </label>
        <label style={row}>
          {t("calc.subtotalValCol")}
          <select className="vm-select" data-testid="calc-subtotal-val-select" value={valCol} onChange={(e) => setValCol(Number(e.target.value))}>
            {fields.map((f) => (
              <option key={f.col} value={f.col}>{f.isNumeric ? `${f.label} (#)` : f.label}</option>
            ))}
          </select>
        </label>
        <div style={{ fontSize: 11.5, color: "var(--vm-fg-muted)" }}>{t("calc.subtotalHint")}</div>
      </div>
    </Modal>
  );
}
