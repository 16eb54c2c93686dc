// What-If Analysis: Goal Seek. The search probes the back end one recalculation at a time; closing
// the dialog stops it after the probe in flight and changes nothing.
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Target } from "lucide-react";
import { Modal } from "../../../frame/Modal";
import type { Workbook } from "../../../model";
import { getBackend } from "../../../backend/get_backend";
import { goalSeek, parseTarget, parseTargetCell } from "../../analysis/goal_seek";

export interface GoalSeekDialogProps {
  workbook: Workbook;
  activeSheetIndex: number;
  initialSetCell: string;
  onSolved(workbook: Workbook, changing: string, value: number, started: Workbook): void;
  onClose(): void;
}

export function GoalSeekDialog({ workbook, activeSheetIndex, initialSetCell, onSolved, onClose }: GoalSeekDialogProps) {
  const { t } = useTranslation();
  const [setCell, setSetCell] = useState(initialSetCell);
  const [target, setTarget] = useState("");
  const [changing, setChanging] = useState("");
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const closed = useRef(false);
  useEffect(() => () => void (closed.current = true), []);

  const solve = async () => {
    setMessage(null);
    const formulaCell = parseTargetCell(setCell);
    const changingCell = parseTargetCell(changing);
    const goal = parseTarget(target);
    if (formulaCell === null || changingCell === null || goal === null) {
      setMessage(t("calc.goalSeekFailed"));
      return;
    }
    setBusy(true);
    const started = workbook;
    try {
      const r = await goalSeek(started, activeSheetIndex, formulaCell, changingCell, goal, async (w) => (await getBackend().recalculateWorkbook(w)).workbook, () => closed.current);
      if (closed.current) return;
      if (r.ok) {
        onSolved(r.workbook, changing.trim().toUpperCase(), r.x, started);
        onClose();
      } else setMessage(t("calc.goalSeekFailed"));
    } catch (e) {
      if (!closed.current) setMessage(String(e instanceof Error ? e.message : e));
    } finally {
      if (!closed.current) setBusy(false);
    }
  };

  const field = (label: string, testId: string, value: string, set: (v: string) => void) => (
    <label style={{ display: "grid", gap: 4, fontSize: 12 }}>
      {label}
      <input className="vm-input" data-testid={testId} value={value} onChange={(e) => set(e.target.value)} />
    </label>
  );
  return (
    <Modal
      label={t("calc.goalSeekTitle")}
      maxWidth={420}
      testId="calc-goalseek-modal"
      header={
        <>
          <Target size={16} /> <strong>{t("calc.goalSeekTitle")}</strong>
        </>
      }
      onClose={onClose}
      onDismiss={onClose}
      footer={
        <>
          <button type="button" className="vm-btn" onClick={onClose}>{t("app.cancel")}</button>
          <button type="button" className="vm-btn primary" data-testid="calc-goalseek-solve-btn" disabled={busy} onClick={() => void solve()}>
            {t("calc.goalSeekSolve")}
          </button>
        </>
      }
    >
      <div style={{ display: "grid", gap: 10 }}>
        {field(t("calc.goalSeekSetCell"), "calc-goalseek-set-cell", setCell, setSetCell)}
        {field(t("calc.goalSeekTo"), "calc-goalseek-target", target, setTarget)}
        {field(t("calc.goalSeekChanging"), "calc-goalseek-changing", changing, setChanging)}
        {message !== null && (
          <div data-testid="calc-goalseek-message" style={{ color: "var(--vm-danger)", fontSize: 12 }}>{message}</div>
        )}
      </div>
    </Modal>
  );
}
